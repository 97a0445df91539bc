// The game's content as the program runs it: every scene of the build list loads through
// the engine with the modules the program installs and plays a few frames without a logged
// error or warning; the levels point at their battle scenes; and each battle level comes up
// playable, with both tanks standing on the drawn ground and the HUD wired to them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "support/HeadlessEngine.h"
#include "battle/AIEnemy.h"
#include "destruction/Fracta.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "battle/GameManager.h"
#include "battle/Health.h"
#include "battle/Player.h"
#include "battle/TankAim.h"
#include "battle/TankAim_2.h"
#include "battle/UIHealthbar.h"
#include "battle/TankController.h"
#include "battle/UIManager.h"
#include "progression/UIWeapons.h"
#include "engine/ads/AdModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "progression/UISettings.h"
#include "scenery/DemoSatelites.h"
#include "scenery/DemoSelection.h"
#include "engine/ui/LayoutCheck.h"
#include "progression/GiftSystem.h"
#include "progression/PurchasePrompt.h"
#include "progression/UIMenu.h"
#include "progression/UITankHolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "engine/input/InputInjector.h"
#include "progression/MenuTank.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "engine/rig/TargetGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiModule.h"
#include "battle/PausePanel.h"
#include "engine/ui/RectPlacement.h"
#include "progression/LevelInfo.h"
#include "progression/MatchMode.h"
#include "progression/TanksManager.h"
#include "progression/WeaponManager.h"

using namespace engine;

namespace {

// An engine set up as the program sets it up (headless, silent), at a small screen size.
class GameRun {
 public:
  GameRun() : engine_(MakeHeadlessEngine()) {}
  ~GameRun() {
    engine_.reset();
    Assets::Clear();
  }
  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->scene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }

 private:
  std::unique_ptr<Engine> engine_;
};

// The warnings and errors of a capture, one per line, for failure messages.
std::string Problems(const LogCapture& log) {
  std::string out;
  for (const LogEntry& e : log.Entries())
    if (e.level != LogLevel::Info) out += "  " + e.message + "\n";
  return out;
}

TEST(SceneContent, EverySceneOfTheBuildListRunsWithoutErrorsOrWarnings) {
  ASSERT_GT(BuildList::Count(), 0);
  GameRun run;
  for (int index = 0; index < BuildList::Count(); ++index) {
    LogCapture log;
    run.engine().LoadScene(index);
    run.Frames(20);
    EXPECT_EQ(run.scene().buildIndex(), index);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0)
        << BuildList::NameOf(index) << ":\n" << Problems(log);
  }
}

TEST(SceneContent, LevelsLoadTheirOwnBattleScenesAfterTheMenuAndTheVictoryScreen) {
  // A won battle loads scene 1; the game opens on scene 0.
  EXPECT_EQ(BuildList::NameOf(0), "MainMenu");
  EXPECT_EQ(BuildList::NameOf(GameManager::kWinSceneIndex), "Victory");
  const Ref<LevelInfo> first = Assets::Load<LevelInfo>("records/levels/Desert.json");
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->levelThatUnlcoksMe) << "the first level is open from the start";
  for (const char* name : {"Desert", "Hills", "Snow"}) {
    const Ref<LevelInfo> level = Assets::Load<LevelInfo>(std::string("records/levels/") + name + ".json");
    ASSERT_TRUE(level) << name;
    EXPECT_EQ(BuildList::NameOf(level->sceneID), name);
    EXPECT_EQ(level->levelName, name);
    EXPECT_GT(level->levelsToUnlockNext, 0) << name;
  }
  Assets::Clear();
}

TEST(SceneContent, TheMenuTankFiresWhenTappedAndItsRocketBurstsOnTheGround) {
  GameRun run;
  LogCapture log;
  ASSERT_TRUE(run.engine().LoadScene("MainMenu"));
  run.Frames(5);
  // Close the tutorial a first run shows, as a player would.
  for (Button* b : run.scene().FindAll<Button>())
    if (b->object().name == "Got It") b->Press();
  run.Frames(2);
  MenuTank* tank = nullptr;
  for (MenuTank* t : run.scene().FindAll<MenuTank>())
    if (t->IsLive()) tank = t;
  ASSERT_NE(tank, nullptr);
  SpriteRenderer* hull = tank->object().GetInChildren<SpriteRenderer>();
  ASSERT_NE(hull, nullptr);
  Vec3 at = Camera::Primary()->WorldToScreen(tank->transform().Find("Body/Hull")->position());
  InputInjector::Press(0, at.xy());
  run.Frames(1);
  InputInjector::Release(0);
  run.Frames(2);
  ASSERT_NE(run.scene().Find("Menu Rocket"), nullptr) << "a tap on the tank fires";
  run.Frames(240);
  EXPECT_EQ(run.scene().Find("Menu Rocket"), nullptr) << "the rocket came down and burst";
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << Problems(log);
}

