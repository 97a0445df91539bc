#pragma once
// Goes round the game's loop like a person with a mouse: on the main menu it closes the
// tutorial, opens the gift when it is due, buys the cheapest tank it can afford (else the
// cheapest weapon star), then presses Play on the selected level; after a won battle it
// collects the reward and goes back to the menu, after a lost one it takes the lost panel's
// menu button. Every press is an injected touch on the button's centre. It counts the
// rounds and writes them, the purchases and the balance into the run report.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Button;
}

class MenuPilot {
 public:
  explicit MenuPilot(int rounds) : rounds_(rounds) {}

  // One step per frame, while no battle turn is being played.
  void OnFrame();
  // Called every frame by the autoplay: notes battle results.
  void WatchBattle();
  // All rounds played and the menu reached again.
  bool Finished() const { return finished_; }
  void WriteReport() const;

 private:
  struct Round {
    std::string level;
    std::string outcome;  // "win" or "loss"
    int collected = 0;    // coins collected on the reward screen
  };
  struct Purchase {
    std::string what;
    int price = 0;
  };
  void OnMenu();
  void OnReward();
  void OnLostPanel();
  // Presses `button` (false when there is none); the release follows two frames later.
  bool Click(engine::Button* button, float thenWait = 0.45f);
  bool PlanPurchase();

  int rounds_;
  std::vector<Round> played_;
  std::vector<Purchase> purchases_;
  int giftCoins_ = 0;
  bool finished_ = false;
  bool inBattle_ = false;
  bool roundOpen_ = false;
  bool shoppedThisVisit_ = false;
  int sceneSeen_ = -2;
  float waitUntil_ = 0;
  int releaseIn_ = -1;
  std::vector<std::function<bool()>> plan_;  // the steps of a purchase, pressed in order
};
