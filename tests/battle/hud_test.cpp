// The battle HUD: health bar fills and their delay, damage numbers kept inside the
// screen, the fuel gauge, and the HUD and sound singletons.
#include "BattleFixture.h"
#include "battle/Health.h"
#include "progression/SoundManager.h"
#include "battle/UIHealthbar.h"
#include "battle/UIManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
// A hit on the tank reaches the bar through the damage event: mainFill changes at once, delayFill
// after a pause, and the two images then slide toward those targets frame by frame. The tests
// therefore check targets right after a hit and images after frames have run. The bar listens
// while it is enabled.
class HealthBarTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    tank_ = CreateObject("Tank")->Add<Health>();
    SceneObject* barObject = CreateObject("Bar");
    // Inactive until the images and the target are set, because enabling the bar is what connects
    // it to its tank.
    barObject->SetActive(false);
    bar_ = barObject->Add<UIHealthbar>();
    bar_->fillImage = Ref<Image>(CreateObject("Fill", &barObject->transform())->Add<Image>());
    bar_->delayImage = Ref<Image>(CreateObject("Delay", &barObject->transform())->Add<Image>());
    bar_->target = Ref<Health>(tank_);
    barObject->SetActive(true);
    Frame();
  }
  Health* tank_ = nullptr;
  UIHealthbar* bar_ = nullptr;
};
}  // namespace

TEST_F(HealthBarTest, MainFillTargetsTheNewFractionAtOnceAndTheDelayedFillAfterThePause) {
  EXPECT_FLOAT_EQ(bar_->fillImage->fillAmount(), 1);
  tank_->Damage(30, {});
  EXPECT_FLOAT_EQ(bar_->mainFill, 0.7f);
  EXPECT_FLOAT_EQ(bar_->delayFill, 1.0f);

  // The main fill moves toward 0.7 by speed × frame time of the gap per frame: no jump.
  Frame();
  // One frame closes the share speed × kFrame of the gap between 1.0 and 0.7, so the image slows
  // down as it comes near its target.
  float expected = math::Lerp(1.0f, 0.7f, bar_->speed * kFrame);
  EXPECT_NEAR(bar_->fillImage->fillAmount(), expected, 1e-5f);
  EXPECT_GT(bar_->fillImage->fillAmount(), 0.7f);

  RunFor(0.74f);  // 0.76 s after the hit
  EXPECT_FLOAT_EQ(bar_->delayFill, 1.0f);
  EXPECT_FLOAT_EQ(bar_->delayImage->fillAmount(), 1.0f) << "the delayed fill starts to move only after 0.8 s";
  // Brings the time to 0.82 s after the hit, just past the pause.
  RunFor(0.06f);
  EXPECT_FLOAT_EQ(bar_->delayFill, 0.7f);
  Frame();
  EXPECT_LT(bar_->delayImage->fillAmount(), 1.0f);
  EXPECT_GT(bar_->delayImage->fillAmount(), 0.7f);
}

// The hits come at 0 and 0.5 s, so their catch-ups are due at 0.8 and 1.3 s. A catch-up reads the
// fraction when it fires, not when it was scheduled: at 0.84 s the delayed fill is already 0.4,
// not the 0.7 left by the first hit.
TEST_F(HealthBarTest, EveryHitSchedulesItsOwnCatchUpToTheLatestFraction) {
  tank_->Damage(30, {});
  RunFor(0.5f);
  tank_->Damage(30, {});
  EXPECT_FLOAT_EQ(bar_->mainFill, 0.4f);
  RunFor(0.34f);  // the first hit's catch-up is due: it takes the fraction after the second
  EXPECT_FLOAT_EQ(bar_->delayFill, 0.4f);
  // No fraction is negative, so finding 0.4 again at 1.34 s proves that the second catch-up ran.
  bar_->delayFill = -1;  // marks whether the second catch-up still comes
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(bar_->delayFill, 0.4f);
}