struct ButtonCase {
  const char* scene;
  const char* button;  // an object with a Button, found even when its panel is hidden
  const char* leadsTo;
};

class SceneButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(SceneButton, LoadsItsSceneBehindTheTransition) {
  const ButtonCase& c = GetParam();
  GameRun run;
  LogCapture log;
  ASSERT_TRUE(run.engine().LoadScene(c.scene));
  run.Frames(2);
  Button* button = nullptr;
  for (Button* b : run.scene().FindAll<Button>(true))
    if (b->object().name == c.button) button = b;
  ASSERT_NE(button, nullptr) << c.button;
  button->object().SetActive(true);
  for (Transform* up = button->transform().parent(); up; up = up->parent()) up->object().SetActive(true);
  button->Press();
  run.Frames(45);  // the loader waits half a second
  EXPECT_EQ(run.scene().name(), c.leadsTo);
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << Problems(log);
}

INSTANTIATE_TEST_SUITE_P(Menus, SceneButton,
                         ::testing::Values(ButtonCase{"MainMenu", "Play Button", "Desert"},
                                           ButtonCase{"Victory", "Continue Button", "MainMenu"},
                                           ButtonCase{"Desert", "Menu Button", "MainMenu"},
                                           ButtonCase{"Snow", "Retry Button", "Snow"}));

class BattleLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(BattleLevel, StartsWithBothTanksOnTheGroundAndTheHudWiredToThem) {
  GameRun run;
  LogCapture log;
  ASSERT_TRUE(run.engine().LoadScene(GetParam()));
  run.Frames(static_cast<int>((GameManager::kStartDelay + 0.25f) * 60));  // the player's turn has begun

