/*
 * Keeps three things in agreement: the component's fields, its transform and a Box2D body. Setters
 * store the field and push it to the body at once if there is one; values written straight into
 * the fields are found in BeforeStep by comparing them with the last applied copies. BeforeStep
 * carries settings, velocities, transform changes and queued moves into Box2D, and AfterStep
 * brings the pose and velocities back, so the two must bracket the world's step in that order.
 * While body_ is null the fields hold the state that CreateBody will start from.
 */
#include "engine/physics/Body2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DConversions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PolygonShapes.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// A value outside the enum, as bad data may hold, gives a dynamic body.
b2BodyType ToBox2DType(BodyType type) {
  switch (type) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// NaN, infinities and negatives become 0: a drag of -2 is applied as 0 while the field keeps -2.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// Box2D replaces a mass of zero or less with 1, so chosen masses are kept above this floor.
constexpr float kMinMass = 1e-4f;

}  // namespace

ENGINE_REGISTER(Body2D) {
  EnumNames::Register(typeid(BodyType), {"Dynamic", "Kinematic", "Static"});
  EnumNames::Register(typeid(CollisionDetectionMode), {"Discrete", "Continuous"});
  // Indexed by flag value.
  EnumNames::Register(typeid(BodyConstraints),
                      {"None", "FreezePositionX", "FreezePositionY", "FreezePosition", "FreezeRotation",
                       "FreezePositionXAndRotation", "FreezePositionYAndRotation", "FreezeAll"});
  r.Field("bodyType", &Body2D::bodyType_);
  r.Field("simulated", &Body2D::simulated_);
  r.Field("useAutoMass", &Body2D::useAutoMass_);
  r.Field("mass", &Body2D::mass_);
  r.Field("gravityFactor", &Body2D::gravityFactor_);
  r.Field("drag", &Body2D::drag_);
  r.Field("angularDamping", &Body2D::angularDamping_);
  r.Field("constraints", &Body2D::constraints_);
  r.Field("collisionDetection", &Body2D::collisionDetection_);
  r.Field("velocity", &Body2D::velocity_);
  r.Field("angularVelocity", &Body2D::angularVelocity_);
}

Body2D::Body2D() = default;

// DropWorld clears world_, so a body that outlives its world does not call into it here.
Body2D::~Body2D() {
  if (world_) world_->RemoveBody(*this);
}

void Body2D::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::CurrentOrWarn()) world->AddBody(*this);
}

void Body2D::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

// The settings BeforeStep compares to notice direct writes. A new setting belongs here as well as
// in ApplySettings, or a change made through the field goes unseen.
Body2D::Settings Body2D::CurrentSettings() const {
  return {bodyType_, simulated_, useAutoMass_, mass_, gravityFactor_, drag_, angularDamping_, constraints_,
          collisionDetection_};
}

void Body2D::ReadTransformPose(Vec2& position, float& radians) const {
  position = transform().position().xy();
  radians = transform().rotation().ZDegrees() * kDeg2Rad;
  // One bad component resets both position and angle, so NaN never reaches Box2D through the pose.
  if (!IsFinite(position) || !std::isfinite(radians)) {
    Log::Error("Physics: the transform of \"{}\" is not finite; its body is placed at the origin", object().name);
    position = {};
    radians = 0;
  }
}

void Body2D::CreateBody(b2World& world) {
  b2BodyDef def;
  Vec2 position;
  float angle = 0;
  ReadTransformPose(position, angle);
  def.type = ToBox2DType(bodyType_);
  def.position = ToB2(position);
  def.angle = angle;
  if (IsFinite(velocity_)) def.linearVelocity = ToB2(velocity_);
  if (std::isfinite(angularVelocity_)) def.angularVelocity = angularVelocity_ * kDeg2Rad;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world.CreateBody(&def);
  // AfterStep compares the stepped pose with these and leaves the transform alone when nothing
  // moved.
  writtenPosition_ = position;
  writtenAngle_ = angle;
  syncedStamp_ = transform().WorldStamp();
  syncedVelocity_ = velocity_;
  syncedAngularVelocity_ = angularVelocity_;
  applied_ = CurrentSettings();
  // ApplySettings reaches RefreshMass only when a setting that affects mass differs from applied_;
  // the flipped flag guarantees one such difference on a new body.
  applied_.simulated = !simulated_;  // forces every setting through once
  ApplySettings();
}

