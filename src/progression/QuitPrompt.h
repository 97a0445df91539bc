#pragma once
// The main menu's question before leaving the game: Escape shows the prompt, and Escape
// again or Stay hides it; Quit ends the program at the end of the frame (the progress is
// saved as it is earned, so nothing is left half-written).
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class QuitPrompt : public engine::Behaviour {
  ENGINE_TYPE(QuitPrompt, engine::Behaviour)

 public:
  // The prompt shown while asking.
  engine::Ref<engine::SceneObject> panel;

  bool IsAsking() const;
  void Ask();
  void Stay();
  void Quit();

  void OnFrame() override;
};