  GameManager* match = run.scene().FindFirst<GameManager>();
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->gameState, GameManager::State::Player);
  ASSERT_TRUE(match->player && match->enemy);
  ASSERT_TRUE(match->levelInfo);
  EXPECT_EQ(match->levelInfo->levelName, GetParam());

  const int ground = Layers::Mask({"Ground"});
  for (SceneObject* tank : {&match->player->object(), &match->enemy->object()}) {
    const Vec2 at = tank->transform().position().xy();
    EXPECT_GE(at.x, static_cast<float>(match->leftBound)) << tank->name;
    EXPECT_LE(at.x, static_cast<float>(match->rightBound)) << tank->name;
    // The tank's origin rides just above the drawn surface, which is also the collider.
    const RayHit hit = Physics::CastRay(at + Vec2{0, 3}, {0, -1}, 10, ground);
    ASSERT_TRUE(hit) << tank->name << " has no ground under it";
    EXPECT_EQ(hit.collider->object().tag, "Ground");
    EXPECT_NEAR(at.y, hit.point.y, 0.15f) << tank->name;
    ASSERT_NE(tank->Get<Health>(), nullptr) << tank->name;
    EXPECT_EQ(tank->Get<Health>()->health, tank->Get<Health>()->maxHealth);
  }

  // The HUD: controls shown for the player's turn, both bars live, the camera frames both.
  ASSERT_TRUE(UIManager::instance);
  EXPECT_TRUE(UIManager::instance->playerUI->activeInTree());
  EXPECT_FALSE(UIManager::instance->lostPanel->activeSelf());
  EXPECT_TRUE(match->playerHB->object().activeInTree());
  EXPECT_TRUE(match->enemyHB->object().activeInTree());
  EXPECT_EQ(match->playerHB->target.get(), match->player->Get<Health>());
  EXPECT_EQ(match->enemyHB->target.get(), match->enemy->Get<Health>());
  ASSERT_GE(match->targetGroup->targets.size(), 2u);
  EXPECT_EQ(match->targetGroup->targets[0].target.get(), &match->player->transform());
  EXPECT_EQ(match->targetGroup->targets[1].target.get(), &match->enemy->transform());
  EXPECT_TRUE(match->dots->Get<TankAim_2>()->target);

  // The weapon panel holds one entry per weapon, and the player carries the first.
  WeaponManager* weapons = match->weaponManager.get();
  ASSERT_NE(weapons, nullptr);
  ASSERT_FALSE(weapons->weapons.empty());
  EXPECT_EQ(weapons->weaponPanel->transform().children().size(), weapons->weapons.size());
  EXPECT_EQ(UIManager::instance->playerWeaponIcon->sprite.get(), weapons->weapons.front()->icon.get());

  // The weapon button opens the panel; an entry arms the player's tank and closes it.
  Button* open = nullptr;
  for (Button* b : run.scene().FindAll<Button>())
    if (b->object().name == "Weapon Button") open = b;
  ASSERT_NE(open, nullptr);
  ASSERT_NE(weapons->weaponPanel->transform().parent(), nullptr);
  SceneObject& panel = weapons->weaponPanel->transform().parent()->object();  // the entries' panel
  open->Press();
  run.Frames(2);
  EXPECT_TRUE(panel.activeInTree());
  Transform* entry = weapons->weaponPanel->transform().children().back();
  ASSERT_NE(entry->object().Get<Button>(), nullptr);
  entry->object().Get<Button>()->Press();
  run.Frames(2);
  EXPECT_FALSE(panel.activeInTree());
  EXPECT_EQ(weapons->playerWeapon.get(), weapons->weapons.back().get());
  EXPECT_EQ(UIManager::instance->playerWeaponIcon->sprite.get(), weapons->weapons.back()->icon.get());

  // A full drag reaches the other tank with every weapon: the launch speed is the weapon's
  // speed squared, and the longest drag-free shot goes v^2 / g.
  const float apart = std::fabs(match->enemySpawnPoint->position().x - match->playerSpawnPoint->position().x);
  for (const auto& weapon : weapons->weapons) {
    const float launch = weapon->speed * weapon->speed;
    EXPECT_GT(launch * launch / std::fabs(Physics::gravity().y), apart * 1.3f) << weapon->rocketName;
  }

  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << Problems(log);
}

INSTANTIATE_TEST_SUITE_P(Levels, BattleLevel, ::testing::Values("Desert", "Hills", "Snow"));

}  // namespace

