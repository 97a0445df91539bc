#pragma once
// The battle's pause panel. Escape opens it and stops the match's clock (time speed 0);
// Escape again or Resume closes it and lets time run on. Restart loads the battle scene
// afresh and Menu loads the main menu, both at normal speed; nothing is stored by either,
// so a match left this way counts neither as a win nor as a loss.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class PausePanel : public engine::Behaviour {
  ENGINE_TYPE(PausePanel, engine::Behaviour)

 public:
  static constexpr int kMenuSceneIndex = 0;

  // The panel shown while paused.
  engine::Ref<engine::SceneObject> panel;

  bool IsPaused() const;
  void Pause();
  void Resume();
  void Restart();
  void Menu();

  void OnFrame() override;
  void OnDestroyed() override;

 private:
  bool paused_ = false;
  void Leave(int sceneIndex);
};
