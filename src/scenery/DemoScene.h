#pragma once
// One sub-scene of the showcase: its content root and the point the camera looks toward,
// the camera's size and aim, its destruction controller, control and information panels,
// the template it is rebuilt from and its background with the opacity it is easing to.
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"

struct DemoScene {
  ENGINE_STRUCT(DemoScene)
  engine::Ref<engine::Transform> center;
  engine::Ref<engine::Transform> tracked;  // the content's child "Pivot"
  float cameraSize = 5;
  float distance = 0;
  engine::Ref<engine::SceneObject> controller;  // the content's child "Controller"; may be empty
  engine::Ref<engine::SceneObject> UI;
  engine::Ref<engine::SceneObject> prefab;
  engine::Ref<engine::SceneObject> information;
  engine::Ref<engine::SpriteRenderer> background;
  float backgroundAlpha = 1;
};
