/*
 * Zeroes the material's texture offset at start, then each frame advances its own `offset` and
 * writes it to the material; without a material it warns once and stays idle.
 */
#include "scenery/MaterialScroller.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace engine;

ENGINE_REGISTER(MaterialScroller) {
  r.Field("material", &MaterialScroller::material);
  r.Field("scrollSpeed", &MaterialScroller::scrollSpeed);
  r.Field("offset", &MaterialScroller::offset);
}

void MaterialScroller::OnStart() {
  if (!material) {
    Log::Warning("MaterialScroller on \"{}\" has no material to scroll", object().name);
    return;
  }
  material->mainTextureOffset = {0, 0};
}

void MaterialScroller::OnFrame() {
  if (!material) return;
  // At scrollSpeed 10 a frame of 0.02 seconds adds 0.2.
  offset += scrollSpeed * Time::frameSeconds();
  material->mainTextureOffset = {offset, 0};
}
