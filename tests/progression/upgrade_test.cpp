// The upgrade screen: the price of the next star, five stars at most, the damage shown on
// the weapon entries, and stored stars out of range.
#include "MenuFixture.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/UIWeaponHolder.h"
#include "progression/WeaponArming.h"

using namespace engine;

// A shell template's fixed direct-hit damage and no explosion, standing in for the battle's rocket.
class FixedDamageShell : public Behaviour, public DirectHitDamage {
  ENGINE_TYPE(FixedDamageShell, Behaviour)

 public:
  // The weapon's damage before any stars; the entry's damage text starts from it.
  int damage = 0;
  int directHitDamage() const override { return damage; }
  int blastDamage() const override { return 0; }
};
// Exposes the field under the name "damage", so that a record can set it when the shell is built
// from data.
ENGINE_REGISTER(FixedDamageShell) { r.Field("damage", &FixedDamageShell::damage); }

namespace {
class UpgradeTest : public MenuTest {
 protected:
  void SetUp() override {
    // The type has to be known before any weapon record is loaded, so it is registered ahead of
    // the base set-up.
    TypeRegistry::Global().Register<FixedDamageShell>();  // the weapon records name it
    MenuTest::SetUp();
  }

  UIWeaponHolder* MakeEntry(const std::string& record) {
    SceneObject* o = CreateObject(record);
    // Kept inactive until the weapon, text and stars are in place, because activation already
    // fills the damage text and shows the stored stars. Stored stars must therefore be written
    // before this call.
    o->SetActive(false);
    auto* h = o->Add<UIWeaponHolder>();
    h->weapon = Assets::Load<WeaponData>("records/weapons/" + record + ".json");
    h->damageText = Ref<Text>(MakeText("Damage"));
    for (int i = 0; i < 5; ++i) {
      SceneObject* star = CreateObject("Star");
      // The stars start hidden, so StarsShown counts only those that the entry itself has switched
      // on.
      star->SetActive(false);
      h->stars.push_back(Ref<SceneObject>(star));
    }
    o->SetActive(true);
    return h;
  }
  UpgradeManager* MakeScreen(UIWeaponHolder* start) {
    SceneObject* o = CreateObject("Upgrades");
    o->SetActive(false);
    auto* m = o->Add<UpgradeManager>();
    // Activation selects this entry, so the name, price and picture are filled in without running
    // a frame.
    m->startHolder = Ref<UIWeaponHolder>(start);
    m->weaponName = Ref<Text>(MakeText("Name"));
    m->upgradeCost = Ref<Text>(MakeText("Cost"));
    m->icon = Ref<Image>(CreateObject("Icon")->Add<Image>());
    o->SetActive(true);
    return m;
  }
  int Coins() { return store().GetInt(SavedProgress::kCoins, 0); }
  static int StarsShown(const UIWeaponHolder& h) {
    int n = 0;
    // activeSelf() gives a bool, which adds 1 for each visible star.
    for (const auto& s : h.stars) n += s->activeSelf();
    return n;
  }
};
}  // namespace

TEST_F(UpgradeTest, FiveStarsCost1500AndTheSixthIsRefused) {
  UIWeaponHolder* heavy = MakeEntry("Heavy");
  const Ref<Sprite> picture(std::make_shared<Sprite>());
  // The picture is put on the loaded record before the screen is made, because selecting the
  // weapon is what hands it to the icon.
  heavy->weapon->icon = picture;
  SceneObject* menuObject = CreateObject("Menu");
  menuObject->SetActive(false);
  auto* menu = menuObject->Add<UIMenu>();
  menu->coinsText = Ref<Text>(MakeText("Menu Coins"));
  menuObject->SetActive(true);
  UpgradeManager* screen = MakeScreen(heavy);
  EXPECT_EQ(screen->weaponName->text, "Heavy Shell");
  EXPECT_EQ(screen->icon->sprite.get(), picture.get()) << "the selected weapon's picture";
  EXPECT_EQ(heavy->damageText->text, "20");
  // The balance is set after the screen has woken, which works because Upgrade reads it from the
  // store when pressed.
  store().SetInt(SavedProgress::kCoins, 2000);
  // The next star costs 100 x (stars owned + 1). Five stars cost 100 + 200 + 300 + 400 + 500 =
  // 1500, which leaves 500 of the 2000 coins.
  const char* prices[] = {"100", "200", "300", "400", "500", "600"};
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(screen->upgradeCost->text, prices[n]);
    // A capture for each purchase, so that exactly one "buy" sound is expected every time.
    LogCapture log;
    screen->Upgrade();
    EXPECT_EQ(Sounds(log), std::vector<std::string>{"buy"});
    EXPECT_EQ(store().GetInt("Heavy stars", -1), n + 1);
    EXPECT_EQ(StarsShown(*heavy), n + 1);
  }
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(menu->coinsText->text, "500") << "the menu shows the balance after each star";
  EXPECT_EQ(heavy->damageText->text, "30") << "20 + 5 stars x 2";
  EXPECT_EQ(screen->upgradeCost->text, "600") << "the price still shows at the cap";
  LogCapture log;
  // Here the 500 coins left are also short of the 600 shown. The cap by itself is tested below
  // with 5000 coins.
  screen->Upgrade();
  EXPECT_EQ(Sounds(log), std::vector<std::string>{"denied"});
  EXPECT_EQ(store().GetInt("Heavy stars", -1), 5);
  EXPECT_EQ(Coins(), 500);
}

