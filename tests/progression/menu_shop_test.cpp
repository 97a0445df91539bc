// The main menu and the tank shop: coins and the tank in use, the three panels, buying and
// choosing tanks, coin packs, and stored values that no honest run writes.
#include "MenuFixture.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/UIBuyCoins.h"
#include "progression/PurchasePrompt.h"
#include "progression/UITankHolder.h"

using namespace engine;

namespace {
// Builds menus and tank holders the way a scene would, with their fields set before activation.
// Make the menu before the holders when a test looks at the selector, which a holder created later
// can then move.
class MenuShopTest : public MenuTest {
 protected:
  // A menu with every reference set; `tanks` holders in a row under the panel.
  UIMenu* MakeMenu() {
    SceneObject* o = CreateObject("Menu");
    o->SetActive(false);  // fields first, then creation
    auto* menu = o->Add<UIMenu>();
    // Three separate objects, although they share a name, so that each panel's active state can be
    // checked by itself.
    for (auto* panel : {&menu->menuOptionsPanel, &menu->tankChoosePanel, &menu->shopPanel})
      *panel = Ref<SceneObject>(CreateObject("Panel"));
    menu->tankInUseName = Ref<Text>(MakeText("Tank Name"));
    menu->coinsText = Ref<Text>(MakeText("Coins"));
    menu->tankInfoAnim = Ref<Animator>(MakeAnimator("Tank Info"));
    menu->tankListAnim = Ref<Animator>(MakeAnimator("Tank List"));
    menu->logoAnim = Ref<Animator>(MakeAnimator("Logo"));
    menu->tankSelector = Ref<Image>(CreateObject("Selector")->Add<Image>());
    o->SetActive(true);
    return menu;
  }
  UITankHolder* MakeHolder(const std::string& record, Vec3 at, bool preUnlocked = false) {
    SceneObject* o = CreateObject(record);
    // Tests give each holder its own x, so the selector's position tells which tank it marks.
    o->transform().SetPosition(at);
    o->SetActive(false);
    auto* h = o->Add<UITankHolder>();
    // The record is shared through the asset cache, so a change made to it by a test shows up in
    // the holder.
    h->info = Assets::Load<TankInfo>("records/tanks/" + record + ".json");
    h->cost = Ref<Text>(MakeText("Cost"));
    h->icon = Ref<Image>(CreateObject("Icon")->Add<Image>());
    h->locked = Ref<SceneObject>(CreateObject("Lock"));
    // Must be set before activation: on creation the holder stores ownership of a pre-unlocked
    // tank.
    h->isPreUnlocked = preUnlocked;
    o->SetActive(true);
    return h;
  }
  // Reads the stored number itself, not the menu's text. The two can differ, as with a negative
  // balance, which the menu shows as 0.
  int Coins() { return store().GetInt(SavedProgress::kCoins, 0); }
};
}  // namespace

TEST_F(MenuShopTest, AFreshInstallShowsNoCoinsTheT34AndOnlyPreUnlockedTanksOpen) {
  UIMenu* menu = MakeMenu();
  EXPECT_EQ(menu->coinsText->text, "0");
  EXPECT_EQ(menu->tankInUseName->text, "T-34");
  EXPECT_EQ(menu->tankListAnim->GetInteger("Tank Index"), 0);
  const Ref<Sprite> catPicture(std::make_shared<Sprite>());
  // Given to the record before its holder is made, because the holder takes the picture on
  // creation.
  Assets::Load<TankInfo>("records/tanks/Tank_C.json")->icon = catPicture;
  UITankHolder* t34 = MakeHolder("Tank_A", {10, 0, 0}, true);
  UITankHolder* cat = MakeHolder("Tank_C", {20, 0, 0});
  // The menu was there first, so the selector reached x = 10 when the T-34's holder was created.
  EXPECT_EQ(menu->tankSelector->transform().position().x, 10) << "the selector marks the tank in use";
  EXPECT_EQ(t34->cost->text, "IN USE") << "an owned tank shows no price";
  EXPECT_EQ(cat->icon->sprite.get(), catPicture.get()) << "the holder shows the tank's picture";
  EXPECT_EQ(cat->cost->text, "600");
  EXPECT_FALSE(t34->locked->activeSelf());
  EXPECT_TRUE(cat->locked->activeSelf());
  // Tank_A is the asset name and T-34 the display name. Changing the key would lose the tanks that
  // players already own.
  EXPECT_EQ(store().GetInt("Tank_A unlocked", 0), 1) << "ownership is stored under the asset name";
  EXPECT_FALSE(store().HasKey("T-34 unlocked"));
}

