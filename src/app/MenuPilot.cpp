/*
 * Plays the game's menus as a person would, by pressing buttons through injected input. Each frame
 * it first lets go of the finger and waits out any pause, then takes one action for the screen
 * that is up: menu, reward or lost panel. Buttons are found by the method their click list calls.
 * Purchases are planned as a queue of steps, run one at a time between pauses. The battle watch
 * keeps the flags that tell the menu when a round has ended.
 */
#include "app/MenuPilot.h"

#include <algorithm>
#include <limits>

#include "battle/GameManager.h"
#include "battle/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputInjector.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectPlacement.h"
#include "progression/Gift.h"
#include "progression/LevelLoader.h"
#include "progression/SavedProgress.h"
#include "progression/StoredProgress.h"
#include "progression/UIMenu.h"
#include "progression/UIReward.h"
#include "progression/UITankHolder.h"
#include "progression/UIWeaponHolder.h"
#include "progression/UpgradeManager.h"

using namespace engine;

namespace {
constexpr int kMenuFinger = 0;
constexpr int kFramesPerSecond = 60;

Scene& MenuScene() { return Engine::Current().scene(); }

// The first interactable button on screen whose click list calls `method` (with `argument`
// when one is given).
Button* ButtonCalling(const std::string& method, const MethodArg* argument = nullptr) {
  // A null argument accepts any binding of the method; otherwise the bound argument must be equal
  // as well, which tells apart buttons that call the same method.
  for (Button* b : MenuScene().FindAll<Button>()) {
    if (!b->IsInteractable()) continue;
    for (const CallBinding& c : b->onClick)
      if (c.method == method && (!argument || c.argument.value == *argument)) return b;
  }
  return nullptr;
}

// The gift popup's back button (it hides the popup; the menu's own back buttons go to the
// menu options instead).
Button* GiftPopupBack() {
  for (Button* b : MenuScene().FindAll<Button>())
    if (b->IsInteractable() && b->object().name == "Back Button" && !b->onClick.empty() && b->onClick[0].method == "SetActive")
      return b;
  return nullptr;
}

std::string LevelOf(const GameManager& gm) { return gm.levelInfo.get() ? gm.levelInfo->levelName : std::string(); }
}  // namespace

// Presses the button's centre and sets the pause before the next action. With a wait of 0.8 at
// frame 100, nothing more is pressed before frame 148. A missing button or one without a placement
// returns false and sends no input, so callers can try one button after another.
bool MenuPilot::Click(Button* button, float thenWait) {
  if (!button) return false;
  const RectPlacement* r = button->Get<RectPlacement>();
  if (!r) return false;
  InputInjector::Press(kMenuFinger, r->screenRect().center());
  releaseIn_ = 2;
  waitUntil_ = float(Engine::Current().framesRun()) + thenWait * kFramesPerSecond;
  return true;
}

// A round opens when a live manager first appears and stays open after it is gone, until OnMenu
// closes it. The outcome is read through the handle, which still works once the scene was left,
// and is set only once.
void MenuPilot::WatchBattle() {
  Ref<GameManager> gm = GameManager::instance;
  if (gm && !inBattle_) {
    inBattle_ = true;
    roundOpen_ = true;
    played_.push_back({LevelOf(*gm), "", 0});
  }
  if (gm.get() && roundOpen_ && !played_.empty() && played_.back().outcome.empty() && gm->gameOver)
    played_.back().outcome = gm->playerWon ? "win" : "loss";
  if (!gm) inBattle_ = false;
}

void MenuPilot::OnFrame() {
  if (finished_ || !Engine::Exists()) return;
  // The count of 2 set by Click runs down over two calls and the third releases the finger. Until
  // then the next line returns, so no new press starts while the finger is down.
  if (releaseIn_ >= 0 && releaseIn_-- == 0) InputInjector::Release(kMenuFinger);
  if (releaseIn_ >= 0 || float(Engine::Current().framesRun()) < waitUntil_) return;
  int scene = MenuScene().buildIndex();
  if (scene != sceneSeen_) {
    // A person looks at a new screen for a moment before pressing anything.
    sceneSeen_ = scene;
    waitUntil_ = float(Engine::Current().framesRun()) + 0.8f * kFramesPerSecond;
    return;
  }
  if (LevelLoader::instance && LevelLoader::instance->anim && LevelLoader::instance->anim->IsInState("Cover")) return;
  // During the battle itself none of these screens is up, and nothing is pressed.
  if (UIMenu::instance && UIMenu::instance->IsLive()) OnMenu();
  else if (UIReward::instance && UIReward::instance->IsLive()) OnReward();
  else if (UIManager::instance && UIManager::instance->lostPanel && UIManager::instance->lostPanel->activeInTree())
    OnLostPanel();
}

