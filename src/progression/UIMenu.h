#pragma once
// The main menu's controller: the coin balance, the tank in use (its name and the tank
// shown) and three mutually exclusive panels (menu options, tank choice, shop). Other menu
// components reach it through `instance` to refresh the coins and the tank shown.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/TankInfo.h"

class UIMenu : public engine::Behaviour {
  ENGINE_TYPE(UIMenu, engine::Behaviour)

 public:
  static engine::Ref<UIMenu> instance;

  engine::Ref<engine::SceneObject> menuOptionsPanel;
  engine::Ref<engine::SceneObject> tankChoosePanel;
  engine::Ref<engine::SceneObject> shopPanel;
  engine::Ref<engine::Text> tankInUseName;  // may be empty
  engine::Ref<engine::Text> coinsText;
  engine::Ref<engine::Animator> tankInfoAnim;  // trigger "Change", bool "Show"
  engine::Ref<engine::Animator> tankListAnim;  // int "Tank Index"
  engine::Ref<engine::Animator> logoAnim;      // bool "Show"
  // Marks the tank-shop holder of the tank in use; moved onto that holder.
  engine::Ref<engine::Image> tankSelector;

  // The stored balance into coinsText.
  void UpdateCoins();
  // "Tank Index" of tankListAnim from the tank animation table.
  void ShowTank(const std::string& tankName);
  // Shows `newTank` as the tank in use.
  void ChangeTank(engine::Ref<TankInfo> newTank);
  void MenuOptions();
  void TankChoose();
  void Shop();
  // Moves tankSelector onto `target`.
  void MoveSelectorTo(const engine::SceneObject& target);

  void OnCreate() override;

 private:
  void ShowPanels(bool options, bool tanks, bool shop);
};