void Body2D::ApplySettings() {
  if (!body_) return;
  const Settings before = applied_;
  if (body_->GetType() != ToBox2DType(bodyType_)) {
    // Box2D drops the body's contacts on a type change; they come back silently.
    for (Collider* c : colliders_) world_->tracker().BeginReplacing(*c);
    body_->SetType(ToBox2DType(bodyType_));
    world_->tracker().EndReplacing();
    // Walks a copy, so a Rebuild that detaches and reattaches its collider cannot upset the loop.
    std::vector<Collider*> attached = colliders_;
    for (Collider* c : attached)
      if (c->DependsOnBodyType()) c->Rebuild();
  }
  body_->SetGravityScale(std::isfinite(gravityFactor_) ? gravityFactor_ : 1.0f);
  body_->SetLinearDamping(NonNegative(drag_));
  body_->SetAngularDamping(NonNegative(angularDamping_));
  const bool fixedRotation = HasConstraint(constraints_, BodyConstraints::FreezeRotation);
  if (body_->IsFixedRotation() != fixedRotation) body_->SetFixedRotation(fixedRotation);
  body_->SetBullet(collisionDetection_ == CollisionDetectionMode::Continuous);
  if (body_->IsEnabled() != simulated_) body_->SetEnabled(simulated_);
  applied_ = CurrentSettings();
  // Box2D recomputes the mass from the shapes when the type or fixed rotation changes, which loses
  // a chosen mass or centre. RefreshMass therefore comes last and puts them back.
  if (before.bodyType != applied_.bodyType || before.useAutoMass != applied_.useAutoMass ||
      !SameValue(before.mass, applied_.mass) || before.constraints != applied_.constraints ||
      before.simulated != applied_.simulated)
    RefreshMass();
}

void Body2D::RefreshMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // Tiny pieces far from the body's origin can sum to no rotational inertia in single
  // precision, which Box2D asserts on; such a body stops turning instead.
  if (!body_->IsFixedRotation() && !InertiaStaysPositive(body_)) {
    Log::Warning("Physics: body on \"{}\" has no rotational inertia; its rotation is frozen", object().name);
    body_->SetFixedRotation(true);
  }
  // Starts again from the shapes' own mass; otherwise the figures read below would be those of an
  // earlier override.
  body_->ResetMassData();
  if (useAutoMass_ && !customCenter_) return;
  b2MassData data;
  body_->GetMassData(&data);
  const float autoMass = data.mass;
  // Box2D reports inertia about the body's origin; taking off mass times squared distance leaves
  // the inertia about the centre of mass.
  const float centralInertia = data.I - autoMass * b2Dot(data.center, data.center);
  const float m = useAutoMass_ ? autoMass : std::max(std::isfinite(mass_) ? mass_ : 1.0f, kMinMass);
  const b2Vec2 center = customCenter_ ? ToB2(*customCenter_) : data.center;
  // The shapes' inertia, scaled to the chosen mass and carried to the chosen centre. Box2D
  // needs it to stay positive once the centre's share is taken off again.
  float inertia = 0;
  // Example: shapes of mass 2 with central inertia 3, a chosen mass of 4 and centre (1, 0) give
  // scaled = 6 and inertia = 6 + 4 = 10. With the centre at (10000, 0), the centre's share is 4e8
  // and 6 is below 400, so float rounding could swallow it; inertia becomes 0 and the body does
  // not turn.
  if (autoMass > 0 && centralInertia > 0) {
    const float scaled = centralInertia * (m / autoMass);
    inertia = scaled + m * b2Dot(center, center);
    if (!(scaled > 1e-6f * inertia)) inertia = 0;
  }
  data.mass = m;
  data.center = center;
  data.I = inertia;
  body_->SetMassData(&data);
}

