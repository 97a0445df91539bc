/*
 * Runs the RegisterTypes function of each engine part, from core up to ads, on the one registry
 * the caller passes in.
 */
#include "engine/project/EngineTypes.h"

#include "engine/ads/AdsTypes.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/data/DataTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/outlines/OutlinesTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/rig/RigTypes.h"
#include "engine/shape/ShapeTypes.h"
#include "engine/store/StoreTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
  // Must stay a named local above the calls: it then lives until the function returns and spans
  // all the registrations, whereas an unnamed temporary would be gone before the first.
  TypeRegistry::EngineKinds engineKinds(registry);
  core::RegisterTypes(registry);
  data::RegisterTypes(registry);
  store::RegisterTypes(registry);
  shape::RegisterTypes(registry);
  render::RegisterTypes(registry);
  physics::RegisterTypes(registry);
  outlines::RegisterTypes(registry);
  input::RegisterTypes(registry);
  ui::RegisterTypes(registry);
  anim::RegisterTypes(registry);
  audio::RegisterTypes(registry);
  rig::RegisterTypes(registry);
  ads::RegisterTypes(registry);
}

}  // namespace engine
