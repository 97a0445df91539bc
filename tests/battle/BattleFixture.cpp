/*
 * Gives a battle test a new engine over replaced global state. SetUp swaps the asset root, store
 * and advertising backend and empties the singleton slots before it builds the engine. TearDown
 * destroys the engine first, while the assets, backend and store it ran with are still in place.
 */
#include "BattleFixture.h"

#include "battle/GameManager.h"
#include "progression/SoundManager.h"
#include "battle/UIManager.h"
#include "engine/audio/AudioModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "progression/LevelLoader.h"
#include "progression/TanksManager.h"
#include "progression/WeaponManager.h"

using namespace engine;

void BattleTest::SetUp() {
  oldRoot_ = Assets::Root();
  Assets::SetRoot(std::string(CRATERED_SOURCE_DIR) + "/tests/battle/fixtures");
  Store::SetCurrent(KeyValueStore::InMemory());
  auto backend = std::make_unique<ScriptedAdBackend>();
  // Taken before the move empties the pointer; ads_ only observes the backend and must not delete
  // it.
  ads_ = backend.get();
  AdService::SetBackend(std::move(backend));
  GameManager::instance = nullptr;
  UIManager::instance = nullptr;
  SoundManager::instance = nullptr;
  TanksManager::instance = nullptr;
  WeaponManager::instance = nullptr;
  LevelLoader::instance = nullptr;

  EngineOptions options;
  options.frameTime = kFrame;
  engine_ = std::make_unique<Engine>(options);
  engine_->AddModule(std::make_unique<PhysicsWorld>());
  engine_->AddModule(std::make_unique<AudioModule>(true));
}

void BattleTest::TearDown() {
  engine_.reset();
  Assets::Clear();
  Assets::SetRoot(oldRoot_);
  AdService::Reset();
  Store::SetCurrent(nullptr);
}

void BattleTest::RunFor(float seconds) {
  // Adding 0.5 rounds to the nearest frame: 1.96 s gives 98 frames even when the division lands
  // just below 98.
  for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) Frame();
}

Ref<SceneObject> BattleTest::Template(const std::string& path) {
  Ref<SceneObject> t = Assets::LoadTemplate(path);
  EXPECT_TRUE(t.get()) << path;
  return t;
}

SceneObject* BattleTest::MakePrimaryCamera(float x, float y, float size) {
  SceneObject* o = CreateObject("Camera");
  o->transform().SetPosition({x, y, -10});
  auto* camera = o->Add<Camera>();
  camera->primary = true;
  camera->halfHeight = size;
  return o;
}
