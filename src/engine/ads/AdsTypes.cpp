/*
 * Makes the panel component known to the registry the caller passes.
 */
#include "engine/ads/AdsTypes.h"

#include "engine/ads/AdPanel.h"

namespace engine::ads {

void RegisterTypes(TypeRegistry& registry) {
  registry.Register<AdPanel>();
}

}  // namespace engine::ads
