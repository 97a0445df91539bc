/*
 * Enters the ui library's types in the reflection registry, one call for each type and in
 * alphabetical order. What a type exposes is described beside its own code, as in the
 * ENGINE_REGISTER block of Text.cpp, so this list deals with whole types and not with their
 * fields.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Button.h"
#include "engine/ui/CallBinding.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldTap.h"

namespace engine::ui {

void RegisterTypes(TypeRegistry& registry) {
  registry.Register<Button>();
  registry.Register<CallBinding>();
  registry.Register<Canvas>();
  registry.Register<EventSystem>();
  registry.Register<EventTrigger>();
  registry.Register<EventTriggerEntry>();
  registry.Register<FixedJoystick>();
  registry.Register<FloatingJoystick>();
  registry.Register<Graphic>();
  registry.Register<Image>();
  registry.Register<Joystick>();
  registry.Register<LayoutGroup>();
  registry.Register<RectPlacement>();
  registry.Register<Text>();
  registry.Register<WorldTap>();
}

}  // namespace engine::ui
