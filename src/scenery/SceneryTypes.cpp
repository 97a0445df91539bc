/*
 * Hands the scenery types to the engine's registry in one call, so that other code needs only this
 * function and not the individual headers. A new type needs both its include and its line in the
 * list, which is kept in alphabetical order.
 */
#include "scenery/SceneryTypes.h"

#include "scenery/Cloud.h"
#include "scenery/ControllWheel.h"
#include "scenery/DemoClouds.h"
#include "scenery/DemoRange.h"
#include "scenery/DemoSatelites.h"
#include "scenery/DemoScene.h"
#include "scenery/DemoSelection.h"
#include "scenery/DestroyOverTime.h"
#include "scenery/DestroyTimer.h"
#include "scenery/EventAttachGravity.h"
#include "scenery/Gravity2D.h"
#include "scenery/MakeScreenshotByMouseClick.h"
#include "scenery/MaterialScroller.h"
#include "scenery/Meteor.h"
#include "scenery/Parallax.h"
#include "scenery/RandomAnimationSpeed.h"
#include "scenery/RansdomRotation.h"
#include "scenery/ScriptedErase.h"

namespace scenery {

void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<Cloud>();
  registry.Register<ControllWheel>();
  registry.Register<DemoClouds>();
  registry.Register<DemoRange>();
  registry.Register<DemoSatelites>();
  // Unlike DemoSelection this is a plain struct and not a behaviour; it is registered too because
  // DemoSelection's "scenes" field is a list of them.
  registry.Register<DemoScene>();
  registry.Register<DemoSelection>();
  registry.Register<DestroyOverTime>();
  registry.Register<DestroyTimer>();
  registry.Register<EventAttachGravity>();
  registry.Register<Gravity2D>();
  registry.Register<MakeScreenshotByMouseClick>();
  registry.Register<MaterialScroller>();
  registry.Register<Meteor>();
  registry.Register<Parallax>();
  registry.Register<RandomAnimationSpeed>();
  registry.Register<RansdomRotation>();
  registry.Register<ScriptedErase>();
}

}  // namespace scenery