TEST_F(HealthBarTest, ADisabledBarNoLongerFollowsItsTank) {
  bar_->object().SetActive(false);
  tank_->Damage(50, {});
  EXPECT_FLOAT_EQ(bar_->mainFill, 1.0f);
  bar_->object().SetActive(true);
  // The bar takes the tank's whole fraction rather than subtracting the hit, so the 50 it missed
  // is made up here: 100 − 50 − 10 leaves 0.4.
  tank_->Damage(10, {});
  EXPECT_FLOAT_EQ(bar_->mainFill, 0.4f);
}

namespace {
class DamagePopupTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakePrimaryCamera(0, 0, 5);
    canvas_ = CreateObject("HUD Canvas");
    SceneObject* hud = CreateObject("HUD");
    ui_ = hud->Add<UIManager>();
    ui_->HUDCanvas = Ref<Transform>(&canvas_->transform());
    ui_->damagePopup = Template("templates/DamagePopup.json");
  }
  SceneObject* LastPopup() const {
    const auto& kids = canvas_->transform().children();
    return kids.empty() ? nullptr : &kids.back()->object();
  }
  SceneObject* canvas_ = nullptr;
  UIManager* ui_ = nullptr;
};
}  // namespace

TEST_F(DamagePopupTest, NumbersStayAtLeast150PixelsInsideTheScreen) {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // Two margins of 150 pixels need more than 300 in each direction; on a smaller screen the limits
  // would cross and the expected positions would make no sense.
  ASSERT_GT(w, 300);
  ASSERT_GT(h, 300);
  // The camera shows 10 units of height around the origin: one unit is h / 10 pixels.
  const float ppu = h / 10;
  struct Case {
    Vec3 world;
    Vec2 expected;
  };
  // The axes are limited separately, as the fifth case shows: y = -4.9 lies at 1% of the height
  // and is raised to 150, while x stays in the middle. The last case lands at w − 149 and is moved
  // by a single pixel, which tests the limit itself.
  const Case cases[] = {
      {{0, 0, 0}, {w / 2, h / 2}},                             // centre: unchanged
      {{1, -1, 0}, {w / 2 + ppu, h / 2 - ppu}},                // inside the margins
      {{-100, -100, 0}, {150, 150}},                           // beyond the bottom-left corner
      {{100, 100, 0}, {w - 150, h - 150}},                     // beyond the top-right corner
      {{0, -4.9f, 0}, {w / 2, 150}},                           // near the bottom edge only
      {{(w / 2 - 149) / ppu, 0, 0}, {w - 150, h / 2}},         // 149 px from the right edge
  };
  for (const Case& c : cases) {
    ui_->DamagePopup(7, c.world);
    SceneObject* popup = LastPopup();
    ASSERT_NE(popup, nullptr);
    Vec3 at = popup->transform().position();
    EXPECT_NEAR(at.x, c.expected.x, 0.01f) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(at.y, c.expected.y, 0.01f) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(at.z, 10, 1e-4f) << "depth in front of the camera";
  }
  EXPECT_EQ(canvas_->transform().childCount(), 6);
}

TEST_F(DamagePopupTest, ANumberShowsTheAmountInDecimalDigitsAndAMissShowsMiss) {
  struct Case {
    int amount;
    const char* shown;
  };
  for (const Case& c : {Case{0, "MISS"}, Case{30, "30"}, Case{150, "150"}}) {
    ui_->DamagePopup(c.amount, {});
    Text* text = LastPopup()->GetInChildren<Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, c.shown);
  }
}

