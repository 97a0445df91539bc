#pragma once
// One tank of the tank-choice panel: its picture, price (or "OWNED" / "IN USE") and lock.
// Pressing it chooses the tank when it is owned. An unowned tank goes to the menu's purchase
// prompt, which asks before it buys, or says the coins are missing (PurchasePrompt); a menu
// without a prompt buys and chooses it at once when the balance covers its price, and
// otherwise only plays the denied sound. A purchase (the coins and the ownership) is one
// store transaction.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/TankInfo.h"

class UITankHolder : public engine::Behaviour {
  ENGINE_TYPE(UITankHolder, engine::Behaviour)

 public:
  engine::Ref<TankInfo> info;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Animator> anim;  // kept for the data; nothing uses it
  engine::Ref<engine::Text> cost;
  engine::Ref<engine::SceneObject> locked;
  // Optional: the coin beside the price, hidden once the tank is owned.
  engine::Ref<engine::SceneObject> coinIcon;
  // Owned from the first time the holder is built.
  bool isPreUnlocked = false;

  // Bound to the holder's button.
  void SetPlayerTank();
  // The purchase step: ownership and the price taken off the balance, in one transaction.
  void BuyTank();
  // Makes the tank the one in use (it must be owned).
  void Choose();
  // Shows the price, or "OWNED" / "IN USE".
  void ShowStatus();
  // ShowStatus on every holder of the scene.
  static void ShowAllStatus(engine::Scene& scene);

  bool IsOwned() const;

  void OnCreate() override;
};
