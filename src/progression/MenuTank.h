#pragma once
// The tank standing in the menu: tapped or clicked, it fires its "Shoot" trigger and a
// rocket from its shoot point, with its shot sound.
#include "engine/anim/Animator.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

class MenuTank : public engine::Behaviour {
  ENGINE_TYPE(MenuTank, engine::Behaviour)

 public:
  engine::Ref<engine::SceneObject> rocket;
  engine::Ref<engine::Transform> shootPoint;
  engine::Ref<engine::SoundClip> shootSound;
  engine::Ref<engine::Animator> anim;  // its own, taken on creation

  // What a tap on the tank does.
  void Tapped();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
};
