#pragma once
// The banner under the level name that says what the match is waiting for: "Get ready"
// until the first turn, "Your turn" / "Enemy turn" against the computer, "Player 1's turn" /
// "Player 2's turn" in a two-player match, and "Player 1 wins" / "Player 2 wins" when a
// two-player match is decided; online, "Your turn" / "Friend's turn", and what a dropped
// connection waits for. While a rocket flies and the ground settles it is hidden,
// and so it is while a panel laid over it (the weapon panel) is open.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class GameManager;

class TurnBanner : public engine::Behaviour {
  ENGINE_TYPE(TurnBanner, engine::Behaviour)

 public:
  // The banner's panel (shown and hidden) and its text.
  engine::Ref<engine::SceneObject> banner;
  engine::Ref<engine::Text> label;
  // Optional: while this object is shown, the banner is not.
  engine::Ref<engine::SceneObject> coveredBy;

  // What the banner says for the match as it stands; empty: hidden.
  static std::string Caption(const GameManager& match);

  void OnFrame() override;

 private:
  float sceneWidth_ = -1;  // the banner's width as the scene set it, once read
};
