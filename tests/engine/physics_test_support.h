#pragma once
// An engine with the physics module installed, stepped one fixed step per frame, and a
// component that records the contact notices its object receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"

namespace engine::physics_test {

class NoticeRecorder : public Behaviour {
  ENGINE_TYPE(NoticeRecorder, Behaviour)

 public:
  struct Entry {
    std::string what;    // "collision enter", "collision exit", "trigger enter", "trigger exit"
    std::string other;   // the other collider's object
    Collision collision; // for collision notices
  };
  std::vector<Entry> entries;
  // Like a rocket: the object destroys itself at its first collision.
  bool destroyOnCollision = false;

  void OnContactBegin(const Collision& c) override;
  void OnContactEnd(const Collision& c) override { entries.push_back({"collision exit", Name(c.collider), c}); }
  void OnOverlapBegin(Collider& other) override { entries.push_back({"trigger enter", Name(&other), {}}); }
  void OnOverlapEnd(Collider& other) override { entries.push_back({"trigger exit", Name(&other), {}}); }

  int Count(const std::string& what, const std::string& other = "") const;
  const Entry* First(const std::string& what) const;

 private:
  static std::string Name(const Collider* c);
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new object in the scene at `position`, turned by `degrees` about z.
  SceneObject* Make(const std::string& name, Vec2 position, float degrees = 0, Vec3 scale = {1, 1, 1},
                    Transform* parent = nullptr);
  // A dynamic body with a circle of `radius`.
  Body2D* Ball(const std::string& name, Vec2 position, float radius = 0.25f);
  // A static box collider without a body.
  BoxCollider* StaticBox(const std::string& name, Vec2 center, Vec2 size);
  void Run(int frames);
  int FixtureCount() const;  // fixtures in the Box2D world
  int BodyCount() const;

  std::unique_ptr<Engine> engine_;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine::physics_test
