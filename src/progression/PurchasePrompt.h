#pragma once
// The menu's purchase prompt: pressing a tank the player does not own asks first. With the
// coins to pay it asks "Buy Desert Cat for 600 coins?" (YES buys and chooses the tank, NO
// changes nothing); without them it says how many coins are missing and offers the shop a
// tap away. The latest prompt created owns the class-wide slot; a menu without one buys at
// the first press.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class UITankHolder;

class PurchasePrompt : public engine::Behaviour {
  ENGINE_TYPE(PurchasePrompt, engine::Behaviour)

 public:
  static engine::Ref<PurchasePrompt> instance;

  // The prompt's panel (shown while it asks), its texts and its two sets of buttons.
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> message;
  engine::Ref<engine::SceneObject> buyButtons;       // YES and NO
  engine::Ref<engine::SceneObject> notEnoughButtons;  // GET COINS and BACK

  // Asks about the holder's tank: to confirm the purchase, or that coins are missing.
  void Ask(UITankHolder& holder);
  // YES: buys and chooses the tank asked about.
  void Confirm();
  // NO and BACK.
  void Cancel();
  // GET COINS: the shop, where coin packs are.
  void OpenShop();
  bool IsAsking() const;

  void OnCreate() override;

 private:
  engine::Ref<UITankHolder> holder_;
};
