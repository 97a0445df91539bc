// Sound switches, the tutorial counter, the layout components and the menu tank.
#include "MenuFixture.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundMixer.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectPlacement.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/WorldTap.h"
#include "progression/MenuTank.h"
#include "progression/SavedProgress.h"
#include "progression/Tutorial.h"
#include "progression/UICanvasScale.h"
#include "progression/UISettings.h"
#include "progression/UITextScale.h"

using namespace engine;

namespace {
class SettingsTest : public MenuTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because it provides sounds_, which InstallMixer fills.
    MenuTest::SetUp();
    InstallMixer();
  }
  // Builds a mixer with one parameter per switch, named like the switch's setting. It must be
  // called again whenever sounds_ points to a new manager, since the mixer hangs on that manager.
  void InstallMixer() {
    auto mixer = std::make_shared<SoundMixer>();
    for (const char* name : {"Music", "Sound"}) {
      SoundMixer::Parameter p;
      p.name = p.group = name;
      mixer->parameters.push_back(p);
    }
    sounds_->mainMixer = Ref<SoundMixer>(mixer);
  }
  // A switch as the scene starts it (its start step runs on the next frame).
  UISettings* MakeSwitch(const std::string& name) {
    SceneObject* o = CreateObject(name + " Switch");
    auto* s = o->Add<UISettings>();
    // The one name serves both as the store key and as the mixer parameter, so it must match a
    // name from InstallMixer.
    s->settingName = name;
    s->targetImage = Ref<Image>(o->Add<Image>());
    s->inactiveColor = Color{0.5f, 0.5f, 0.5f, 1};
    // The fields above can be set after Add because the start step waits for this frame. The
    // stored state is read and applied here, so a test must write it before making the switch.
    engine_->Frame(0.02f);
    return s;
  }
  float Decibels(const std::string& name) {
    // Starts at 1, a value no test expects, so a failed read cannot pass for 0 or -80 dB.
    float db = 1;
    EXPECT_TRUE(sounds_->mainMixer->GetFloat(name, db));
    return db;
  }
};
}  // namespace

TEST_F(SettingsTest, SwitchesStartOnAndTheirStateSurvivesARestart) {
  UISettings* music = MakeSwitch("Music");
  EXPECT_TRUE(music->isActive);
  EXPECT_EQ(Decibels("Music"), 0);
  // One press turns the switch from on to off: it stores 0, sets the channel to -80 dB and tints
  // the image with inactiveColor.
  music->SetSettings();
  EXPECT_EQ(store().GetInt("Music", -1), 0);
  EXPECT_EQ(Decibels("Music"), -80);
  EXPECT_EQ(music->targetImage->color.r, 0.5f);
  // The next run reads the stored state before its first frame.
  engine_->SetScene(std::make_unique<Scene>());
  // The static slot outlives the scene, so it is emptied before the new run's manager is added.
  // The switch made above belongs to the replaced scene and is not used again.
  SoundManager::instance = nullptr;
  sounds_ = CreateObject("Sound")->Add<SoundManager>();
  InstallMixer();  // a new run's mixer starts at 0 dB
  UISettings* again = MakeSwitch("Music");
  EXPECT_FALSE(again->isActive);
  // The new mixer began at 0 dB, so -80 shows that the start step applied the stored state and not
  // just the flag.
  EXPECT_EQ(Decibels("Music"), -80);
  again->SetSettings();
  EXPECT_EQ(store().GetInt("Music", -1), 1);
  EXPECT_EQ(Decibels("Music"), 0);
  EXPECT_EQ(Decibels("Sound"), 0) << "each switch has its own channel";
}

TEST_F(SettingsTest, AStoredValueOtherThanOnOrOffCountsAsOff) {
  store().SetInt("Sound", 7);
  // The capture opens before the switch is made because the warning comes from the start step
  // inside MakeSwitch.
  LogCapture log;
  UISettings* sound = MakeSwitch("Sound");
  EXPECT_FALSE(sound->isActive);
  EXPECT_TRUE(log.Contains("\"Sound\" holds 7"));
  // The odd value counted as off, so a press turns the switch on and replaces the 7 with a plain
  // 1.
  sound->SetSettings();
  EXPECT_EQ(store().GetInt("Sound", -1), 1);
}

TEST_F(SettingsTest, TheTutorialShowsOnTheFirstThreeRunsOnly) {
  for (int run = 1; run <= 5; ++run) {
    SceneObject* panel = CreateObject("Tutorial");
    panel->Add<Tutorial>();
    EXPECT_EQ(panel->activeSelf(), run <= 3) << run;
    // The counter is advanced as soon as the component is added: 2, 3 and 4 after the first three
    // runs. It then stays at 4, so it does not grow with later runs.
    EXPECT_EQ(store().GetInt(SavedProgress::kTutorial, 0), std::min(run, 3) + 1) << run;
  }
  SceneObject* shown = CreateObject("Shown");
  // The loop left the counter at 4, which would hide this panel on Add. Setting it back to 1 makes
  // sure that Disable is what hides it.
  store().SetInt(SavedProgress::kTutorial, 1);
  shown->Add<Tutorial>()->Disable();
  EXPECT_FALSE(shown->activeSelf());
}