TEST_F(MenuShopTest, PanelsAreExclusiveAndSetTheShowFlags) {
  UIMenu* menu = MakeMenu();
  struct Case {
    void (UIMenu::*open)();
    bool options, tanks, shop;
  };
  // The options panel comes last, so the table also covers the way back to it from another panel.
  // The logo goes with the options, the tank information with the other two.
  for (Case c : {Case{&UIMenu::TankChoose, false, true, false}, Case{&UIMenu::Shop, false, false, true},
                 Case{&UIMenu::MenuOptions, true, false, false}}) {
    (menu->*c.open)();
    EXPECT_EQ(menu->menuOptionsPanel->activeSelf(), c.options);
    EXPECT_EQ(menu->tankChoosePanel->activeSelf(), c.tanks);
    EXPECT_EQ(menu->shopPanel->activeSelf(), c.shop);
    EXPECT_EQ(menu->logoAnim->GetBool("Show"), c.options);
    EXPECT_EQ(menu->tankInfoAnim->GetBool("Show"), !c.options);
  }
}

TEST_F(MenuShopTest, BuyingATankTakesExactlyItsPriceAndChoosesIt) {
  UIMenu* menu = MakeMenu();
  UITankHolder* cat = MakeHolder("Tank_C", {20, 0, 0});
  struct Case {
    int coins;
    bool bought;
  };
  // One coin short, then the exact price of 600. The refused case has to come first, since after a
  // purchase the tank is owned and a press would merely choose it.
  for (Case c : {Case{599, false}, Case{600, true}}) {
    store().SetInt(SavedProgress::kCoins, c.coins);
    // A new capture for each case, so the sounds of one press are not counted with those of
    // another.
    LogCapture log;
    cat->SetPlayerTank();
    if (!c.bought) {
      EXPECT_EQ(Sounds(log), std::vector<std::string>{"denied"});
      EXPECT_EQ(Coins(), 599) << "a refused purchase changes nothing";
      EXPECT_FALSE(store().HasKey("Tank_C unlocked"));
      EXPECT_FALSE(store().HasKey(SavedProgress::kTankInUse));
      EXPECT_FALSE(menu->tankInfoAnim->GetTrigger("Change"));
      continue;
    }
    // Two sounds from one press: the purchase goes straight on to choosing the tank.
    EXPECT_EQ(Sounds(log), (std::vector<std::string>{"buy", "confirm"}));
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(store().GetInt("Tank_C unlocked", 0), 1);
    // The tank in use is stored by display name, while ownership just above is stored by asset
    // name. Code that reads these keys must not mix them up.
    EXPECT_EQ(store().GetString(SavedProgress::kTankInUse), "Desert Cat");
    EXPECT_FALSE(cat->locked->activeSelf());
    EXPECT_EQ(menu->coinsText->text, "0");
    EXPECT_EQ(menu->tankInUseName->text, "Desert Cat");
    EXPECT_EQ(menu->tankListAnim->GetInteger("Tank Index"), 1);
    EXPECT_TRUE(menu->tankInfoAnim->GetTrigger("Change")) << "the information box shows the change";
    EXPECT_EQ(menu->tankSelector->transform().position().x, 20);
  }
  // Owned now: pressing it again only chooses it.
  LogCapture log;
  cat->SetPlayerTank();
  // No "buy" sound and no coins taken: ownership is checked before the price, so a balance of 0
  // does not matter.
  EXPECT_EQ(Sounds(log), std::vector<std::string>{"confirm"});
  EXPECT_EQ(Coins(), 0);
}

