/*
 * Drives the main menu's display from the stored progress. On creation it reads the tank in use
 * and the coin balance from the store and puts them on screen; later changes arrive through calls
 * from other components, such as a tank holder that has just sold or chosen a tank. It stores no
 * values itself, so the caller that changes the balance or the tank must save it. The three panel
 * methods share one helper, which keeps the logo and the tank information in step with the open
 * panel.
 */
#include "progression/UIMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/StoredProgress.h"
#include "progression/TankIndexTable.h"

using namespace engine;

Ref<UIMenu> UIMenu::instance;

ENGINE_REGISTER(UIMenu) {
  r.Field("menuOptionsPanel", &UIMenu::menuOptionsPanel);
  r.Field("tankChoosePanel", &UIMenu::tankChoosePanel);
  r.Field("shopPanel", &UIMenu::shopPanel);
  r.Field("tankInUseName", &UIMenu::tankInUseName);
  r.Field("coinsText", &UIMenu::coinsText);
  r.Field("tankInfoAnim", &UIMenu::tankInfoAnim);
  r.Field("tankListAnim", &UIMenu::tankListAnim);
  r.Field("logoAnim", &UIMenu::logoAnim);
  r.Field("tankSelector", &UIMenu::tankSelector);
  r.Method("UpdateCoins", &UIMenu::UpdateCoins);
  r.Method("ShowTank", &UIMenu::ShowTank);
  r.Method("MenuOptions", &UIMenu::MenuOptions);
  r.Method("TankChoose", &UIMenu::TankChoose);
  r.Method("Shop", &UIMenu::Shop);
}

void UIMenu::OnCreate() {
  // The first live menu keeps the slot; a duplicate removes itself but still writes its texts.
  if (instance && instance.get() != this) Destroy(this);
  else instance = Ref<UIMenu>(this);

  // A name the animation table does not know (a tank added to the catalogue later) is shown
  // as stored; the tank display falls back to index 0.
  const std::string inUse = Store::Current().GetString(SavedProgress::kTankInUse, SavedProgress::kTankInUseDefault);
  if (tankInUseName) tankInUseName->SetText(inUse);
  ShowTank(inUse);
  UpdateCoins();
}

// Reads the balance afresh, so a purchase must be stored before this is called.
void UIMenu::UpdateCoins() {
  if (coinsText) coinsText->SetText(std::to_string(StoredProgress::Coins()));
}

void UIMenu::ShowTank(const std::string& tankName) {
  if (tankListAnim) tankListAnim->SetInteger("Tank Index", TankIndexTable::IndexOf(tankName));
}

// Updates the display only; UITankHolder::Choose stores the name.
void UIMenu::ChangeTank(Ref<TankInfo> newTank) {
  if (!newTank.get()) {
    Log::Warning("UIMenu: ChangeTank without a tank");
    return;
  }
  if (tankInUseName) tankInUseName->SetText(newTank->tankName);
  if (tankInfoAnim) tankInfoAnim->SetTrigger("Change");
  ShowTank(newTank->tankName);
}

// TankChoose passes false, true, false: "Show" becomes false on the logo and true on the tank
// information.
void UIMenu::ShowPanels(bool options, bool tanks, bool shop) {
  if (menuOptionsPanel) menuOptionsPanel->SetActive(options);
  if (tankChoosePanel) tankChoosePanel->SetActive(tanks);
  if (shopPanel) shopPanel->SetActive(shop);
  if (logoAnim) logoAnim->SetBool("Show", options);
  if (tankInfoAnim) tankInfoAnim->SetBool("Show", !options);
}

void UIMenu::MenuOptions() { ShowPanels(true, false, false); }
void UIMenu::TankChoose() { ShowPanels(false, true, false); }
void UIMenu::Shop() { ShowPanels(false, false, true); }

void UIMenu::MoveSelectorTo(const SceneObject& target) {
  if (tankSelector) tankSelector->transform().SetPosition(target.transform().position());
}
