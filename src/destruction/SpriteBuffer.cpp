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
  Fracta& d = *destructible;
  const bool keep = KeepsLastPicture();
  if (!keep) DrawSelf();
  DrawModifiers(keep ? d.modifiersDrawn : 0);
  const size_t firstNew = d.eraseMeshes.size();
  MeshQueuedEvents();
  DrawEraseMeshes(keep ? firstNew : 0);
  if (keep) {
    // Only what the new stamps and holes touched differs from the last read-back.
    const engine::PixelRect changed = ChangedPixels(d.modifiersDrawn, firstNew);
    SaveRenderTextureToSprite(&changed);
  } else {
    SaveRenderTextureToSprite();
  }
  d.modifiersDrawn = d.modifiers.size();
  destructible->eraseEvents.clear();
  destructible->modifiersAdded = false;
}
