#include "destruction/SpriteBuffer.h"

#include "destruction/Fracta.h"

void SpriteBuffer::Initialize() {
  DrawSelf();
  DrawModifiers();
  MeshErasePolygons();
  DrawEraseMeshes();
  SaveRenderTextureToSprite();
  destructible->initialized = true;
}

void SpriteBuffer::LaterRedraw() {
  DrawSelf();
  DrawModifiers();
  MeshQueuedEvents();
  DrawEraseMeshes();
  SaveRenderTextureToSprite();
  destructible->eraseEvents.clear();
  destructible->modifiersAdded = false;
}
