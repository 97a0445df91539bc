/*
 * Hooks sprite tracing into polygon colliders and leaves the registry argument untouched.
 */
#include "engine/outlines/OutlinesTypes.h"

#include "engine/outlines/SpriteOutline.h"

namespace engine::outlines {

void RegisterTypes(TypeRegistry& /*registry*/) {
  InstallSpriteOutlineProvider();
}

}  // namespace engine::outlines
