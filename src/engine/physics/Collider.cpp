/*
 * Keeps a collider's Box2D fixtures in step with its fields, layer and transform. Enabling hands
 * the collider to the physics world. BuildFixtures then maps the shape into the frame of the
 * carrying body, lets the derived class add its shapes, and records what they were built from.
 * Before a step, BeforeStep compares those records with the present state and picks the cheapest
 * answer: nothing, new filters, a moved static body, or a rebuild. Rebuilds go through the world's
 * contact tracker, so that a touching pair need not end and begin again.
 */
#include "engine/physics/Collider.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Box2DConversions.h"
#include "engine/physics/ColliderOverlap.h"
#include "engine/physics/FixtureBuilder.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Box2D's filter bits hold layers 0..15; the layer contact filter decides for all 32.
b2Filter FilterFor(int layer, const LayerCollisionMatrix& layers) {
  b2Filter filter;
  // Layer 3 gives the bit 0x0008; layer 20 gives no category bit at all.
  filter.categoryBits = layer >= 0 && layer < 16 ? uint16(1u << layer) : uint16(0);
  filter.maskBits = uint16(layers.MaskOf(layer) & 0xFFFFu);
  return filter;
}

}  // namespace

ENGINE_REGISTER(Collider) {
  r.Field("isTrigger", &Collider::isTrigger);
  r.Field("offset", &Collider::offset);
  r.Field("density", &Collider::density);
  r.Field("friction", &Collider::friction);
  r.Field("bounciness", &Collider::bounciness);
}

Collider::~Collider() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::CurrentOrWarn()) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

std::string Collider::Describe() const {
  return fmt::format("{} on \"{}\"", Type().name, HasOwner() ? object().name : std::string("?"));
}

// An attached body that is not in the world gives null here, with no fallback to ownBody_, so
// callers test the result.
b2Body* Collider::targetBody() const { return attachedBody_ ? attachedBody_->body_ : ownBody_; }

Affine2D Collider::ComputeToBody(Vec2* ownPosition, float* ownAngle) const {
  const Affine2D world = Affine2D::FromMatrix(transform().localToWorldMatrix());
  Vec2 framePosition = world.t;
  float frameAngle = transform().rotation().ZDegrees() * kDeg2Rad;
  if (attachedBody_) {
    attachedBody_->ReadTransformPose(framePosition, frameAngle);
  } else {
    if (!IsFinite(framePosition) || !std::isfinite(frameAngle)) {
      Log::Error("Physics: {}: the transform is not finite; the collider is placed at the origin", Describe());
      framePosition = {};
      frameAngle = 0;
    }
    if (ownPosition) *ownPosition = framePosition;
    if (ownAngle) *ownAngle = frameAngle;
  }
  // Read from the right: the offset is applied, then the object's full transform, then the body's
  // pose is undone. That pose has no scale, so scaling stays in the shapes. For a static collider
  // at (5, 0), unrotated with scale 2 and offset (1, 0), the shape's centre goes to (7, 0) in the
  // world and (2, 0) in the body's frame.
  return Affine2D::InverseRigid(framePosition, frameAngle) * world * Affine2D::Translation(offset);
}

void Collider::BuildFixtures(std::vector<b2Fixture*>* reusable) {
  b2Body* body = targetBody();
  if (!body || !world_) return;
  Vec2 ownPosition;
  float ownAngle = 0;
  const Affine2D toBody = ComputeToBody(&ownPosition, &ownAngle);
  // toBody is relative to this pose, so the two must change together.
  if (ownBody_) ownBody_->SetTransform(ToB2(ownPosition), ownAngle);

  b2FixtureDef def;
  // Negative, infinite and NaN values become 0 here, as they do for bounciness and density.
  def.friction = std::isfinite(friction) && friction > 0 ? friction : 0.0f;
  def.restitution = std::isfinite(bounciness) && bounciness > 0 ? bounciness : 0.0f;
  def.isSensor = isTrigger;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  def.filter = FilterFor(object().layer, world_->layerCollisions());

  const std::string what = Describe();
  FixtureBuilder builder(*body, def, toBody, fixtures_, what.c_str());
  if (reusable) builder.KeepFrom(*reusable);
  solidLoops_ = false;
  BuildShapes(builder);

  const float d = std::isfinite(density) && density > 0 ? density : 0.0f;
  // Box2D does not update a body's mass when a density changes, hence the RefreshMass that
  // follows.
  for (b2Fixture* f : fixtures_) f->SetDensity(d);
  if (attachedBody_) attachedBody_->RefreshMass();

  builtToBody_ = toBody;
  builtCommon_ = CurrentCommonFields();
  builtLayer_ = object().layer;
  RememberShapeFields();
  syncedStamp_ = transform().WorldStamp();
  world_->FindNewContacts();
}

