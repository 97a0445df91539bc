#include "destruction/SpriteBuffer.h"

#include "destruction/Fracta.h"

void SpriteBuffer::Initialize() {
  DrawSelf();
  DrawModifiers();
  MeshErasePolygons();
  DrawEraseMeshes();
  SaveRenderTextureToSprite();
  destructible->modifiersDrawn = destructible->modifiers.size();
  destructible->initialized = true;
}

void SpriteBuffer::LaterRedraw() {
  const size_t firstNew = DrawRedraw();
  if (KeepsLastPicture()) {
    // Only what the new stamps and holes touched differs from the last read-back.
    const engine::PixelRect changed = ChangedPixels(destructible->modifiersDrawn, firstNew);
    SaveRenderTextureToSprite(&changed);
  } else {
    SaveRenderTextureToSprite();
  }
  EndRedraw();
}
