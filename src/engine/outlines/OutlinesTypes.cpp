#include "engine/outlines/OutlinesTypes.h"

#include "engine/outlines/SpriteOutlineProvider.h"

namespace engine::outlines {

void RegisterTypes(TypeRegistry& registry) {
  InstallSpriteOutlineProvider();
}

}  // namespace engine::outlines
