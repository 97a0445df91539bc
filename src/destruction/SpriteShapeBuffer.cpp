#include "destruction/SpriteShapeBuffer.h"

#include "destruction/Fracta.h"

void SpriteShapeBuffer::Initialize() {
  // The camera has drawn the shape itself: no starting picture to draw.
  DrawModifiers();
  MeshErasePolygons();
  DrawEraseMeshes();
  SaveRenderTextureToSprite();
  destructible->initialized = true;
}