void Collider::WakeTouchingBodies() {
  b2Body* body = targetBody();
  if (!body) return;
  // The body's contact list covers the fixtures of all its colliders, so contacts that do not
  // involve this one are passed over.
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
    if (ColliderOf(e->contact->GetFixtureA()) == this || ColliderOf(e->contact->GetFixtureB()) == this)
      e->other->SetAwake(true);
}

void Collider::DestroyFixtures(bool replacing) {
  if (fixtures_.empty()) return;
  b2Body* body = fixtures_.front()->GetBody();
  // Bodies resting on the old shape must not sleep on through its change.
  WakeTouchingBodies();
  // Box2D reports the end of a touching contact from inside DestroyFixture, so the tracker must be
  // told before the loop and released after it.
  if (replacing && world_) world_->tracker().BeginReplacing(*this);
  // Without density each removal's mass update has nothing to add up.
  for (b2Fixture* f : fixtures_) f->SetDensity(0);
  for (b2Fixture* f : fixtures_) body->DestroyFixture(f);
  if (replacing && world_) world_->tracker().EndReplacing();
  fixtures_.clear();
  solidLoops_ = false;
  if (attachedBody_) attachedBody_->RefreshMass();
}

void Collider::Rebuild() {
  if (!world_) return;
  if (!targetBody()) {
    world_->FlushPendingAttachments();  // attaching builds the fixtures
    return;
  }
  // With the same fixture settings, a shape that comes out the same keeps its fixture: a
  // retraced outline whose loops changed in one place rebuilds only the loops that did.
  if (!fixtures_.empty() && fixtures_.front()->GetBody() == targetBody() &&
      CurrentCommonFields().Same(builtCommon_) && object().layer == builtLayer_) {
    // After the build, `previous` holds only fixtures that found no matching shape.
    // DestroyFixtures works on fixtures_ and clears solidLoops_, so the leftovers are swapped in
    // for it while the new list and flag are set aside, then put back. With one of three loops
    // changed, two fixtures stay and one is destroyed.
    std::vector<b2Fixture*> previous;
    previous.swap(fixtures_);
    BuildFixtures(&previous);
    if (!previous.empty()) {
      const bool solid = solidLoops_;
      std::swap(previous, fixtures_);
      DestroyFixtures(true);  // those left over
      fixtures_ = std::move(previous);
      solidLoops_ = solid;
    }
    return;
  }
  DestroyFixtures(true);
  BuildFixtures();
}

void Collider::UpdateFilters() {
  builtLayer_ = object().layer;
  const b2Filter filter = FilterFor(builtLayer_, world_->layerCollisions());
  for (b2Fixture* f : fixtures_) f->SetFilterData(filter);
}

void Collider::BeforeStep() {
  if (!targetBody()) return;
  if (!CurrentCommonFields().Same(builtCommon_) || ShapeFieldsChanged()) {
    Rebuild();
    return;
  }
  if (object().layer != builtLayer_) UpdateFilters();
  const uint64_t stamp = transform().WorldStamp();
  if (stamp == syncedStamp_) return;
  syncedStamp_ = stamp;
  Vec2 ownPosition;
  float ownAngle = 0;
  const Affine2D toBody = ComputeToBody(&ownPosition, &ownAngle);
  // An object that moves along with its body gets a new stamp but the same map, so its fixtures
  // stay.
  if (!toBody.NearlyEquals(builtToBody_)) {
    Rebuild();  // scaled, or moved relative to its body
    return;
  }
  if (ownBody_) ownBody_->SetTransform(ToB2(ownPosition), ownAngle);
}

// Destroys nothing in Box2D. With world_ null, a later OnDisable or destructor has nothing to
// remove.
void Collider::DropWorld() {
  world_ = nullptr;
  attachedBody_ = nullptr;
  ownBody_ = nullptr;
  fixtures_.clear();
  solidLoops_ = false;
}

Bounds Collider::bounds() const {
  b2AABB box;
  if (ColliderBox(*this, box))
    return Bounds::FromMinMax({box.lowerBound.x, box.lowerBound.y, 0}, {box.upperBound.x, box.upperBound.y, 0});
  const Vec3 p = HasOwner() ? transform().position() : Vec3{};
  return {{p.x, p.y, 0}, {}};
}

bool Collider::OverlapPoint(Vec2 worldPoint) const {
  const b2Vec2 p = ToB2(worldPoint);
  // Box2D's chain and edge shapes contain no point, so outline loops never count as a hit here.
  for (const b2Fixture* f : fixtures_)
    if (f->TestPoint(p)) return true;
  return false;
}

}  // namespace engine
