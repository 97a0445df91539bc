#pragma once
// Bakes a sprite shape: the buffer camera has already drawn the shape, which lies in its
// view; the stamps and erase meshes follow and the bake is read back into a sprite. A
// dedicated buffer renders once and hands over, so there is no later redraw.
#include "destruction/BufferBase.h"

class SpriteShapeBuffer : public BufferBase {
 protected:
  void Initialize() override;
  void LaterRedraw() override {}
};
