#pragma once
// Redraws a sprite destructible: the starting picture, every stamp, then every hole ever
// cut; the result is read back and shown as the object's new sprite.
#include "destruction/BufferBase.h"

class SpriteBuffer : public BufferBase {
 protected:
  void Initialize() override;
  void LaterRedraw() override;
};
