/*
 * Gives each test a fresh engine with a physics world, fills its scene with simple objects and
 * keeps a log of the contact notices they receive. SetUp hands the world to the engine and keeps a
 * plain pointer to it, so the helpers work only between SetUp and TearDown. Run advances the
 * frames in which notices arrive; Count and First then search the entries in order of arrival.
 */
#include "physics_test_support.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

namespace engine::physics_test {

ENGINE_REGISTER(NoticeRecorder) {}

std::string NoticeRecorder::Name(const Collider* c) { return c && c->HasOwner() ? c->object().name : "?"; }

void NoticeRecorder::OnContactBegin(const Collision& c) {
  entries.push_back({"collision enter", Name(c.collider), c});
  // The notice is recorded first, so the entry exists before destruction is requested.
  if (destroyOnCollision) Destroy(&object());
}

// An empty `other` matches any object.
int NoticeRecorder::Count(const std::string& what, const std::string& other) const {
  int n = 0;
  for (const Entry& e : entries)
    if (e.what == what && (other.empty() || e.other == other)) ++n;
  return n;
}

// The result points into the entries vector, so a later notice may invalidate it; null means no
// match.
const NoticeRecorder::Entry* NoticeRecorder::First(const std::string& what) const {
  for (const Entry& e : entries)
    if (e.what == what) return &e;
  return nullptr;
}

void PhysicsTest::SetUp() {
  EngineOptions options;
  options.frameTime = 0.02f;  // one fixed step per frame
  engine_ = std::make_unique<Engine>(options);
  world_ = engine_->AddModule(std::make_unique<PhysicsWorld>());
}

void PhysicsTest::TearDown() { engine_.reset(); }

SceneObject* PhysicsTest::Make(const std::string& name, Vec2 position, float degrees, Vec3 scale, Transform* parent) {
  SceneObject* o = CreateObject(name, parent);
  o->transform().SetPosition({position, 0});
  o->transform().SetRotation(Quat::FromZDegrees(degrees));
  o->transform().SetLocalScale(scale);
  return o;
}

Body2D* PhysicsTest::Ball(const std::string& name, Vec2 position, float radius) {
  SceneObject* o = Make(name, position);
  auto* body = o->Add<Body2D>();
  o->Add<CircleCollider>()->radius = radius;
  // The rebuild has to follow the new radius, so that the shape is made from it.
  o->Get<CircleCollider>()->Rebuild();
  return body;
}

BoxCollider* PhysicsTest::StaticBox(const std::string& name, Vec2 center, Vec2 size) {
  SceneObject* o = Make(name, center);
  auto* box = o->Add<BoxCollider>();
  box->size = size;
  box->Rebuild();
  return box;
}

void PhysicsTest::Run(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Frame();
}

int PhysicsTest::FixtureCount() const {
  int n = 0;
  for (const b2Body* b = world_->box2d().GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

int PhysicsTest::BodyCount() const { return world_->box2d().GetBodyCount(); }

}  // namespace engine::physics_test