TEST_F(UpgradeTest, ExactlyThePriceUpgradesAndOneCoinLessIsRefused) {
  UIWeaponHolder* heavy = MakeEntry("Heavy");
  UpgradeManager* screen = MakeScreen(heavy);
  // One coin short: neither the stars nor the balance may change. With exactly 100 the purchase
  // goes through and leaves 0.
  store().SetInt(SavedProgress::kCoins, 99);
  screen->Upgrade();
  EXPECT_EQ(store().GetInt("Heavy stars", 0), 0);
  EXPECT_EQ(Coins(), 99);
  store().SetInt(SavedProgress::kCoins, 100);
  screen->Upgrade();
  EXPECT_EQ(store().GetInt("Heavy stars", 0), 1);
  EXPECT_EQ(Coins(), 0);
}

TEST_F(UpgradeTest, EachWeaponKeepsItsOwnStarsAndEntriesSelectThroughTheScreen) {
  UIWeaponHolder* heavy = MakeEntry("Heavy");
  UIWeaponHolder* light = MakeEntry("Light");
  UpgradeManager* screen = MakeScreen(heavy);
  store().SetInt(SavedProgress::kCoins, 1000);
  // The test gives the entry no reference to the screen, yet pressing it changes the screen's
  // selection and price.
  light->SetWeaponToUpgrade();
  EXPECT_EQ(screen->selectedWeapon.get(), light->weapon.get());
  EXPECT_EQ(screen->upgradeCost->text, "40");
  screen->Upgrade();
  EXPECT_EQ(store().GetInt("Light stars", 0), 1);
  // Checks for the key itself: buying for one weapon must not write even a zero for another.
  EXPECT_FALSE(store().HasKey("Heavy stars"));
  // Rereads this entry from the store, so its unchanged 20 shows that the other weapon's star was
  // not counted here.
  heavy->UpdateInfo();
  EXPECT_EQ(heavy->damageText->text, "20");
  EXPECT_EQ(light->damageText->text, "21");
}

TEST_F(UpgradeTest, StoredStarsOutOfRangeAreClampedWithAWarning) {
  // Stored before the entry is made because activation reads it. The 9 counts as 5, so the damage
  // is 20 + 5 x 2 = 30.
  store().SetInt("Heavy stars", 9);
  store().SetInt(SavedProgress::kCoins, 5000);
  LogCapture log;
  UIWeaponHolder* heavy = MakeEntry("Heavy");
  UpgradeManager* screen = MakeScreen(heavy);
  EXPECT_TRUE(log.Contains("\"Heavy stars\" holds 9"));
  EXPECT_EQ(heavy->damageText->text, "30");
  EXPECT_EQ(StarsShown(*heavy), 5);
  // 5000 coins would easily pay the price of 600, so only the cap can refuse this purchase.
  screen->Upgrade();
  EXPECT_EQ(Coins(), 5000) << "no star is sold past the cap";
  store().SetInt("Heavy stars", -3);
  // Selecting again makes the screen reread the stars. The -3 counts as 0, so the price is that of
  // the first star, 100.
  screen->SelectWeapon(Ref<UIWeaponHolder>(heavy));
  EXPECT_EQ(screen->upgradeCost->text, "100");
}