TEST_F(SettingsTest, TheMenuTankFiresWhenTappedAndNotWhenTheTapMisses) {
  engine_->AddModule(std::make_unique<InputModule>());
  engine_->AddModule(std::make_unique<AudioModule>(true));  // a silent device that still counts voices
  SceneObject* camera = CreateObject("Camera");
  camera->transform().SetPosition({0, 0, -10});
  // A half height of 5 shows 10 units over the 720 pixels of the screen, which gives 72 pixels per
  // unit.
  camera->Add<Camera>()->halfHeight = 5;
  SceneObject* tank = CreateObject("Menu Tank");
  auto picture = std::make_shared<Texture>(100, 100);
  tank->Add<SpriteRenderer>()->sprite = Ref<Sprite>(Sprite::Create(Ref<Texture>(picture), {0, 0, 100, 100}, {0.5f, 0.5f}, 100));
  SceneObject* point = CreateObject("Shoot Point", &tank->transform());
  point->transform().SetLocalPosition({0.5f, 0.2f, 0});
  // The template is created outside the scene, so Find("Rocket") can only return a fired copy.
  auto rocket = SceneObject::New("Rocket");
  rocket->transform().SetRotation(Quat::FromZDegrees(30));
  MenuTank* menuTank = tank->Add<MenuTank>();
  menuTank->anim = Ref<Animator>(MakeAnimator("Anim"));
  menuTank->rocket = Ref<SceneObject>(rocket);
  menuTank->shootPoint = Ref<Transform>(&point->transform());
  menuTank->shootSound = Assets::Load<SoundClip>(std::string(CRATERED_ASSET_DIR) + "/sounds/confirm.wav");
  auto* speaker = sounds_->object().Add<AudioSource>();
  sounds_->audioSource = Ref<AudioSource>(speaker);
  ASSERT_NE(tank->Get<WorldTap>(), nullptr) << "the tank listens for taps on itself";

  // Press and release each get a frame of their own, so the input is seen first as held and then
  // as let go.
  auto tapAt = [&](Vec2 screen) {
    InputInjector::Press(0, screen);
    engine_->Frame(0.02f);
    InputInjector::Release(0);
    engine_->Frame(0.02f);
  };
  const Vec2 centre{640, 360};
  // 300 pixels are about 4.2 units, far beyond the half unit that the tank reaches from the
  // centre.
  tapAt({centre.x + 300, centre.y});  // the tank spans one unit, 72 pixels, round the centre
  EXPECT_EQ(engine_->scene().Find("Rocket"), nullptr);
  EXPECT_EQ(speaker->oneShotCount(), 0);
  tapAt(centre);
  SceneObject* fired = engine_->scene().Find("Rocket");
  ASSERT_NE(fired, nullptr);
  // The tank stands at the origin, so the shoot point's local offset is also its world position.
  EXPECT_NEAR(fired->transform().position().x, 0.5f, 1e-4);
  EXPECT_NEAR(fired->transform().position().y, 0.2f, 1e-4);
  EXPECT_NEAR(fired->transform().angles().z, 30, 1e-3) << "turned as its template";
  EXPECT_TRUE(menuTank->anim->GetTrigger("Shoot"));
  EXPECT_EQ(speaker->oneShotCount(), 1) << "the shot sounds once";
  // The reference is dropped before the template is released. No scene owns the template, so the
  // test has to release it itself.
  menuTank->rocket = nullptr;
  Scene::ReleaseDetachedTree(*rocket);
}

// Uses an engine of its own instead of the menu fixture, because the expected numbers depend on a
// 1920 x 1080 screen.
TEST(LayoutScale, RectanglesInPercentOfTheParentWithTheAspectStretch) {
  EngineOptions options;
  options.width = 1920;
  options.height = 1080;
  Engine engine(options);
  SceneObject* canvas = CreateObject("Canvas");
  canvas->Add<Canvas>();
  SceneObject* box = CreateObject("Box", &canvas->transform());
  auto* placement = box->Add<RectPlacement>();
  auto* scale = box->Add<UICanvasScale>();
  scale->screenRatioScale = true;
  // Position and size in percent of the parent: x, y, width, height.
  scale->rect = {0, 0, 100, 50};
  SceneObject* label = CreateObject("Label", &canvas->transform());
  label->Add<RectPlacement>();
  auto* text = label->Add<Text>();
  auto* textScale = label->Add<UITextScale>();
  textScale->rect = {10, 20, 30, 40};
  engine.Frame(0.02f);
  EXPECT_NEAR(placement->anchorLow.x, 0, 1e-5);
  // The stretch multiplies the height by 1920/1080: 0.5 x 16/9 = 8/9, which is the span from -2/9
  // to 2/3. The low edge moves below the parent, while the width keeps its plain 0 to 1.
  EXPECT_NEAR(placement->anchorLow.y, -2.0f / 9.0f, 1e-5);
  EXPECT_NEAR(placement->anchorHigh.x, 1, 1e-5);
  EXPECT_NEAR(placement->anchorHigh.y, 2.0f / 3.0f, 1e-5);
  EXPECT_EQ(text->fontSize, 108);
  EXPECT_TRUE(text->fontSizeInPixels);
  EXPECT_NEAR(label->Get<RectPlacement>()->anchorLow.y, 0.2f, 1e-5);
  // The high anchor is position plus size: 10 + 30 percent gives 0.4.
  EXPECT_NEAR(label->Get<RectPlacement>()->anchorHigh.x, 0.4f, 1e-5);
  scale->screenRatioScale = false;
  engine.Frame(0.02f);
  EXPECT_NEAR(placement->anchorHigh.y, 0.5f, 1e-5) << "recomputed every frame";
}