TEST_P(BattleLevel, TheGroundIsBakedAndTracedBeforeTheFirstPhysicsStep) {
  GameRun run;
  ASSERT_TRUE(run.engine().LoadScene(GetParam()));
  run.Frames(1);
  // After the very first frame the ground shows its baked picture and stands on an outline
  // traced from it (not a placeholder), on the "Ground" tag and layer.
  SceneObject* ground = run.scene().Find("Ground");
  ASSERT_NE(ground, nullptr);
  const auto* renderer = ground->Get<SpriteRenderer>();
  ASSERT_TRUE(renderer && renderer->sprite);
  EXPECT_EQ(ground->layer, Layers::Find("Ground"));
  const auto* outline = ground->Get<PolygonCollider>();
  ASSERT_NE(outline, nullptr);
  EXPECT_GT(outline->totalPointCount(), 20);
  const RayHit hit = Physics::CastRay({0, 30}, {0, -1}, 60, Layers::Mask({"Ground"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, outline);
}

// A battle in either match mode; the mode is put back to the default afterwards.
class BattleHudPause : public ::testing::TestWithParam<std::tuple<const char*, MatchMode>> {
 protected:
  void SetUp() override { MatchModes::Set(std::get<1>(GetParam())); }
  void TearDown() override { MatchModes::Set(MatchMode::VersusComputer); }
};

// Phones have no Escape key: the HUD's own pause button, clear of the health panels and the
// level's title on every screen shape, opens the pause panel with a tap.
TEST_P(BattleHudPause, ThePauseButtonStaysClearOfTheTopPanelsAndATapPauses) {
  GameRun run;
  LogCapture log;
  ASSERT_TRUE(run.engine().LoadScene(std::get<0>(GetParam())));
  run.Frames(static_cast<int>((GameManager::kStartDelay + 0.25f) * 60));
  SceneObject* button = run.scene().Find("Pause Button");
  ASSERT_NE(button, nullptr);
  auto rectOf = [&](const char* name) {
    SceneObject* o = run.scene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->Get<RectPlacement>()->screenRect() : Rect{};
  };
  const int sizes[][2] = {{800, 600}, {1280, 720}, {1920, 1080}, {2340, 1080}};
  for (const auto& size : sizes) {
    run.engine().GetModule<RenderModule>()->SetSize(size[0], size[1]);
    run.Frames(2);
    const Rect r = rectOf("Pause Button");
    const std::string at = std::to_string(size[0]) + "x" + std::to_string(size[1]);
    EXPECT_TRUE(button->activeInTree()) << at;
    EXPECT_GE(r.x, 0) << at;
    EXPECT_GE(r.y, 0) << at;
    EXPECT_LE(r.xMax(), size[0]) << at;
    EXPECT_LE(r.yMax(), size[1]) << at;
    for (const char* other : {"Player Health", "Enemy Health", "Level Name", "Turn Banner"})
      EXPECT_FALSE(r.Overlaps(rectOf(other))) << other << " at " << at;
  }
  PausePanel* pause = run.scene().FindFirst<PausePanel>();
  ASSERT_NE(pause, nullptr);
  const Rect r = rectOf("Pause Button");
  InputInjector::Press(0, {r.x + r.width / 2, r.y + r.height / 2});
  run.Frames(1);
  InputInjector::Release(0);
  run.Frames(2);
  EXPECT_TRUE(pause->IsPaused());
  EXPECT_TRUE(pause->panel->activeSelf());
  pause->Resume();
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << Problems(log);
}

INSTANTIATE_TEST_SUITE_P(Levels, BattleHudPause,
                         ::testing::Combine(::testing::Values("Desert", "Hills", "Snow"),
                                            ::testing::Values(MatchMode::VersusComputer, MatchMode::TwoPlayers)),
                         [](const ::testing::TestParamInfo<BattleHudPause::ParamType>& info) {
                           return std::string(std::get<0>(info.param)) + MatchModes::Name(std::get<1>(info.param));
                         });

// Every menu and battle scene plays its music loop through the mixer's music group, which
// the music switch mutes (and only it: the sound switch leaves the music alone).
TEST(SceneMusic, MenusAndBattlesPlayTheirLoopThroughTheMusicGroupTheSwitchMutes) {
  GameRun run;
  for (const char* scene : {"MainMenu", "Victory", "Desert", "Hills", "Snow"}) {
    ASSERT_TRUE(run.engine().LoadScene(scene));
    run.Frames(10);
    SceneObject* music = run.scene().Find("Music");
    ASSERT_NE(music, nullptr) << scene;
    const AudioSource* source = music->Get<AudioSource>();
    ASSERT_NE(source, nullptr) << scene;
    EXPECT_TRUE(source->isPlaying()) << scene;
    EXPECT_TRUE(source->loop) << scene;
    EXPECT_EQ(source->mixerGroup, "Music") << scene;
    ASSERT_TRUE(source->clip) << scene;
    EXPECT_GT(source->clip->length(), 5.0f) << scene;
  }
  ASSERT_TRUE(run.engine().LoadScene("MainMenu"));
  run.Frames(10);
  AudioModule* audio = AudioModule::Current();
  ASSERT_NE(audio, nullptr);
  const auto group = audio->FindGroup("Music");
  ASSERT_TRUE(group);
  UISettings* musicSwitch = nullptr;
  for (UISettings* s : run.scene().FindAll<UISettings>())
    if (s->settingName == "Music") musicSwitch = s;
  ASSERT_NE(musicSwitch, nullptr);
  EXPECT_NEAR(audio->device().Mixer().EffectiveGain(*group), 1.0f, 1e-4f);
  musicSwitch->SetSettings();
  EXPECT_LT(audio->device().Mixer().EffectiveGain(*group), 1e-3f) << "the music switch mutes the music";
  musicSwitch->SetSettings();
  EXPECT_NEAR(audio->device().Mixer().EffectiveGain(*group), 1.0f, 1e-4f);
}

// The showcase's control panels show what is chosen: the tool and the layer in use are gold
// with dark lettering, the others keep their colours.
TEST(ShowcasePanels, TheChosenToolAndLayerAreMarked) {
  GameRun run;
  ASSERT_TRUE(run.engine().LoadScene("Showcase"));
  run.Frames(2);
  DemoSelection* selection = run.scene().FindFirst<DemoSelection>();
  ASSERT_NE(selection, nullptr);
  selection->SetScene(6);  // the satellites: two tools and three layer choices
  run.Frames(2);
  auto colorOf = [&](const char* name) {
    for (Button* b : run.scene().FindAll<Button>())
      if (b->object().name == name) return b->Get<Image>()->color;
    ADD_FAILURE() << "no button " << name;
    return Color{};
  };
  EXPECT_EQ(colorOf("Layer All"), DemoSelection::kChosenColor) << "all layers at first";
  EXPECT_NE(colorOf("Layer 2"), DemoSelection::kChosenColor);
  const Color layer2 = colorOf("Layer 2");
  selection->SetLayer(2);
  EXPECT_EQ(colorOf("Layer 2"), DemoSelection::kChosenColor);
  EXPECT_NE(colorOf("Layer All"), DemoSelection::kChosenColor);
  selection->SetLayer(3);
  EXPECT_EQ(colorOf("Layer 2"), layer2) << "back to its own colour";
  int chosenTools = 0;
  for (Button* b : run.scene().FindAll<Button>())
    if (b->object().name.rfind("Tool ", 0) == 0 && b->Get<Image>()->color == DemoSelection::kChosenColor) ++chosenTools;
  EXPECT_EQ(chosenTools, 1) << "one tool is marked";
}

// The panels a player opens (the tank choice, the shop, the purchase prompt, the gift, the
// pause and lost panels) fit every phone shape too: the layout check finds nothing on them.
TEST(PanelLayouts, EveryPanelFitsEveryPhoneShape) {
  GameRun run;
  const int sizes[][2] = {{800, 600}, {1280, 720}, {2340, 1080}, {2400, 1080}, {2560, 1080}};
  auto check = [&](const std::string& what, int w, int h) {
    run.engine().GetModule<RenderModule>()->SetSize(w, h);
    run.Frames(3);
    for (const auto& f : LayoutCheck::CheckScene(run.scene(), {float(w), float(h)}))
      ADD_FAILURE() << what << " at " << w << "x" << h << ": " << LayoutCheck::ProblemName(f.problem) << " "
                    << f.element << (f.other.empty() ? "" : " and " + f.other);
  };
  ASSERT_TRUE(run.engine().LoadScene("MainMenu"));
  run.Frames(5);
  if (SceneObject* tutorial = run.scene().Find("Tutorial")) tutorial->SetActive(false);
  ASSERT_TRUE(UIMenu::instance);
  for (const auto& size : sizes) {
    UIMenu::instance->TankChoose();
    check("tank choice", size[0], size[1]);
    ASSERT_TRUE(PurchasePrompt::instance);
    for (UITankHolder* holder : run.scene().FindAll<UITankHolder>())
      if (!holder->IsOwned()) {
        PurchasePrompt::instance->Ask(*holder);
        break;
      }
    check("purchase prompt", size[0], size[1]);
    PurchasePrompt::instance->Cancel();
    UIMenu::instance->Shop();
    check("shop", size[0], size[1]);
    UIMenu::instance->MenuOptions();
    SceneObject* gift = nullptr;  // the popup holding the gift box (inactive until opened)
    for (GiftSystem* box : run.scene().FindAll<GiftSystem>(true))
      for (Transform* t = &box->transform(); t && !gift; t = t->parent())
        if (t->object().name == "Gift Popup") gift = &t->object();
    ASSERT_NE(gift, nullptr);
    gift->SetActive(true);
    check("gift popup", size[0], size[1]);
    gift->SetActive(false);
  }
  ASSERT_TRUE(run.engine().LoadScene("Desert"));
  run.Frames(static_cast<int>((GameManager::kStartDelay + 0.25f) * 60));
  PausePanel* pause = run.scene().FindFirst<PausePanel>();
  ASSERT_NE(pause, nullptr);
  for (const auto& size : sizes) {
    pause->Pause();
    check("pause panel", size[0], size[1]);
    pause->Resume();
    UIManager::instance->lostPanel->SetActive(true);
    check("lost panel", size[0], size[1]);
    UIManager::instance->lostPanel->SetActive(false);
  }
}

// Each sub-scene's information panel, open as the sub-scene comes up, leaves its objects in
// view at every phone shape: once the camera has arrived, no part of the sub-scene's own
// content lies under the panel, then or a second later (satellites and wheels move). An
// object with a traced outline is judged by the outline (points along its edges), any other
// by its collider's box or else its picture's box.
TEST(ShowcasePanels, TheOpenInformationLeavesEverySubSceneObjectInView) {
  GameRun run;
  const int sizes[][2] = {{800, 600}, {1280, 720}, {2340, 1080}, {2400, 1080}, {2560, 1080}};
  ASSERT_TRUE(run.engine().LoadScene("Showcase"));
  run.Frames(2);
  DemoSelection* selection = run.scene().FindFirst<DemoSelection>();
  ASSERT_NE(selection, nullptr);
  const Camera* camera = Camera::Primary();
  ASSERT_NE(camera, nullptr);
  // How far (pixels, each way) the object reaches into the panel; none when apart.
  const auto reach = [&](const SpriteRenderer& r, const Rect& panel) {
    const SceneObject& o = r.object();
    Vec2 into{0, 0};
    const auto take = [&](Vec2 screen) {
      if (!panel.Contains(screen)) return;
      into.x = std::max(into.x, std::min(screen.x - panel.x, panel.xMax() - screen.x));
      into.y = std::max(into.y, std::min(screen.y - panel.y, panel.yMax() - screen.y));
    };
    const auto* outline = o.Get<PolygonCollider>();
    if (outline && outline->IsLive() && outline->pathCount() > 0) {
      for (const auto& path : outline->paths())
        for (size_t i = 0; i < path.size(); ++i) {
          const Vec3 a = camera->WorldToScreen(o.transform().PointToWorld(Vec3(path[i] + outline->offset)));
          const Vec3 b = camera->WorldToScreen(o.transform().PointToWorld(Vec3(path[(i + 1) % path.size()] + outline->offset)));
          const int steps = 1 + static_cast<int>(Vec2::Distance(a.xy(), b.xy()) / 4);
          for (int k = 0; k < steps; ++k) take(Vec2::Lerp(a.xy(), b.xy(), float(k) / steps));
        }
      return into;
    }
    const Collider* box = o.Get<Collider>();
    const Bounds b = box && box->IsLive() ? box->bounds() : r.bounds();
    const Vec3 lo = camera->WorldToScreen(b.min()), hi = camera->WorldToScreen(b.max());
    const Rect seen{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
    if (panel.Overlaps(seen))
      into = {std::min(panel.xMax() - seen.x, seen.xMax() - panel.x), std::min(panel.yMax() - seen.y, seen.yMax() - panel.y)};
    return into;
  };
  for (const auto& size : sizes) {
    run.engine().GetModule<RenderModule>()->SetSize(size[0], size[1]);
    for (int id = 1; id < int(selection->scenes.size()); ++id) {
      selection->SetScene(id);
      const DemoScene& sub = selection->scenes[size_t(id)];
      ASSERT_TRUE(sub.center && sub.information) << id;
      for (int look = 0; look < 2; ++look) {
        run.Frames(look == 0 ? 200 : 60);  // the camera arrives in at most ~150 frames
        ASSERT_TRUE(sub.information->activeInTree()) << sub.center->object().name;
        const Rect panel = sub.information->Get<RectPlacement>()->screenRect();
        // A satellite is judged along the whole circle it travels.
        std::vector<const SpriteRenderer*> circling;
        for (DemoSatelites* orbit : sub.center->object().GetAllInChildren<DemoSatelites>()) {
          const Vec2 centre = orbit->transform().position().xy();
          for (SpriteRenderer* r : orbit->object().GetAllInChildren<SpriteRenderer>()) {
            if (!r->HasBounds()) continue;
            circling.push_back(r);
            const Vec2 at = r->transform().position().xy();
            const float radius = Vec2::Distance(at, centre), half = std::max(r->bounds().size().x, r->bounds().size().y) / 2;
            for (int step = 0; step < 72; ++step) {
              const float a = step * 5 * kDeg2Rad;
              const Vec2 p = centre + Vec2{std::cos(a), std::sin(a)} * radius;
              for (Vec2 corner : {Vec2{-half, -half}, Vec2{half, -half}, Vec2{half, half}, Vec2{-half, half}})
                EXPECT_FALSE(panel.Contains(camera->WorldToScreen(Vec3(p + corner)).xy()))
                    << sub.center->object().name << "/" << r->object().name << " passes under the panel at " << size[0]
                    << "x" << size[1] << " (" << step * 5 << " degrees round)";
            }
          }
        }
        for (SpriteRenderer* r : sub.center->object().GetAllInChildren<SpriteRenderer>()) {
          if (!r->IsLive() || !r->HasBounds()) continue;
          if (std::find(circling.begin(), circling.end(), r) != circling.end()) continue;
          const Vec2 into = reach(*r, panel);
          EXPECT_TRUE(into.x <= 0 || into.y <= 0)
              << sub.center->object().name << "/" << r->object().name << " under the panel at " << size[0] << "x"
              << size[1] << (look ? ", a second later" : "") << ", " << into.x << " x " << into.y << " px into it";
        }
      }
      selection->SetScene(0);
      run.Frames(2);
    }
  }
}

// A sub-scene's information panel closes at the first press on the scene itself, so it does
// not keep covering the objects; a press on a panel leaves it open.
TEST(ShowcasePanels, ThePressThatStartsPlayingClosesTheInformation) {
  GameRun run;
  ASSERT_TRUE(run.engine().LoadScene("Showcase"));
  run.engine().GetModule<RenderModule>()->SetSize(1280, 720);
  run.Frames(2);
  DemoSelection* selection = run.scene().FindFirst<DemoSelection>();
  ASSERT_NE(selection, nullptr);
  selection->SetScene(1);
  run.Frames(2);
  SceneObject* info = selection->scenes[1].information.get();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->activeSelf());
  const Rect panel = info->Get<RectPlacement>()->screenRect();
  InputInjector::MouseButtonDown(0, panel.center());
  run.Frames(1);
  InputInjector::MouseButtonUp(0, panel.center());
  run.Frames(1);
  EXPECT_TRUE(info->activeSelf()) << "a press on the panel itself";
  InputInjector::MouseButtonDown(0, {640, 360});
  run.Frames(1);
  InputInjector::MouseButtonUp(0, {640, 360});
  run.Frames(1);
  EXPECT_FALSE(info->activeSelf());
  selection->OpenInfo(1);
  EXPECT_TRUE(info->activeSelf()) << "Info opens it again";
}

// The aim area's hint moves out of the way of a tank that stands where it is: the enemy's tank
// is put under the hint's middle again and again (as if it drove there), and after each frame
// the hint no longer covers it.
TEST(BattleHud, TheAimHintStaysOffTheTanks) {
  GameRun run;
  ASSERT_TRUE(run.engine().LoadScene("Desert"));
  run.engine().GetModule<RenderModule>()->SetSize(1280, 720);
  run.Frames(static_cast<int>((GameManager::kStartDelay + 0.25f) * 60));
  SceneObject* hint = run.scene().Find("Aim Hint");
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(hint->activeInTree());
  const Camera* camera = Camera::Primary();
  ASSERT_NE(camera, nullptr);
  Transform& enemy = GameManager::instance->enemy->transform();
  GameManager::instance->enemy->Get<TankController>()->SetEnabled(false);  // no ground glue: it stays put
  for (int frame = 0; frame < 20; ++frame) {
    const Rect at = hint->Get<RectPlacement>()->screenRect();
    const Vec3 w = camera->ScreenToWorld({at.center().x, at.y + 4, 0});
    enemy.SetPosition({w.x, w.y, enemy.position().z});
    run.Frames(1);
    const Vec3 p = enemy.position();
    const Vec3 a = camera->WorldToScreen({p.x - 0.8f, p.y, p.z}), b = camera->WorldToScreen({p.x + 0.8f, p.y + 1.0f, p.z});
    const Rect tank{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    EXPECT_FALSE(hint->Get<RectPlacement>()->screenRect().Overlaps(tank)) << "frame " << frame;
  }
}

// In a two-player match the fuel gauge belongs to the side whose turn it is: under player 1's
// panel in player 1's turn, under player 2's (left of the pause button) in player 2's.
TEST(TwoPlayerHud, TheFuelGaugeStandsUnderThePanelOfThePlayerWhoseTurnItIs) {
  MatchModes::Set(MatchMode::TwoPlayers);
  GameRun run;
  ASSERT_TRUE(run.engine().LoadScene("Hills"));
  run.engine().GetModule<RenderModule>()->SetSize(1280, 720);
  run.Frames(static_cast<int>((GameManager::kStartDelay + 0.25f) * 60));
  auto rectOf = [&](const char* name) {
    SceneObject* o = run.scene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->Get<RectPlacement>()->screenRect() : Rect{};
  };
  auto underPanel = [&](const char* panel) {
    const Rect gauge = rectOf("Fuel Gauge"), above = rectOf(panel);
    return gauge.x >= above.x && gauge.xMax() <= above.xMax() && gauge.yMax() <= above.y;
  };
  ASSERT_EQ(GameManager::instance->gameState, GameManager::State::Player);
  EXPECT_TRUE(underPanel("Player Health"));
  GameManager::instance->ToEnemy();
  run.Frames(2);
  EXPECT_TRUE(underPanel("Enemy Health"));
  EXPECT_FALSE(rectOf("Fuel Gauge").Overlaps(rectOf("Pause Button")));
  GameManager::instance->ToPlayer();
  run.Frames(2);
  EXPECT_TRUE(underPanel("Player Health"));
  MatchModes::Set(MatchMode::VersusComputer);
}

TEST(HillsLevel, ATankWhoseGroundIsDugAwayToTheBottomFallsOutOfTheBattlefieldAndLoses) {
  GameRun run;
  ASSERT_TRUE(run.engine().LoadScene("Hills"));
  run.Frames(static_cast<int>((GameManager::kStartDelay + 0.25f) * 60));
  SceneObject* tank = run.scene().Find("Player");
  ASSERT_NE(tank, nullptr);
  const Vec3 at = tank->transform().position();
  // A shaft through every piece of ground, from above the tank to below the battlefield.
  auto shaft = Polygon2D::New();
  for (Vec2 c : {Vec2{-1.6f, -60}, Vec2{1.6f, -60}, Vec2{1.6f, 1}, Vec2{-1.6f, 1}}) shaft->AddPoint(at.x + c.x, at.y + c.y);
  for (SceneObject* o : run.scene().FindAllWithTag("Ground"))
    if (auto* fracta = o->Get<Fracta>()) fracta->DestroyByPolygon(shaft);
  float lowest = at.y;
  bool fellSteadily = true;
  for (int frame = 0; frame < 240 && !GameManager::instance->gameOver; ++frame) {
    run.Frames(1);
    SceneObject* still = run.scene().Find("Player");
    if (!still) break;
    const float y = still->transform().position().y;
    if (y > lowest + 1e-4f) fellSteadily = false;
    lowest = std::min(lowest, y);
  }
  EXPECT_TRUE(fellSteadily) << "it never stops in the air or rises";
  EXPECT_LT(lowest, at.y - 10) << "it fell";
  EXPECT_TRUE(GameManager::instance->gameOver) << "out of the battlefield the tank is knocked out";
  run.Frames(60);
  EXPECT_EQ(run.scene().Find("Player"), nullptr) << "the knocked-out tank is gone";
}

TEST(HillsLevel, AFloatingRockCutFromItsHookFallsOutOfTheBattlefield) {
  GameRun run;
  ASSERT_TRUE(run.engine().LoadScene("Hills"));
  run.Frames(2);
  SceneObject* rock = run.scene().Find("Floating Rock West");
  ASSERT_NE(rock, nullptr);
  auto* fracta = rock->Get<Fracta>();
  ASSERT_NE(fracta, nullptr);
  // A band across the rock's top, below its hook: the rock is cut free of it.
  const Vec3 at = rock->transform().position();
  auto band = Polygon2D::New();
  for (Vec2 c : {Vec2{-3, 0.15f}, Vec2{3, 0.15f}, Vec2{3, 0.45f}, Vec2{-3, 0.45f}}) band->AddPoint(at.x + c.x, at.y + c.y);
  fracta->DestroyByPolygon(band);
  run.Frames(3);
  int falling = 0;
  for (Body2D* b : run.scene().FindAll<Body2D>())
    if (b->object().name.rfind("Floating Rock West", 0) == 0) ++falling;
  EXPECT_GE(falling, 1) << "the part below the cut has come loose";
  run.Frames(400);
  for (SceneObject* o : run.scene().FindAllWithTag("Ground"))
    if (o->Get<Body2D>()) {
      EXPECT_GT(o->transform().position().y, -25) << o->name << " is still falling";
    }
}