TEST_F(DamagePopupTest, NumbersArrivingTogetherAreStackedARowApartUntilTheyHaveRisen) {
  // A direct hit and its explosion: the two spots lie 0.6 units (43 pixels) apart.
  ui_->DamagePopup(11, {-0.3f, 0, 0});
  const Vec3 first = LastPopup()->transform().position();
  ui_->DamagePopup(13, {0.3f, 0, 0});
  const Vec3 second = LastPopup()->transform().position();
  EXPECT_NEAR(second.y - first.y, UIManager::kPopupRowHeight, 0.01f) << "the later number starts a row higher";
  EXPECT_GT(second.x, first.x) << "the sideways offsets are kept";
  ui_->DamagePopup(5, {0, 0, 0});
  EXPECT_NEAR(LastPopup()->transform().position().y - first.y, 2 * UIManager::kPopupRowHeight, 0.01f)
      << "a third one goes above both";

  RunFor(UIManager::kPopupStackSeconds + 0.1f);
  ui_->DamagePopup(7, {0, 0, 0});
  EXPECT_NEAR(LastPopup()->transform().position().y, first.y, 0.01f) << "once they have risen, the spot is free";

  // Many at once at awkward spots (rounding must never keep a number in place): each
  // starts at least a row above the one before.
  for (float x : {0.137f, -1.91f, 2.333f}) {
    RunFor(UIManager::kPopupStackSeconds + 0.1f);
    float last = -1e9f;
    for (int i = 0; i < 8; ++i) {
      ui_->DamagePopup(3, {x, -0.71f, 0});
      const float y = LastPopup()->transform().position().y;
      EXPECT_GE(y, last + UIManager::kPopupRowHeight - 0.5f) << x << " #" << i;
      last = y;
    }
  }
}

TEST_F(DamagePopupTest, WithoutATemplateThereIsAWarningAndNoNumber) {
  ui_->damagePopup = nullptr;
  // Captures from here on, so the count covers this one call.
  LogCapture log;
  ui_->DamagePopup(5, {});
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(DamagePopupTest, FuelBarShowsTheFuelFraction) {
  auto* bar = CreateObject("Fuel")->Add<Image>();
  ui_->fuelBar = Ref<Image>(bar);
  ui_->UpdateFuel(2.5f, 10);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
  ui_->UpdateFuel(3, 0);  // a tank without capacity reads empty instead of not-a-number
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
}

TEST_F(DamagePopupTest, TheFirstLiveHudKeepsTheSlot) {
  EXPECT_EQ(UIManager::instance.get(), ui_);
  SceneObject* other = CreateObject("Other HUD");
  // The Ref is to the component, not to its object: the duplicate UIManager goes, and the object
  // that carried it must survive with whatever else is on it.
  Ref<UIManager> duplicate(other->Add<UIManager>());
  Frame();
  EXPECT_EQ(UIManager::instance.get(), ui_);
  EXPECT_FALSE(duplicate);
  EXPECT_TRUE(other->alive());
}

namespace {
// Clips are loaded by full path, so these tests don't depend on the current asset root.
class SoundManagerTest : public BattleTest {
 protected:
  Ref<SoundClip> Clip(const char* name) {
    return Assets::Load<SoundClip>(std::string(CRATERED_ASSET_DIR) + "/sounds/" + name + ".wav");
  }
};
}  // namespace

TEST_F(SoundManagerTest, EachInterfaceSoundPlaysItsClipOnceOnTheSharedSource) {
  SceneObject* o = CreateObject("Sound");
  // The source is added first because SoundManager looks for it on its own object as soon as it is
  // added.
  auto* source = o->Add<AudioSource>();
  auto* sounds = o->Add<SoundManager>();
  EXPECT_EQ(sounds->audioSource.get(), source) << "taken from its object";
  sounds->confirm = Clip("confirm");
  sounds->denied = Clip("denied");
  Frame();
  sounds->ConfirmSound();
  // The counter runs on over the whole test, so the second sound brings it to 2.
  EXPECT_EQ(source->oneShotCount(), 1);
  sounds->DeniedSound();
  EXPECT_EQ(source->oneShotCount(), 2);

  LogCapture log;
  sounds->BuySound();  // no clip set: a warning, nothing played
  EXPECT_EQ(source->oneShotCount(), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// The source is looked up even by a manager that loses the slot, and removing that manager leaves
// the AudioSource beside it alone.
TEST_F(SoundManagerTest, ADuplicateRemovesItselfButStillTakesItsSource) {
  auto* first = CreateObject("First")->Add<SoundManager>();
  SceneObject* o = CreateObject("Second");
  auto* source = o->Add<AudioSource>();
  Ref<SoundManager> second(o->Add<SoundManager>());
  EXPECT_EQ(SoundManager::instance.get(), first);
  EXPECT_EQ(second->audioSource.get(), source);
  Frame();
  EXPECT_FALSE(second);
  EXPECT_TRUE(source->alive());
  EXPECT_EQ(SoundManager::instance.get(), first);
}
