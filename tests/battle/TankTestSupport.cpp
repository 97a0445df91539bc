/*
 * Keeps the tests apart and builds the objects they act on. SetUp empties the camera, shaker and
 * ground slots and the creation counts, and TearDown empties the slots again together with the
 * GameManager one. Between the two, a test calls Match, GroundBox and SpawnTank, which create
 * objects in the fixture's scene and hand back plain pointers to them. The counts sit in one
 * static map shared by every SpawnCounter.
 */
#include "TankTestSupport.h"

#include "battle/CameraController.h"
#include "battle/Ground.h"
#include "battle/ShakeCamera.h"
#include "battle/ShakerManager.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

using namespace engine;

std::map<std::string, int> SpawnCounter::created;

int SpawnCounter::Count(const std::string& kind) {
  auto it = created.find(kind);
  // A kind that was never created counts as 0, and asking for it adds no entry to the map.
  return it == created.end() ? 0 : it->second;
}

ENGINE_REGISTER(SpawnCounter) { r.Field("kind", &SpawnCounter::kind); }

ENGINE_REGISTER(HoleRecorder) { r.Method("DestroyByCollider", &HoleRecorder::DestroyByCollider); }

namespace {
void ClearSlots() {
  CameraController::instance = nullptr;
  ShakerManager::instance = nullptr;
  Ground::instance = nullptr;
  ShakeCamera::instance = nullptr;
}
}  // namespace

void TankTest::SetUp() {
  BattleTest::SetUp();
  ClearSlots();
  SpawnCounter::created.clear();
}

void TankTest::TearDown() {
  ClearSlots();
  GameManager::instance = nullptr;
  BattleTest::TearDown();
}

GameManager* TankTest::Match(GameManager::State state, int leftBound, int rightBound, bool live) {
  SceneObject* o = CreateObject("Match");
  o->SetActive(false);
  auto* match = o->Add<GameManager>();
  match->leftBound = leftBound;
  match->rightBound = rightBound;
  if (live) {
    // Its start finds no tank catalogue (an error, expected here) and schedules the first turn.
    LogCapture quiet;
    o->SetActive(true);
    Frame();
    match->CancelCall("ToPlayer");
  }
  // Set after the live frame, so the caller's state replaces whatever the start step left.
  match->gameState = state;
  GameManager::instance = Ref<GameManager>(match);
  return match;
}

BoxCollider* TankTest::GroundBox(Vec2 top, float width, float degrees) {
  SceneObject* o = CreateObject("Ground");
  o->tag = "Ground";
  o->layer = Layers::Find("Ground");
  // The box hangs below `top`, turned about that point.
  const Quat turn = Quat::FromZDegrees(degrees);
  // The box is 2 high, so its center lies 1 below the top edge: with `top` at (0, 3) and no turn
  // it spans y 1 to 3.
  const Vec3 center = Vec3(top) + turn.Rotate({0, -1, 0});
  o->transform().SetPosition(center);
  o->transform().SetRotation(turn);
  auto* box = o->Add<BoxCollider>();
  box->size = {width, 2};
  box->Rebuild();
  return box;
}

SceneObject* TankTest::SpawnTank(Vec2 position) {
  Ref<SceneObject> tpl = Template("templates/TestTank.json");
  // A template that does not load gives null, which the caller has to check.
  if (!tpl.get()) return nullptr;
  return Spawn(*tpl, Vec3(position), Quat::Identity());
}