TEST_F(MenuShopTest, WithAPromptAPurchaseIsAskedFirstAndMissingCoinsLeadToTheShop) {
  UIMenu* menu = MakeMenu();
  UITankHolder* t34 = MakeHolder("Tank_A", {10, 0, 0}, true);
  UITankHolder* cat = MakeHolder("Tank_C", {20, 0, 0});
  SceneObject* box = CreateObject("Prompt Box");
  auto* prompt = CreateObject("Prompt")->Add<PurchasePrompt>();
  prompt->panel = Ref<SceneObject>(box);
  prompt->title = Ref<Text>(MakeText("Title"));
  prompt->message = Ref<Text>(MakeText("Message"));
  prompt->buyButtons = Ref<SceneObject>(CreateObject("Yes No"));
  prompt->notEnoughButtons = Ref<SceneObject>(CreateObject("Shop Back"));
  // The prompt's object was already active when the component was added, unlike the menu's, so its
  // set-up is run by hand now that the fields are filled.
  prompt->OnCreate();
  ASSERT_FALSE(prompt->IsAsking());

  // Short of coins: it says so, with the shop a tap away; nothing is spent.
  store().SetInt(SavedProgress::kCoins, 599);
  {
    // The inner block ends the capture before the later steps make sounds of their own.
    LogCapture log;
    cat->SetPlayerTank();
    EXPECT_EQ(Sounds(log), std::vector<std::string>{"denied"});
  }
  EXPECT_TRUE(prompt->IsAsking());
  EXPECT_EQ(prompt->title->text, "NOT ENOUGH COINS");
  // The price of 600 less the 599 in hand leaves 1 coin missing.
  EXPECT_EQ(prompt->message->text, "Desert Cat costs 600 coins.\nYou have 599: 1 more needed.");
  EXPECT_TRUE(prompt->notEnoughButtons->activeSelf());
  EXPECT_FALSE(prompt->buyButtons->activeSelf());
  // Closes the question and switches the menu to its shop panel, which is why this test needs a
  // menu.
  prompt->OpenShop();
  EXPECT_FALSE(prompt->IsAsking());
  EXPECT_TRUE(menu->shopPanel->activeSelf());
  EXPECT_EQ(Coins(), 599);

  // Enough coins: the question first; NO changes nothing, YES buys and chooses.
  store().SetInt(SavedProgress::kCoins, 600);
  // The same press as before now takes the other branch: with the price covered, the prompt offers
  // its buy buttons.
  cat->SetPlayerTank();
  EXPECT_EQ(prompt->title->text, "BUY Desert Cat?");
  EXPECT_EQ(prompt->message->text, "It costs 600 of your 600 coins.");
  EXPECT_TRUE(prompt->buyButtons->activeSelf());
  EXPECT_EQ(Coins(), 600) << "asking spends nothing";
  prompt->Cancel();
  EXPECT_FALSE(store().HasKey("Tank_C unlocked"));
  // Cancel closed the question, so it has to be asked again before Confirm has something to
  // answer.
  cat->SetPlayerTank();
  {
    LogCapture log;
    // The capture begins after the question is on screen, so both sounds belong to the answer.
    prompt->Confirm();
    EXPECT_EQ(Sounds(log), (std::vector<std::string>{"buy", "confirm"}));
  }
  EXPECT_FALSE(prompt->IsAsking());
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(store().GetString(SavedProgress::kTankInUse), "Desert Cat");
  EXPECT_EQ(cat->cost->text, "IN USE");
  // Nobody pressed the T-34. Choosing one tank also refreshes the other holders, or two of them
  // would read IN USE.
  EXPECT_EQ(t34->cost->text, "OWNED");
  // An owned tank is chosen at once, without a question.
  t34->SetPlayerTank();
  EXPECT_FALSE(prompt->IsAsking());
  EXPECT_EQ(t34->cost->text, "IN USE");
  EXPECT_EQ(cat->cost->text, "OWNED");
  // ClearSlots in the menu fixture does not cover this slot, so the test empties it itself. Left
  // set, it would carry over into later tests, where a purchase is expected to go through without
  // a question.
  PurchasePrompt::instance = nullptr;
}

