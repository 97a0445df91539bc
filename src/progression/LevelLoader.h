#pragma once
// Changes scenes behind a transition: fires the transition animation's "Load" trigger,
// waits half a second of game time, then loads the scene by its build index.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

class LevelLoader : public engine::Behaviour {
  ENGINE_TYPE(LevelLoader, engine::Behaviour)

 public:
  // Each scene that changes scenes has its own loader; the latest one created owns the slot.
  static engine::Ref<LevelLoader> instance;

  static constexpr float kTransitionSeconds = 0.5f;

  engine::Ref<engine::Animator> anim;
  // Build index that PlaySelectedLevel loads (set by the level selector).
  int selectedLevelID = 0;

  // Starts the transition to the scene with build index `index`.
  void LoadLevel(int index);
  // The timed transition itself: "Load" trigger, 0.5 s of game time, scene load.
  void LoadWithTransition(int index);
  // Bound to the play button: the transition to selectedLevelID.
  void PlaySelectedLevel();

  void OnCreate() override;
};
