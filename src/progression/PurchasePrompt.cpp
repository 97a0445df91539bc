/*
 * Runs the question between pressing a tank and paying for it. Ask remembers the holder, compares
 * the stored balance with the tank's cost and shows the matching text and button set. Confirm,
 * Cancel and OpenShop are registered by name and all close the panel first; Confirm alone goes on
 * to the holder, which does the buying.
 */
#include "progression/PurchasePrompt.h"

#include <string>

#include "engine/core/Log.h"
#include "progression/SoundManager.h"
#include "progression/StoredProgress.h"
#include "progression/UIMenu.h"
#include "progression/UITankHolder.h"

using namespace engine;

Ref<PurchasePrompt> PurchasePrompt::instance;

ENGINE_REGISTER(PurchasePrompt) {
  r.Field("panel", &PurchasePrompt::panel);
  r.Field("title", &PurchasePrompt::title);
  r.Field("message", &PurchasePrompt::message);
  r.Field("buyButtons", &PurchasePrompt::buyButtons);
  r.Field("notEnoughButtons", &PurchasePrompt::notEnoughButtons);
  r.Method("Confirm", &PurchasePrompt::Confirm);
  r.Method("Cancel", &PurchasePrompt::Cancel);
  r.Method("OpenShop", &PurchasePrompt::OpenShop);
}

void PurchasePrompt::OnCreate() {
  instance = Ref<PurchasePrompt>(this);
  if (panel) panel->SetActive(false);
}

// With no panel assigned this stays false even after Ask.
bool PurchasePrompt::IsAsking() const { return panel && panel->activeSelf(); }

void PurchasePrompt::Ask(UITankHolder& holder) {
  // A holder without a tank record leaves the prompt, and any question already open, as it was.
  if (!holder.info.get()) return;
  holder_ = Ref<UITankHolder>(&holder);
  const TankInfo& tank = *holder.info;
  const int coins = StoredProgress::Coins();
  // Equal is enough: 600 coins buy a 600-coin tank, while 450 give "150 more needed".
  const bool affordable = coins >= tank.cost;
  if (title) title->SetText(affordable ? "BUY " + tank.tankName + "?" : "NOT ENOUGH COINS");
  if (message)
    message->SetText(affordable ? "It costs " + std::to_string(tank.cost) + " of your " + std::to_string(coins) + " coins."
                                : tank.tankName + " costs " + std::to_string(tank.cost) + " coins.\nYou have " +
                                      std::to_string(coins) + ": " + std::to_string(tank.cost - coins) + " more needed.");
  if (buyButtons) buyButtons->SetActive(affordable);
  if (notEnoughButtons) notEnoughButtons->SetActive(!affordable);
  if (panel) panel->SetActive(true);
  if (!affordable && SoundManager::instance) SoundManager::instance->DeniedSound();
}

void PurchasePrompt::Confirm() {
  // Read before Cancel, which resets holder_ and would lose the tank asked about.
  UITankHolder* holder = holder_.get();
  Cancel();
  if (!holder || !holder->info.get()) return;
  // The balance may have changed since the question (a gift opened meanwhile, say).
  if (StoredProgress::Coins() < holder->info->cost) {
    // Cancel has closed the panel; Ask sets holder_ again and reopens it with the missing amount.
    Ask(*holder);
    return;
  }
  holder->BuyTank();
  holder->Choose();
}

void PurchasePrompt::Cancel() {
  holder_.Reset();
  if (panel) panel->SetActive(false);
}

void PurchasePrompt::OpenShop() {
  Cancel();
  if (UIMenu::instance) UIMenu::instance->Shop();
  else Log::Warning("PurchasePrompt: no menu to open the shop in");
}