TEST_F(MenuShopTest, CoinPacksAddTheirCoinsEveryPressAndShowTheirPrice) {
  UIMenu* menu = MakeMenu();
  SceneObject* o = CreateObject("Pack");
  o->SetActive(false);
  auto* pack = o->Add<UIBuyCoins>();
  pack->priceText = Ref<Text>(MakeText("Price"));
  pack->coinAmountText = Ref<Text>(MakeText("Amount"));
  o->SetActive(true);
  // The test sets neither price nor amount, so these are the component's defaults. A whole price
  // is written without decimals, unlike 0.99 below.
  EXPECT_EQ(pack->priceText->text, "2$");
  EXPECT_EQ(pack->coinAmountText->text, "1000");
  EXPECT_EQ(UIBuyCoins::PriceLabel(0.99f), "0.99$");
  for (int i = 0; i < 3; ++i) pack->Buy();
  EXPECT_EQ(Coins(), 3000);
  EXPECT_EQ(menu->coinsText->text, "3000");
  // The balance stops at the largest number instead of wrapping round to a negative one.
  store().SetInt(SavedProgress::kCoins, 2147483000);
  // 2147483000 + 1000 would be 2147484000, which is 353 more than a 32-bit int can hold, so the
  // balance stops at 2147483647.
  pack->Buy();
  EXPECT_EQ(Coins(), 2147483647);
}

TEST_F(MenuShopTest, ATankNameTheTableDoesNotKnowIsShownAsStoredWithTheFirstModel) {
  store().SetString(SavedProgress::kTankInUse, "Hovercraft");
  store().SetInt(SavedProgress::kCoins, 10);
  LogCapture log;
  UIMenu* menu = MakeMenu();
  EXPECT_EQ(menu->tankInUseName->text, "Hovercraft");
  EXPECT_EQ(menu->tankListAnim->GetInteger("Tank Index"), 0);
  // An unknown name is accepted quietly: index 0 is used for the model, and nothing is logged as a
  // warning or an error.
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(MenuShopTest, OutOfRangeStoredValuesReadAsSafeOnesWithAWarning) {
  store().SetInt(SavedProgress::kCoins, -500);
  // Started before the menu is made, because the warning comes while the menu reads the balance on
  // creation.
  LogCapture log;
  UIMenu* menu = MakeMenu();
  // Only the displayed value is corrected. The store still holds -500, as the check after the
  // press shows.
  EXPECT_EQ(menu->coinsText->text, "0");
  EXPECT_TRUE(log.Contains("\"Coins\" holds -500"));
  // A negative balance buys nothing, even a free tank does not make it worse.
  UITankHolder* cat = MakeHolder("Tank_C", {20, 0, 0});
  cat->SetPlayerTank();
  EXPECT_EQ(store().GetInt(SavedProgress::kCoins, 0), -500) << "nothing was written";
  EXPECT_FALSE(store().HasKey("Tank_C unlocked"));
}

TEST_F(MenuShopTest, ADuplicateMenuWritesItsTextsThenGoes) {
  UIMenu* first = MakeMenu();
  // Stored after the first menu wrote its texts, so the 70 read from the second menu shows that it
  // read the store for itself.
  store().SetInt(SavedProgress::kCoins, 70);
  // Held through a Ref, which turns false once the menu is destroyed. A plain pointer could not be
  // tested after that.
  Ref<UIMenu> second(MakeMenu());
  EXPECT_EQ(UIMenu::instance.get(), first);
  EXPECT_EQ(second->coinsText->text, "70");
  // The duplicate's removal takes effect in this frame, so its text could still be read above. Its
  // going must leave the first menu in the slot.
  engine_->Frame(0.02f);
  EXPECT_FALSE(second) << "the duplicate removed itself";
  EXPECT_TRUE(UIMenu::instance);
}
