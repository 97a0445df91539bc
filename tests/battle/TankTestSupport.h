#pragma once
// Shared set-up of the tank, shot and camera tests: the battle fixture plus a match whose
// turn state the test sets, flat "Ground" terrain, tank and shot templates from the
// fixtures folder, and components that count what was created or asked of them.
#include <map>
#include <string>

#include "BattleFixture.h"
#include "battle/GameManager.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Joystick.h"

class TankController;

// Counts creations per `kind` (set in the templates: "explosion", "misc", "particles").
class SpawnCounter : public engine::Behaviour {
  ENGINE_TYPE(SpawnCounter, engine::Behaviour)

 public:
  std::string kind;
  static std::map<std::string, int> created;
  static int Count(const std::string& kind);
  void OnCreate() override { ++created[kind]; }
};

// Answers erase requests like a destructible object, remembering what it was asked.
class HoleRecorder : public engine::Behaviour {
  ENGINE_TYPE(HoleRecorder, engine::Behaviour)

 public:
  int requests = 0;
  engine::Ref<engine::Collider> lastShape;
  void DestroyByCollider(engine::Ref<engine::Collider> shape) {
    ++requests;
    lastShape = shape;
  }
};

// An aim joystick held at a chosen direction.
class HeldJoystick : public engine::FloatingJoystick {
 public:
  void Hold(engine::Vec2 direction) {
    input_ = direction;
    held_ = direction != engine::Vec2{};
  }
};

class TankTest : public BattleTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A match that spawns nothing and never starts a turn on its own; the test chooses the
  // state and bounds. Its object stays inactive unless `live` (then its delayed calls run:
  // call it first, it runs a frame).
  GameManager* Match(GameManager::State state = GameManager::State::Player, int leftBound = -50,
                     int rightBound = 50, bool live = false);
  // A static box tagged "Ground" on the Ground layer whose top edge runs through `top`.
  engine::BoxCollider* GroundBox(engine::Vec2 top, float width = 100, float degrees = 0);
  // A copy of the test tank (record fuel 7, weapon speed 16) standing at `position`.
  engine::SceneObject* SpawnTank(engine::Vec2 position);
  // The y at which a level tank rests on ground whose top is at `groundY`.
  static float RestingY(float groundY) { return groundY + 0.1f; }
};