void Body2D::SetBodyType(BodyType type) {
  bodyType_ = type;
  ApplySettings();
}

void Body2D::SetSimulated(bool simulated) {
  simulated_ = simulated;
  ApplySettings();
}

void Body2D::SetUseAutoMass(bool autoMass) {
  useAutoMass_ = autoMass;
  ApplySettings();
}

// A live dynamic body answers with the mass in use, which under auto mass comes from its shapes
// and not from the field.
float Body2D::mass() const {
  if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
  return mass_;
}

void Body2D::SetMass(float mass) {
  if (!std::isfinite(mass) || mass <= 0) {
    Log::Warning("Physics: body of \"{}\": a mass of {} is raised to {}", HasOwner() ? object().name : "?", mass,
                 kMinMass);
    mass = kMinMass;
  }
  // Catches values between 0 and the floor, such as 5e-5, which pass the check above without a
  // warning. Under auto mass the value is only stored.
  mass_ = std::max(mass, kMinMass);
  ApplySettings();
}

// About the centre of mass, unlike Box2D's own figure: 10 about the origin with mass 4 and centre
// (1, 0) reads 6.
float Body2D::inertia() const {
  if (!body_) return 0;
  return body_->GetInertia() - body_->GetMass() * b2Dot(body_->GetLocalCenter(), body_->GetLocalCenter());
}

void Body2D::SetGravityFactor(float scale) {
  gravityFactor_ = scale;
  ApplySettings();
}

void Body2D::SetDrag(float drag) {
  drag_ = drag;
  ApplySettings();
}

void Body2D::SetAngularDamping(float drag) {
  angularDamping_ = drag;
  ApplySettings();
}

void Body2D::SetConstraints(BodyConstraints constraints) {
  constraints_ = constraints;
  ApplySettings();
}

void Body2D::SetCollisionDetection(CollisionDetectionMode mode) {
  collisionDetection_ = mode;
  ApplySettings();
}

Vec2 Body2D::velocity() const { return body_ ? ToVec2(body_->GetLinearVelocity()) : velocity_; }

// Sets both copies so that BeforeStep does not take this for a direct write. A non-finite value is
// refused, and one written into the field is overwritten by AfterStep.
void Body2D::SetVelocity(Vec2 velocity) {
  if (!IsFinite(velocity)) return;
  velocity_ = syncedVelocity_ = velocity;
  if (body_) body_->SetLinearVelocity(ToB2(velocity));
}

float Body2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Body2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) return;
  // Box2D keeps turning a body of fixed rotation at a velocity set from outside.
  if (HasConstraint(constraints_, BodyConstraints::FreezeRotation)) degreesPerSecond = 0;
  angularVelocity_ = syncedAngularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

// The body's pose wins while there is one, so a transform moved by code shows here only once the
// body has been teleported to it.
Vec2 Body2D::position() const {
  if (body_) return ToVec2(body_->GetPosition());
  return HasOwner() ? transform().position().xy() : Vec2{};
}

// Box2D does not wrap angles: after two full turns this reads about 720, not 0.
float Body2D::rotation() const {
  if (body_) return body_->GetAngle() * kRad2Deg;
  return HasOwner() ? transform().rotation().ZDegrees() : 0.0f;
}

Vec2 Body2D::centerOfMass() const {
  if (body_) return ToVec2(body_->GetLocalCenter());
  return customCenter_.value_or(Vec2{});
}

// Overrides the shapes' centre even under auto mass. Without a body it is kept, and CreateBody
// applies it through ApplySettings.
void Body2D::SetCenterOfMass(Vec2 local) {
  if (!IsFinite(local)) return;
  customCenter_ = local;
  RefreshMass();
}

void Body2D::ResetCenterOfMass() {
  customCenter_.reset();
  RefreshMass();
}

