#pragma once
// The menu's play buttons: choose who plays the next battle (the player against the
// computer, or two players on one device), then play the selected level through the
// scene's level loader. A third button opens the destruction showcase, when the build has
// a scene named "Showcase"; otherwise that button hides itself.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class MatchStart : public engine::Behaviour {
  ENGINE_TYPE(MatchStart, engine::Behaviour)

 public:
  static constexpr const char* kShowcaseScene = "Showcase";

  // Hidden when the build has no showcase scene.
  engine::Ref<engine::SceneObject> showcaseButton;

  void PlayVersusComputer();
  void PlayTwoPlayers();
  void OpenShowcase();
  // The showcase's build index, or -1 when the build has none.
  static int ShowcaseIndex();

  void OnCreate() override;
};
