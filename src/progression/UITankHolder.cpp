/*
 * Runs one entry of the tank choice, from its first display through purchase to selection. A press
 * enters SetPlayerTank, which chooses an owned tank and passes an unowned one to the purchase
 * prompt or, without a prompt, buys it first. Labels are worked out from the store, so a change
 * must be stored before they are refreshed. Two names of the tank record matter here: `name` keys
 * ownership, while `tankName` identifies the tank in use.
 */
#include "progression/UITankHolder.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/PurchasePrompt.h"
#include "progression/SoundManager.h"
#include "progression/StoredProgress.h"
#include "progression/UIMenu.h"

using namespace engine;

ENGINE_REGISTER(UITankHolder) {
  r.Field("info", &UITankHolder::info);
  r.Field("icon", &UITankHolder::icon);
  r.Field("anim", &UITankHolder::anim);
  r.Field("cost", &UITankHolder::cost);
  r.Field("locked", &UITankHolder::locked);
  r.Field("isPreUnlocked", &UITankHolder::isPreUnlocked);
  r.Field("coinIcon", &UITankHolder::coinIcon);
  r.Method("SetPlayerTank", &UITankHolder::SetPlayerTank);
  r.Method("BuyTank", &UITankHolder::BuyTank);
}

void UITankHolder::OnCreate() {
  if (!info.get()) {
    Log::Error("UITankHolder \"{}\": no tank record set", object().name);
    return;
  }
  if (icon) icon->sprite = info->icon;
  if (cost) cost->SetText(std::to_string(info->cost));
  KeyValueStore& store = Store::Current();
  if (store.GetString(SavedProgress::kTankInUse, SavedProgress::kTankInUseDefault) == info->tankName && UIMenu::instance)
    UIMenu::instance->MoveSelectorTo(object());
  // Must come before the lock check and ShowStatus, which both read this key.
  if (isPreUnlocked) store.SetInt(SavedProgress::UnlockedKey(info->name), 1);
  if (store.GetInt(SavedProgress::UnlockedKey(info->name), SavedProgress::kUnlockedDefault) == 1 && locked)
    locked->SetActive(false);
  ShowStatus();
}

void UITankHolder::ShowStatus() {
  if (!info.get()) return;
  const bool owned = IsOwned();
  const bool inUse =
      Store::Current().GetString(SavedProgress::kTankInUse, SavedProgress::kTankInUseDefault) == info->tankName;
  // For a price of 500 this gives "500" while unowned, whatever the tank in use, and afterwards
  // "IN USE" or "OWNED".
  if (cost) cost->SetText(!owned ? std::to_string(info->cost) : inUse ? "IN USE" : "OWNED");
  if (coinIcon) coinIcon->SetActive(!owned);
}

// Choosing a tank also changes the label of the one it replaces, so one holder's refresh is not
// enough.
void UITankHolder::ShowAllStatus(Scene& scene) {
  for (UITankHolder* holder : scene.FindAll<UITankHolder>(true)) holder->ShowStatus();
}

bool UITankHolder::IsOwned() const {
  return info.get() &&
         Store::Current().GetInt(SavedProgress::UnlockedKey(info->name), SavedProgress::kUnlockedDefault) != 0;
}

void UITankHolder::SetPlayerTank() {
  if (!info.get()) {
    Log::Error("UITankHolder \"{}\": no tank record set", object().name);
    return;
  }
  if (!IsOwned()) {
    if (PurchasePrompt* prompt = PurchasePrompt::instance.get(); prompt && prompt->alive()) {
      prompt->Ask(*this);
      return;
    }
    // BuyTank does not check the balance itself. With a price of 500, 499 coins stop here and 500
    // go through.
    if (StoredProgress::Coins() < info->cost) {
      if (SoundManager::instance) SoundManager::instance->DeniedSound();
      return;
    }
    BuyTank();
  }
  Choose();
}

void UITankHolder::Choose() {
  if (!info.get()) return;
  UIMenu* menu = UIMenu::instance ? UIMenu::instance.get() : nullptr;
  if (menu) {
    menu->ChangeTank(info);
    menu->MoveSelectorTo(object());
    if (menu->tankInUseName) menu->tankInUseName->SetText(info->tankName);
  }
  // Stored before ShowAllStatus, which compares this value with each holder's tank.
  Store::Current().SetString(SavedProgress::kTankInUse, info->tankName);
  if (SoundManager::instance) SoundManager::instance->ConfirmSound();
  if (Scene* scene = object().scene()) ShowAllStatus(*scene);
}

void UITankHolder::BuyTank() {
  if (!info.get()) return;
  // Ownership and payment land in the file together: a kill never leaves coins spent
  // without the tank, nor the tank without its price paid.
  int32_t balance = StoredProgress::AddCoins(StoredProgress::Coins(), -int64_t(info->cost));
  // With 700 coins and a price of 500, AddCoins receives 700 and -500; its result is saved with
  // the unlock.
  Store::Current().SetTogether({{SavedProgress::UnlockedKey(info->name), int32_t{1}},
                                {std::string(SavedProgress::kCoins), balance}});
  // The price label is not touched here; Choose refreshes it through ShowAllStatus.
  if (locked) locked->SetActive(false);
  if (SoundManager::instance) SoundManager::instance->BuySound();
  if (UIMenu::instance) UIMenu::instance->UpdateCoins();
}