Vec2 Body2D::worldCenterOfMass() const {
  if (body_) return ToVec2(body_->GetWorldCenter());
  if (!HasOwner()) return {};
  // The transform's scale is left out, because a Box2D body's frame has none.
  return (transform().position() + transform().rotation().Rotate({centerOfMass(), 0})).xy();
}

// An impulse changes the velocity at once (6 on a mass of 2 adds 3), a force acts during the next
// step. The field velocity_ lags behind until AfterStep, but it still equals its synced copy, so
// BeforeStep does not undo the push.
void Body2D::AddForce(Vec2 force, PushKind mode) {
  if (!body_ || !IsFinite(force)) return;
  if (mode == PushKind::Impulse) body_->ApplyLinearImpulseToCenter(ToB2(force), true);
  else body_->ApplyForceToCenter(ToB2(force), true);
}

void Body2D::AddForceAtPosition(Vec2 force, Vec2 worldPosition, PushKind mode) {
  if (!body_ || !IsFinite(force) || !IsFinite(worldPosition)) return;
  if (mode == PushKind::Impulse) body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPosition), true);
  else body_->ApplyForce(ToB2(force), ToB2(worldPosition), true);
}

void Body2D::AddTorque(float torque, PushKind mode) {
  if (!body_ || !std::isfinite(torque)) return;
  if (mode == PushKind::Impulse) body_->ApplyAngularImpulse(torque, true);
  else body_->ApplyTorque(torque, true);
}

// Only records the target, so the last call before a step wins. AfterStep clears it, even if the
// body was disabled and never moved.
void Body2D::MovePosition(Vec2 position) {
  if (IsFinite(position)) pendingPosition_ = position;
}

// The target is not reduced to the shortest way: from 350 degrees, 10 turns back by 340 and 370
// turns on by 20.
void Body2D::MoveRotation(float degrees) {
  if (std::isfinite(degrees)) pendingAngle_ = degrees * kDeg2Rad;
}

bool Body2D::IsSleeping() const { return body_ && !body_->IsAwake(); }

void Body2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

// Box2D zeroes the velocities of a body put to sleep, so waking it does not resume its motion.
void Body2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

// Requires a body. Velocities are kept, and the written pose is updated so that AfterStep does not
// see the jump as movement to write back.
void Body2D::Teleport() {
  Vec2 position;
  float angle = 0;
  ReadTransformPose(position, angle);
  body_->SetTransform(ToB2(position), angle);
  body_->SetAwake(true);
  writtenPosition_ = position;
  writtenAngle_ = angle;
}

// Settings go first because type, enabled state and constraints decide what follows. dt must be
// above zero, since queued moves are divided by it.
void Body2D::BeforeStep(float dt) {
  if (!body_) return;
  if (!CurrentSettings().Same(applied_)) ApplySettings();
  // Velocities written into the fields directly (data, component copies).
  if (!SameValue(velocity_, syncedVelocity_)) SetVelocity(velocity_);
  if (!SameValue(angularVelocity_, syncedAngularVelocity_) ||
      (HasConstraint(constraints_, BodyConstraints::FreezeRotation) && body_->GetAngularVelocity() != 0))
    SetAngularVelocity(angularVelocity_);
  const uint64_t stamp = transform().WorldStamp();
  // AfterStep stores the stamp after its own writes, so a difference means something else moved
  // the transform.
  if (stamp != syncedStamp_) {
    Teleport();
    syncedStamp_ = stamp;
  }
  if (!body_->IsEnabled()) return;

  // Read after the teleport, so frozen axes hold the new place and not the old one.
  heldPosition_ = ToVec2(body_->GetPosition());
  if (body_->GetType() == b2_staticBody) {
    // Static bodies do not move by velocity: they go straight to their targets.
    if (pendingPosition_ || pendingAngle_)
      body_->SetTransform(ToB2(pendingPosition_.value_or(heldPosition_)),
                          pendingAngle_.value_or(body_->GetAngle()));
    pendingPosition_.reset();
    pendingAngle_.reset();
    return;
  }
  b2Vec2 v = body_->GetLinearVelocity();
  if (pendingPosition_) {
    moving_ = true;
    velocityBeforeMove_ = ToVec2(v);
    // The speed that covers the distance in one step: from x = 2 to 2.5 with dt 0.02 is 25 units
    // per second.
    v = ToB2((*pendingPosition_ - heldPosition_) / dt);
  }
  if (pendingAngle_) {
    turning_ = true;
    angularVelocityBeforeMove_ = body_->GetAngularVelocity();
    body_->SetAngularVelocity((*pendingAngle_ - body_->GetAngle()) / dt);
  }
  // Comes after the queued move, so MovePosition cannot shift a frozen axis either.
  if (HasConstraint(constraints_, BodyConstraints::FreezePositionX)) v.x = 0;
  if (HasConstraint(constraints_, BodyConstraints::FreezePositionY)) v.y = 0;
  body_->SetLinearVelocity(v);
  // Box2D does not wake a body for a zero velocity, so a move to where it already stands has to do
  // so.
  if (moving_ || turning_) body_->SetAwake(true);
}