void MenuPilot::OnMenu() {
  if (roundOpen_ && !inBattle_) {
    // Back on the menu: the round is over.
    roundOpen_ = false;
    shoppedThisVisit_ = false;
  }
  // Rounds count from their start, so the closed flag is needed too: with two rounds asked for,
  // the pilot finishes on the menu after the second battle, before any more gifts or shopping.
  if (static_cast<int>(played_.size()) >= rounds_ && !roundOpen_) {
    finished_ = true;
    return;
  }
  if (Click(ButtonCalling("Disable"))) return;     // the tutorial's "Got it"
  if (Click(ButtonCalling("CLickGift"))) return;   // the gift box in the popup
  if (Click(GiftPopupBack())) return;             // after the box opened
  if (Gift* gift = Gift::instance.get(); gift && Gift::instance && gift->giftButton && gift->giftButton->IsInteractable()) {
    giftCoins_ += gift->coinAmount;
    Click(gift->giftButton.get());
    return;
  }
  // One step per call, so each gets the screen its predecessor opened. The step leaves the queue
  // before it runs, and a failed one drops the rest, which would otherwise press buttons on the
  // wrong screen.
  if (!plan_.empty()) {
    auto step = plan_.front();
    plan_.erase(plan_.begin());
    if (!step()) plan_.clear();
    return;
  }
  // Set before planning, so each visit tries at most one purchase, whether or not something can be
  // afforded.
  if (!shoppedThisVisit_) {
    shoppedThisVisit_ = true;
    if (PlanPurchase()) return;
  }
  // Shopping can leave another menu screen open; while a button back to the options is on screen
  // it is pressed first, and play is pressed on a later call.
  if (Button* back = ButtonCalling("MenuOptions")) {
    Click(back);
    return;
  }
  Click(ButtonCalling("PlayVersusComputer"));
}

// Chooses what to buy and fills the queue without pressing anything; false means nothing
// affordable was found. A tank always goes before a weapon star.
bool MenuPilot::PlanPurchase() {
  const int coins = StoredProgress::Coins();
  // The cheapest tank not yet owned that the balance covers.
  UITankHolder* tank = nullptr;
  // With 500 coins and tanks at 300, 450 and 800, the one at 300 is chosen; of equal prices the
  // first found stays.
  for (UITankHolder* h : MenuScene().FindAll<UITankHolder>(true))
    if (h->info.get() && !h->isPreUnlocked && !h->IsOwned() && h->info->cost <= coins && (!tank || h->info->cost < tank->info->cost)) tank = h;
  if (tank) {
    // The steps run frames later, so they hold a checked handle instead of the raw pointer, and
    // give up if the entry has gone.
    Ref<UITankHolder> chosen(tank);
    plan_ = {[this] { return Click(ButtonCalling("TankChoose")); },
             [this, chosen] {
               if (!chosen) return false;
               int price = chosen->info->cost;
               if (!Click(chosen->Get<Button>(), 0.8f)) return false;
               purchases_.push_back({"tank " + chosen->info->tankName, price});
               return true;
             },
             // The purchase prompt asks first: yes (a menu without one has bought already).
             [this] {
               Button* yes = ButtonCalling("Confirm");
               return !yes || Click(yes, 0.8f);
             }};
    return true;
  }
  // Else the cheapest next star of a weapon on the upgrade screen.
  UIWeaponHolder* entry = nullptr;
  int best = std::numeric_limits<int>::max();
  for (UIWeaponHolder* h : MenuScene().FindAll<UIWeaponHolder>(true)) {
    if (!h->weapon.get()) continue;
    int stars = StoredProgress::Stars(h->weapon->name);
    // Each star costs one base price more than the last: at a base of 100, a weapon with two stars
    // asks 300 for its third.
    int price = h->weapon->baseCost * (stars + 1);
    if (stars < SavedProgress::kMaxStars && price <= coins && price < best) best = price, entry = h;
  }
  if (!entry) return false;
  Ref<UIWeaponHolder> chosen(entry);
  plan_ = {[this] { return Click(ButtonCalling("Shop")); },
           [this, chosen] { return chosen && Click(chosen->Get<Button>()); },
           [this, chosen] {
             if (!chosen || !UpgradeManager::instance) return false;
             // Stars and price are read before the press, since the upgrade changes both; two
             // stars now are recorded as star 3.
             int stars = StoredProgress::Stars(chosen->weapon->name);
             int price = UpgradeManager::instance->NextStarPrice();
             if (!Click(ButtonCalling("Upgrade"), 0.8f)) return false;
             purchases_.push_back({"star " + std::to_string(stars + 1) + " " + chosen->weapon->rocketName, price});
             return true;
           }};
  return true;
}

void MenuPilot::OnReward() {
  // The coins are collected first, if there are any and their button can be pressed. Otherwise the
  // pilot goes on to the menu, so a reward without a usable button does not hold it here.
  if (UIReward* reward = UIReward::instance.get(); reward && reward->coinsEarned > 0 && ButtonCalling("GetReward")) {
    if (!played_.empty()) played_.back().collected = reward->coinsEarned;
    Click(ButtonCalling("GetReward"));
    return;
  }
  const MethodArg menu = 0;
  Click(ButtonCalling("LoadLevel", &menu));
}

void MenuPilot::OnLostPanel() {
  // The argument 0 picks the button that loads the menu scene, so a lost level is left and not
  // tried again.
  const MethodArg menu = 0;
  Click(ButtonCalling("LoadLevel", &menu));
}

// Balance and tank come from the store at this moment, so the store must still be open. A round
// without a result is written as unfinished.
void MenuPilot::WriteReport() const {
  nlohmann::json rounds = nlohmann::json::array();
  for (const Round& r : played_)
    rounds.push_back({{"level", r.level}, {"outcome", r.outcome.empty() ? "unfinished" : r.outcome}, {"collected", r.collected}});
  nlohmann::json bought = nlohmann::json::array();
  for (const Purchase& p : purchases_) bought.push_back({{"item", p.what}, {"price", p.price}});
  RunReport::Set("rounds", rounds);
  RunReport::Set("purchases", bought);
  RunReport::Set("giftCoins", giftCoins_);
  RunReport::Set("balance", StoredProgress::Coins());
  RunReport::Set("tankInUse", Store::Current().GetString(SavedProgress::kTankInUse, SavedProgress::kTankInUseDefault));
}
