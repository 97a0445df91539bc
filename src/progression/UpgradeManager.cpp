/*
 * Keeps one weapon selected together with the entry it came from, and sells its stars. Selecting
 * fills the picture, name and price; upgrading reads stars and balance afresh from the store,
 * writes both, then selects the same entry again. The menu and that entry are refreshed after the
 * write, since they read the stored values.
 */
#include "progression/UpgradeManager.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/SoundManager.h"
#include "progression/StoredProgress.h"
#include "progression/UIMenu.h"

using namespace engine;

Ref<UpgradeManager> UpgradeManager::instance;

ENGINE_REGISTER(UpgradeManager) {
  r.Field("startHolder", &UpgradeManager::startHolder);
  r.Field("selectedWeapon", &UpgradeManager::selectedWeapon);
  r.Field("currentHolder", &UpgradeManager::currentHolder);
  r.Field("icon", &UpgradeManager::icon);
  r.Field("weaponName", &UpgradeManager::weaponName);
  r.Field("upgradeCost", &UpgradeManager::upgradeCost);
  r.Method("Upgrade", &UpgradeManager::Upgrade);
}

void UpgradeManager::OnCreate() {
  instance = Ref<UpgradeManager>(this);
  if (startHolder) SelectWeapon(startHolder);
  else Log::Warning("UpgradeManager: no starting weapon entry set");
}

int UpgradeManager::NextStarPrice() const {
  if (!selectedWeapon.get()) return 0;
  // With baseCost 100, the first star costs 100 and a weapon with 2 stars pays 300 for its third.
  return selectedWeapon->baseCost * (StoredProgress::Stars(selectedWeapon->name) + 1);
}

void UpgradeManager::SelectWeapon(Ref<UIWeaponHolder> holder) {
  // A rejected entry leaves the earlier selection and its price in place.
  if (!holder.get() || !holder->weapon.get()) {
    Log::Warning("UpgradeManager: an entry without a weapon cannot be selected");
    return;
  }
  selectedWeapon = holder->weapon;
  currentHolder = holder;
  if (icon) icon->sprite = selectedWeapon->icon;
  if (weaponName) weaponName->SetText(selectedWeapon->rocketName);
  if (upgradeCost) upgradeCost->SetText(std::to_string(NextStarPrice()));
}

void UpgradeManager::Upgrade() {
  if (!selectedWeapon.get()) {
    Log::Warning("UpgradeManager: no weapon selected to upgrade");
    return;
  }
  int32_t stars = StoredProgress::Stars(selectedWeapon->name);
  int32_t balance = StoredProgress::Coins();
  int price = NextStarPrice();
  // A balance equal to the price is enough, but at the maximum star count the press is denied
  // whatever the balance.
  if (balance < price || stars >= SavedProgress::kMaxStars) {
    if (SoundManager::instance) SoundManager::instance->DeniedSound();
  } else {
    // The star and its price land in the file together.
    Store::Current().SetTogether({{SavedProgress::StarsKey(selectedWeapon->name), stars + 1},
                                  {std::string(SavedProgress::kCoins), StoredProgress::AddCoins(balance, -int64_t(price))}});
    if (UIMenu::instance) UIMenu::instance->UpdateCoins();
    if (SoundManager::instance) SoundManager::instance->BuySound();
    // Selecting again recomputes the price from the new star count, for example from 300 to 400 at
    // baseCost 100.
    SelectWeapon(currentHolder);
  }
  // Redraws the entry's damage and stars, which SelectWeapon does not touch.
  if (currentHolder.get()) currentHolder->UpdateInfo();
}
