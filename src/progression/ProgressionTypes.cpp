/*
 * Tells the engine's type registry about the types of this library, one Register call per type.
 * The calls cover scene components, asset records such as TankInfo and LevelInfo, and the nested
 * struct UIEditor::UIGroup. Each call names its type as a template argument, so the header that
 * declares it has to be included above.
 */
#include "progression/ProgressionTypes.h"

#include "progression/Gift.h"
#include "progression/GiftSystem.h"
#include "progression/LevelInfo.h"
#include "progression/LevelLoader.h"
#include "progression/MatchStart.h"
#include "progression/MenuTank.h"
#include "progression/PurchasePrompt.h"
#include "progression/QuitPrompt.h"
#include "progression/SoundManager.h"
#include "progression/TankInfo.h"
#include "progression/TanksManager.h"
#include "progression/Tutorial.h"
#include "progression/UIBuyCoins.h"
#include "progression/UICanvasScale.h"
#include "progression/UIEditor.h"
#include "progression/UILevelHolder.h"
#include "progression/UIMenu.h"
#include "progression/UIReward.h"
#include "progression/UISettings.h"
#include "progression/UITankHolder.h"
#include "progression/UITextScale.h"
#include "progression/UIWeaponHolder.h"
#include "progression/UIWeapons.h"
#include "progression/UpgradeManager.h"
#include "progression/WeaponArming.h"
#include "progression/WeaponData.h"
#include "progression/WeaponManager.h"

namespace progression {

// Fills the caller's registry in place. The list is written out by hand and nothing here finds
// types by itself, so a new type needs both its include and its own line.
void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<Gift>();
  registry.Register<GiftSystem>();
  registry.Register<LevelInfo>();
  registry.Register<LevelLoader>();
  registry.Register<MatchStart>();
  registry.Register<MenuTank>();
  registry.Register<PurchasePrompt>();
  registry.Register<QuitPrompt>();
  registry.Register<SoundManager>();
  registry.Register<TankInfo>();
  registry.Register<TanksManager>();
  registry.Register<Tutorial>();
  registry.Register<UIBuyCoins>();
  registry.Register<UICanvasScale>();
  registry.Register<UIEditor>();
  // UIEditor holds its groups by value in a vector, and the element struct gets its own entry
  // beside the component.
  registry.Register<UIEditor::UIGroup>();
  registry.Register<UILevelHolder>();
  registry.Register<UIMenu>();
  registry.Register<UIReward>();
  registry.Register<UISettings>();
  registry.Register<UITankHolder>();
  registry.Register<UITextScale>();
  registry.Register<UIWeaponHolder>();
  registry.Register<UIWeapons>();
  registry.Register<UpgradeManager>();
  registry.Register<WeaponCarrier>();
  registry.Register<WeaponData>();
  registry.Register<WeaponManager>();
}

}  // namespace progression
