#pragma once
// Redraws a mesh destructible: the first redraw builds the display quad (the picture's local
// size) and reads the plain picture back; later redraws draw picture, stamps and holes and
// show the read-back through the object's mesh renderer with its output material.
#include "destruction/BufferBase.h"

class MeshBuffer : public BufferBase {
 protected:
  void Initialize() override;
  void LaterRedraw() override;

 private:
  void ReadBack() const;
};