void Body2D::AfterStep() {
  if (!body_) return;
  if (body_->IsEnabled() && body_->GetType() != b2_staticBody) {
    b2Vec2 p = body_->GetPosition();
    float angle = body_->GetAngle();
    b2Vec2 v = body_->GetLinearVelocity();
    bool place = false;
    if (moving_) {
      // A kinematic body lands exactly on its target; a dynamic one where contacts let it.
      if (body_->GetType() == b2_kinematicBody) {
        p = ToB2(*pendingPosition_);
        place = true;
      }
      // The step's speed was only a means to reach the target; the earlier velocity returns, and
      // changes from gravity or contacts in this step go with it.
      v = ToB2(velocityBeforeMove_);
    }
    if (turning_) {
      if (body_->GetType() == b2_kinematicBody) {
        angle = *pendingAngle_;
        place = true;
      }
      body_->SetAngularVelocity(angularVelocityBeforeMove_);
    }
    // Box2D cannot freeze a position axis and contacts may still push along it, so the coordinate
    // is put back, with a SetTransform only if it changed.
    if (HasConstraint(constraints_, BodyConstraints::FreezePositionX)) {
      place = place || p.x != heldPosition_.x;
      p.x = heldPosition_.x;
      v.x = 0;
    }
    if (HasConstraint(constraints_, BodyConstraints::FreezePositionY)) {
      place = place || p.y != heldPosition_.y;
      p.y = heldPosition_.y;
      v.y = 0;
    }
    if (place) body_->SetTransform(p, angle);
    body_->SetLinearVelocity(v);

    const Vec2 position = ToVec2(p);
    // Exact comparison: a resting body leaves its transform untouched. A write keeps z but
    // replaces the whole rotation with one about z.
    if (position != writtenPosition_ || angle != writtenAngle_) {
      Transform& t = transform();
      t.SetPosition({position, t.position().z});
      t.SetRotation(Quat::FromZDegrees(angle * kRad2Deg));
      writtenPosition_ = position;
      writtenAngle_ = angle;
    }
  }
  moving_ = turning_ = false;
  pendingPosition_.reset();
  pendingAngle_.reset();
  // Both copies take the body's values, so the next difference between them can only be a direct
  // write to the field.
  velocity_ = syncedVelocity_ = ToVec2(body_->GetLinearVelocity());
  angularVelocity_ = syncedAngularVelocity_ = body_->GetAngularVelocity() * kRad2Deg;
  // Writing the pose back moved the transforms; body and colliders agree with them.
  syncedStamp_ = transform().WorldStamp();
  for (Collider* c : colliders_) c->syncedStamp_ = c->transform().WorldStamp();
}

// Only forgets the pointers and destroys nothing. The fields stay, so a later CreateBody resumes
// with the last stored velocities.
void Body2D::DropWorld() {
  world_ = nullptr;
  body_ = nullptr;
  colliders_.clear();
  moving_ = turning_ = false;
}

}  // namespace engine
