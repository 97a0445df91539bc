// The weapon catalogue and the battle's weapon panel: one entry per weapon, damage with
// the upgrade stars, arming the player's tank, and the weapon manager's slot.
#include <set>

#include "BattleFixture.h"
#include "battle/Player.h"
#include "progression/SoundManager.h"
#include "battle/TankWeapons.h"
#include "battle/UIManager.h"
#include "progression/UIWeaponHolder.h"
#include "progression/UIWeapons.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "progression/SavedProgress.h"
#include "progression/WeaponManager.h"

using namespace engine;

namespace {
// Builds a weapon manager with its panel and a tank for the player, then reads the results from
// the panel's entries, the tank's weapon and the icon in the HUD. SetUp creates the UIManager
// first, since arming the player also changes that icon. Star counts go through the store, and an
// entry shows a new count only after UpdateInfo.
class WeaponPanelTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    basic_ = Assets::Load<WeaponData>("records/weapons/Basic.json");
    heavy_ = Assets::Load<WeaponData>("records/weapons/Heavy.json");
    ASSERT_TRUE(basic_.get() && heavy_.get());
    ui_ = CreateObject("HUD")->Add<UIManager>();
    ui_->playerWeaponIcon = Ref<Image>(CreateObject("Weapon Icon")->Add<Image>());
  }
  // A weapon manager over `weapons` whose panel is filled on creation.
  WeaponManager* MakeManager(std::vector<Ref<WeaponData>> weapons, const std::string& name = "Weapons") {
    // The tree is put together outside the scene and given its weapons, panel and animator first.
    // Adopt then brings it in as a whole, so creation finds the fields set and can fill the panel;
    // adopted earlier, it would have no catalogue to fill it from.
    std::shared_ptr<SceneObject> root = SceneObject::New(name);
    auto panelObject = SceneObject::New(name + " Panel");
    panelObject->transform().SetParent(&root->transform(), false);
    auto* panelComponent = panelObject->Add<UIWeapons>();
    panelComponent->weaponInfoPrefab = Template("templates/WeaponEntry.json");
    auto* animator = root->Add<Animator>();
    animator->controller = Assets::Load<AnimationStateMachine>("anim/WeaponPanel.json");
    auto* manager = root->Add<WeaponManager>();
    manager->weapons = std::move(weapons);
    manager->weaponPanel = Ref<UIWeapons>(panelComponent);
    manager->weaponPanelAnim = Ref<Animator>(animator);
    engine_->scene().Adopt(root);
    return manager;
  }
  std::vector<UIWeaponHolder*> Entries(const WeaponManager& manager) const {
    return manager.weaponPanel->object().GetAllInChildren<UIWeaponHolder>(true);
  }
  // A tank with the player's control and a weapon component.
  Player* MakePlayerTank() {
    SceneObject* tank = CreateObject("Player");
    // TankWeapons goes on before Player, because tests read the player's tankWeapons straight
    // after this call with no frame between.
    tank->Add<TankWeapons>();
    return tank->Add<Player>();
  }
  static int ShownStars(const UIWeaponHolder& entry) {
    int n = 0;
    for (const auto& star : entry.stars) n += star->activeSelf() ? 1 : 0;
    return n;
  }

  Ref<WeaponData> basic_, heavy_;
  UIManager* ui_ = nullptr;
};
}  // namespace

TEST_F(WeaponPanelTest, CreationFillsThePanelWithOneEntryPerWeaponInCatalogueOrder) {
  // Heavy comes first so that the order checked is that of the list given, not that of the names
  // or of loading.
  WeaponManager* manager = MakeManager({heavy_, basic_});
  std::vector<UIWeaponHolder*> entries = Entries(*manager);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->weapon.get(), heavy_.get());
  // This is the display name; the same weapon's asset name is "Heavy".
  EXPECT_EQ(entries[0]->weaponName->text, "Heavy Rocket");
  EXPECT_EQ(entries[0]->damageText->text, "35");
  EXPECT_EQ(entries[1]->weapon.get(), basic_.get());
  EXPECT_EQ(entries[1]->damageText->text, "20");
  EXPECT_EQ(ShownStars(*entries[0]), 0);
}

TEST_F(WeaponPanelTest, AnEntryShowsTheDamageAFiredRocketCarriesAndItsStars) {
  // Stars are stored under the weapon's asset name, never its display name.
  store().SetInt("Simple Rocket stars", 4);
  // Each star adds 2 to Basic and 3 to Heavy: 20 + 5 × 2 = 30 and 35 + 3 × 3 = 44. The entries are
  // shared by all rows and their star icons are not switched off again, so a weapon's stars must
  // not go down from one row to the next.
  struct Case {
    int basicStars;
    int heavyStars;
    std::string basicDamage;
    std::string heavyDamage;
  };
  const Case cases[] = {
      {0, 0, "20", "35"},
      {5, 0, "30", "35"},  // upgrading one weapon leaves the other alone
      {5, 3, "30", "44"},
  };
  WeaponManager* manager = MakeManager({basic_, heavy_});
  for (const Case& c : cases) {
    store().SetInt(SavedProgress::StarsKey("Basic"), c.basicStars);
    store().SetInt(SavedProgress::StarsKey("Heavy"), c.heavyStars);
    auto entries = Entries(*manager);
    // Writing to the store does not refresh the entries by itself.
    for (auto* e : entries) e->UpdateInfo();
    EXPECT_EQ(entries[0]->damageText->text, c.basicDamage);
    EXPECT_EQ(entries[1]->damageText->text, c.heavyDamage);
    EXPECT_EQ(ShownStars(*entries[0]), c.basicStars);
    EXPECT_EQ(ShownStars(*entries[1]), c.heavyStars);
  }
}

TEST_F(WeaponPanelTest, StarIconsAreOnlyEverSwitchedOn) {
  WeaponManager* manager = MakeManager({basic_});
  UIWeaponHolder* entry = Entries(*manager)[0];
  // There are five icons, so nine stars light all five and the rest are ignored.
  store().SetInt(SavedProgress::StarsKey("Basic"), 9);  // more than there are icons
  entry->UpdateInfo();
  EXPECT_EQ(ShownStars(*entry), 5);
  // Fewer stars than before leave the lit icons as they are, so the count stays at five.
  store().SetInt(SavedProgress::StarsKey("Basic"), 1);
  entry->UpdateInfo();
  EXPECT_EQ(ShownStars(*entry), 5);
}

TEST_F(WeaponPanelTest, WithoutAWeaponThePlayerGetsTheFirstOfTheList) {
  WeaponManager* manager = MakeManager({heavy_, basic_});
  Player* player = MakePlayerTank();
  manager->player = player->tankWeapons;
  for (int i = 0; i < 3; ++i) {
    // Arming Basic first makes the null call replace a weapon already held. The fallback is Heavy
    // because it heads the list, and repeating the pair shows that it does not depend on the
    // earlier calls.
    manager->SetPlayerWeapon(basic_);
    manager->SetPlayerWeapon(nullptr);
    EXPECT_EQ(manager->playerWeapon.get(), heavy_.get());
    EXPECT_EQ(player->tankWeapons->weapon.get(), heavy_.get());
  }
}

TEST_F(WeaponPanelTest, TheManagerFindsThePlayersTankWhenItWasNotGivenOne) {
  WeaponManager* manager = MakeManager({basic_});
  Player* player = MakePlayerTank();
  // The weapon is given a real sprite because two empty icons would compare equal, and the check
  // at the end would pass without anything having been set.
  basic_->icon = Ref<Sprite>(std::make_shared<Sprite>());
  // Makes sure that the tank is really looked up by the call below and was not already found on
  // creation.
  ASSERT_FALSE(manager->player);
  manager->SetPlayerWeapon(nullptr);
  EXPECT_EQ(manager->player.get(), player->tankWeapons.get());
  EXPECT_EQ(player->tankWeapons->weapon.get(), basic_.get());
  ASSERT_TRUE(ui_->playerWeaponIcon->sprite.get());
  EXPECT_EQ(ui_->playerWeaponIcon->sprite.get(), basic_->icon.get());
}

TEST_F(WeaponPanelTest, PressingAnEntryArmsThePlayerOpensThePanelAnimationAndConfirms) {
  SceneObject* soundObject = CreateObject("Sound");
  auto* source = soundObject->Add<AudioSource>();
  auto* sounds = soundObject->Add<SoundManager>();
  sounds->confirm = Assets::Load<SoundClip>(std::string(CRATERED_ASSET_DIR) + "/sounds/confirm.wav");
  WeaponManager* manager = MakeManager({basic_, heavy_});
  Player* player = MakePlayerTank();
  Frame();

  // The second entry belongs to Heavy, which is not the fallback, so the weapon checked below must
  // come from the entry pressed. The manager was given no tank and has to find it here as well.
  Entries(*manager)[1]->SetWeapon();
  EXPECT_EQ(player->tankWeapons->weapon.get(), heavy_.get());
  EXPECT_EQ(manager->playerWeapon.get(), heavy_.get());
  // Read before another frame runs, while the trigger is still waiting for the animator.
  EXPECT_TRUE(manager->weaponPanelAnim->GetTrigger("Open"));
  EXPECT_EQ(source->oneShotCount(), 1);
}

TEST_F(WeaponPanelTest, GetWeaponDrawsFromTheWholeCatalogue) {
  WeaponManager* manager = MakeManager({basic_, heavy_});
  std::set<std::string> seen;
  // If both weapons are equally likely, the chance of missing one in 200 draws is 2 × 0.5^200, so
  // the random choice does not make this test unreliable.
  for (int i = 0; i < 200; ++i) seen.insert(manager->GetWeapon()->name);
  EXPECT_EQ(seen, (std::set<std::string>{"Basic", "Heavy"}));
}

TEST_F(WeaponPanelTest, ADuplicateManagerRemovesItselfButStillFillsItsPanel) {
  WeaponManager* first = MakeManager({basic_});
  // Held in a Ref, which turns empty once the manager is destroyed; a plain pointer would be left
  // dangling and could not be tested.
  Ref<WeaponManager> second(MakeManager({basic_, heavy_}, "Second Weapons"));
  EXPECT_EQ(WeaponManager::instance.get(), first);
  // The entries have to be counted before the next frame, which removes the second manager
  // together with its panel.
  EXPECT_EQ(Entries(*second).size(), 2u);
  Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(WeaponManager::instance.get(), first);
}

TEST_F(WeaponPanelTest, AnEmptyCatalogueIsReportedAndArmsNothing) {
  WeaponManager* manager = MakeManager({});
  Player* player = MakePlayerTank();
  // Capturing starts after the setup, so the two errors counted at the end are one from
  // SetPlayerWeapon and one from GetWeapon.
  LogCapture log;
  manager->SetPlayerWeapon(nullptr);
  EXPECT_FALSE(manager->GetWeapon());
  EXPECT_FALSE(player->tankWeapons->weapon);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}
