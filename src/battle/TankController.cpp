#include "battle/TankController.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "battle/GameManager.h"
#include "battle/TankContact.h"
#include "battle/TankHull.h"
#include "battle/Health.h"
#include "battle/TankParts.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

ENGINE_REGISTER_NESTED_STRUCT(TankController, Stats) {
  r.Field("maxSpeed", &TankController::Stats::maxSpeed);
  r.Field("length", &TankController::Stats::length);
  r.Field("height", &TankController::Stats::height);
}

ENGINE_REGISTER(TankController) {
  r.Field("myStats", &TankController::myStats);
  r.Field("grounLayer", &TankController::grounLayer);
  r.Field("maxGas", &TankController::maxGas);
  r.Field("gas", &TankController::gas);
  r.Field("canMove", &TankController::canMove);
  r.Field("anim", &TankController::anim);
  r.Field("engineSound", &TankController::engineSound);
  r.Field("h", &TankController::h);
  r.Field("speed", &TankController::speed);
  r.Field("startHeight", &TankController::startHeight);
  r.Field("velocity", &TankController::velocity);
  r.Field("lastPos", &TankController::lastPos);
  r.Field("rb", &TankController::rb);
  r.Field("startForce", &TankController::startForce);
  r.Field("currentExpForce", &TankController::currentExpForce);
  r.Field("isJumping", &TankController::isJumping);
  r.Field("jumpTime", &TankController::jumpTime);
  r.Field("blockedByTank", &TankController::blockedByTank);
  r.Field("fallSpeed", &TankController::fallSpeed);
  r.Method("SpeedInput", &TankController::SpeedInput);
  r.Method("ResetFuel", &TankController::ResetFuel);
  r.Method("ApplyExplosionForce", &TankController::ApplyExplosionForce);
  r.Method("PositionOnTerrain2", &TankController::PositionOnTerrain2);
}

namespace {
// Linear interpolation with the factor clamped to 0..1.
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, math::ClampUnit(t)); }
}  // namespace

void TankController::OnCreate() {
  TankParts* parts = Get<TankParts>();
  const TankInfo* info = parts && parts->info.get() ? parts->info.get() : nullptr;
  lastPos = transform().position().xy();
  startHeight = myStats.height;
  if (info) maxGas = static_cast<float>(info->fuel);
  rb = Ref<Body2D>(Get<Body2D>());
  speed = myStats.maxSpeed;
  if (!engineSound) engineSound = Ref<AudioSource>(Get<AudioSource>());
}

void TankController::SpeedInput(float value) {
  h = value;
  if (anim) anim->SetFloat("Speed", value);
}

void TankController::ResetFuel() {
  lastPos = transform().position().xy();
  gas = maxGas;
}

void TankController::SetExplosionForce(Vec2 force) {
  startForce = force;
  isJumping = true;
  jumpTime = 0;
}

void TankController::OnFrame() {
  ApplyExplosionForce();
  PositionOnTerrain2();
  if (!canMove) {
    if (engineSound) engineSound->SetVolume(0);
    return;
  }
  if (engineSound) engineSound->SetVolume(std::fabs(h));

  // Whatever moved the tank since the last accounting costs fuel.
  const Vec2 here = transform().position().xy();
  gas -= Vec2::Distance(lastPos, here);
  lastPos = here;
  if (gas <= 0) {
    gas = 0;
    canMove = false;
    if (!OnOutOfGas.empty()) OnOutOfGas.Invoke();
  }
}

void TankController::ApplyExplosionForce() {
  const float dt = Time::frameSeconds();
  if (isJumping) {
    jumpTime += dt * kHopRate;
    if (jumpTime < 1) currentExpForce = Lerp(currentExpForce, startForce, jumpTime);
    else currentExpForce = Lerp(startForce, Vec2{}, jumpTime - 1);
    if (jumpTime >= 2) {
      isJumping = false;
      jumpTime = 0;
      if (anim) anim->SetTrigger("Fall");
    }
  }
  // How far the glue raised the tank off the ground at the last frame.
  const Vec2 lift = transform().up().xy() * (myStats.height - startHeight);
  myStats.height = startHeight + currentExpForce.y;
  const Vec3 slide = transform().right() * (currentExpForce.x * dt * kSlideFactor);
  // A push does not shove the tank into another tank, nor over it; the hop's height still
  // plays out.
  if ((slide.x != 0 || slide.y != 0) && !TankContact::Blocked(object(), slide.xy(), lift))
    transform().SetPosition(transform().position() + slide);
}

namespace {
// A probe must look at the ground from above: an origin that lies in solid ground (a crater
// narrower than the tank, a wall cut beside it) is raised until it is in the open, so the
// probe finds the surface instead of an edge deeper down.
Vec2 OpenProbeOrigin(Vec2 origin, Vec2 up, int groundMask) {
  for (int step = 0; step < TankController::kProbeRaiseSteps; ++step) {
    if (!Physics::OverlapPoint(origin, groundMask)) return origin;
    origin += up * TankController::kProbeRaiseStep;
  }
  return origin;
}
}  // namespace

namespace {
Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }

// The least move from `from` along `direction` at which `clear` holds: tried in `steps` steps
// of `step`, then closed in on between the last two tries (kHullLiftRefinements halvings);
// -1 when no try within reach is clear.
float LeastClearMove(Vec2 from, Vec2 direction, float step, int steps, const std::function<bool(Vec2)>& clear) {
  float low = 0, high = -1;
  for (int i = 1; i <= steps; ++i) {
    if (clear(from + direction * (i * step))) {
      high = i * step;
      break;
    }
    low = i * step;
  }
  if (high < 0) return -1;
  for (int i = 0; i < TankController::kHullLiftRefinements; ++i) {
    const float mid = (low + high) / 2;
    if (clear(from + direction * mid)) high = mid;
    else low = mid;
  }
  return high;
}
}  // namespace

bool TankController::HullInGround(Vec2 position, float degrees) const {
  const TankHull hull = TankHull::Of(object());
  if (!hull.valid) return false;
  const Vec2 centre = hull.CentreAt(position, degrees);
  // A hull resting on the ground touches it; only a real overlap counts.
  const Vec2 size{std::max(hull.size.x - 2 * kHullSkin, 0.0f), std::max(hull.size.y - 2 * kHullSkin, 0.0f)};
  for (const Collider* c : Physics::OverlapBoxAll(centre, size, degrees, grounLayer))
    if (c->object().tag == "Ground") return true;
  return false;
}

void TankController::PositionOnTerrain2() {
  Transform& t = transform();
  const Vec2 p = t.position().xy();
  const Vec2 up = t.up().xy();
  const Vec2 right = t.right().xy();

  const RayHit a =
      Physics::CastRay(OpenProbeOrigin(p + up - right * myStats.length, up, grounLayer), -up, kProbeLength, grounLayer);
  RayHit b =
      Physics::CastRay(OpenProbeOrigin(p + up + right * myStats.length, up, grounLayer), -up, kProbeLength, grounLayer);
  if (!a && !b) {
    // Nothing at all under the tank: it falls, and a tank that falls out of the battlefield
    // is knocked out.
    FallFreely();
    return;
  }
  if (!a || !a.collider || a.collider->object().tag != "Ground") return;
  if (!b) {
    // Nothing under the right probe (the ground ends there): follow the left contact alone,
    // as if the same ground went on flat under the right probe.
    b = a;
    b.point = a.point + right * (2 * myStats.length);
  }

  // A settled tank stays put while its contacts do and its hull is clear of the ground.
  if (!LeftAlone()) settling_ = {};
  if (settling_.settled) {
    if (Vec2::Distance(a.point, settling_.leftContact) <= kSettledSlack &&
        Vec2::Distance(b.point, settling_.rightContact) <= kSettledSlack && !HullInGround(p, t.rotation().ZDegrees()) &&
        !TankContact::Overlapping(object(), p, t.rotation().ZDegrees()))
      return;
    settling_ = {};
  } else if (LeftAlone()) {
    const float degrees = t.rotation().ZDegrees();
    const float move = settling_.quietFrames == 0 ? -1
                                                  : Vec2::Distance(p, settling_.lastPosition) +
                                                        0.01f * std::fabs(degrees - settling_.lastDegrees);
    ++settling_.quietFrames;
    // The glue closes a tenth of its gap a frame, so its moves shrink by a tenth; a move
    // that shrinks less is a creep or a rocking that would go on for ever.
    const bool stoppedClosingIn = settling_.quietFrames >= kSettleFrames && settling_.lastMove >= 0 &&
                                  move >= kClosingInRatio * settling_.lastMove;
    if (move >= 0 && (move < kSettledMove || stoppedClosingIn)) {
      settling_.settled = true;
      settling_.leftContact = a.point;
      settling_.rightContact = b.point;
    }
    settling_.lastPosition = p;
    settling_.lastDegrees = degrees;
    settling_.lastMove = move;
  }

  const Quat before = t.rotation();
  // Where the tank goes resting on `contact` with its upright turning toward `normal`.
  const auto place = [&](Vec2 normal, Vec2 contact) {
    t.SetRotation(before);
    if (normal.SqrLength() > 1e-12f) {
      const Quat target = Quat::FromToRotation({0, 1, 0}, Vec3(normal.Normalized()));
      t.SetRotation(Quat::Nlerp(before, target, kRotationFollow));
    }
    // Between a probe in a crater and one on its rim the middle can lie in the crater's
    // wall: the tank rides out of the ground, never in it.
    const Vec2 placedUp = t.up().xy();
    return OpenProbeOrigin(contact + placedUp * myStats.height, placedUp, grounLayer);
  };
  Vec2 normal = (a.normal + b.normal) / 2;
  if (resting_.found && Vec2::Distance(a.point, resting_.leftContact) <= kRestingSlack &&
      Vec2::Distance(b.point, resting_.rightContact) <= kRestingSlack)
    normal = resting_.normal;
  else
    resting_ = {};
  Vec2 placed = place(normal, (a.point + b.point) / 2);
  if (HullInGround(placed, t.rotation().ZDegrees())) {
    // The hull is caught in ground the middle probes do not see: over a crater narrower
    // than the tank they drop into it while the hull's ends lie on its rims. Probes under
    // the hull's ends whose contacts stand above the line through the middle contacts carry
    // the hull on their side; whatever ground still overlaps the hull lifts it out.
    if (const TankHull hull = TankHull::Of(object()); hull.valid) {
      Vec2 along = b.point - a.point;
      if (along.SqrLength() < 1e-12f) along = right;
      Vec2 lineUp = Perp(along.Normalized());
      if (Vec2::Dot(lineUp, up) < 0) lineUp = -lineUp;
      Vec2 leftSupport = a.point, rightSupport = b.point;
      bool endWins = false;
      const auto endProbe = [&](float x, Vec2& support) {
        if (std::fabs(x) <= myStats.length) return;
        const RayHit e =
            Physics::CastRay(OpenProbeOrigin(p + up + right * x, up, grounLayer), -up, kProbeLength, grounLayer);
        if (!e || !e.collider || e.collider->object().tag != "Ground") return;
        if (Vec2::Dot(e.point - a.point, lineUp) > kEndProbeMargin) {
          support = e.point;
          endWins = true;
        }
      };
      endProbe(hull.center.x - hull.size.x / 2, leftSupport);
      endProbe(hull.center.x + hull.size.x / 2, rightSupport);
      const Vec2 span = rightSupport - leftSupport;
      if (endWins && span.SqrLength() > 1e-12f) {
        Vec2 n = Perp(span.Normalized());
        if (Vec2::Dot(n, up) < 0) n = -n;
        // Where the line between the supports crosses the tank's upright through its origin.
        const float across = Vec2::Dot(up, n);
        const float s = std::fabs(across) > 1e-6f ? Vec2::Dot(leftSupport - p, n) / across : 0;
        placed = place(n, p + up * s);
        resting_ = {true, n, a.point, b.point};
      }
    }
    const float degrees = t.rotation().ZDegrees();
    if (HullInGround(placed, degrees)) {
      placed = LiftHullClear(placed, t.up().xy(), degrees);
      if (!std::isfinite(placed.x)) {
        // More ground in the way than the hull can climb: the tank stays where it was.
        t.SetRotation(before);
        placed = p;
      }
    }
  }
  placed = FallToward(p, placed);
  // The glue turns and moves the tank with the ground alone; where that would put it into
  // another tank (a crater tilting it against its neighbour), it moves aside instead.
  // (Climbing ground beside it can bring it back against the tank: it looks again.)
  for (int attempt = 0; attempt < kStepAsideAttempts; ++attempt) {
    const SceneObject* other = TankContact::Overlapping(object(), placed, t.rotation().ZDegrees());
    if (!other) break;
    const Vec2 aside = StepAside(*other, placed, t.rotation().ZDegrees());
    if (std::isfinite(aside.x)) {
      placed = aside;
      continue;
    }
    if (!TankContact::Overlapping(object(), p, before.ZDegrees())) {
      t.SetRotation(before);
      placed = p;
    }
    break;
  }
  t.SetPosition({placed.x, placed.y, 0});
}

Vec2 TankController::StepAside(const SceneObject& other, Vec2 placed, float degrees) const {
  const TankHull hull = TankHull::Of(object()), otherHull = TankHull::Of(other);
  const Transform& o = other.transform();
  const Vec2 otherAt = o.position().xy();
  const float otherDegrees = o.rotation().ZDegrees();
  const auto clear = [&](Vec2 at) {
    return !TankHull::Overlap(hull, at, degrees, otherHull, otherAt, otherDegrees, TankContact::kTouchSkin);
  };
  // Sideways, away from the other tank, by the least distance that parts the hulls.
  const Vec2 away{placed.x >= otherAt.x ? 1.0f : -1.0f, 0};
  const float reach = hull.size.x + otherHull.size.x;
  const float shift = LeastClearMove(placed, away, kStepAsideStep, static_cast<int>(reach / kStepAsideStep) + 1, clear);
  if (shift < 0) return {kInfiniteDistance, kInfiniteDistance};
  const Vec2 aside = placed + away * shift;
  // Aside may be up a slope: the tank climbs the ground there, never the other tank.
  return HullInGround(aside, degrees) ? LiftHullClear(aside, transform().up().xy(), degrees) : aside;
}

Vec2 TankController::FallToward(Vec2 from, Vec2 placed) {
  const float drop = from.y - placed.y;
  // A tank put into the world is set onto the ground under it, not dropped onto it.
  const bool firstPlacement = !placed_;
  placed_ = true;
  if (firstPlacement || (fallSpeed <= 0 && drop <= kFallDrop)) return placed;
  // A drop the glue would jump is fallen under gravity, along the line to where it lands.
  fallSpeed = std::min(fallSpeed + std::fabs(Physics::gravity().y) * Time::frameSeconds(), kMaxFallSpeed);
  const float step = fallSpeed * Time::frameSeconds();
  if (drop > step) {
    const Vec2 next = from + (placed - from) * (step / drop);
    const float degrees = transform().rotation().ZDegrees();
    if (!HullInGround(next, degrees)) return next;
    // The hull met ground the probes did not look at: it lands there.
    fallSpeed = 0;
    const Vec2 landed = LiftHullClear(next, transform().up().xy(), degrees);
    return std::isfinite(landed.x) ? landed : from;
  }
  fallSpeed = 0;
  return placed;
}

void TankController::FallFreely() {
  Transform& t = transform();
  const Vec2 p = t.position().xy();
  const float degrees = t.rotation().ZDegrees();
  fallSpeed = std::min(fallSpeed + std::fabs(Physics::gravity().y) * Time::frameSeconds(), kMaxFallSpeed);
  Vec2 next = p + Vec2{0, -fallSpeed * Time::frameSeconds()};
  if (HullInGround(next, degrees)) {
    // Resting on ground between the probes (a pillar narrower than the probes' span).
    fallSpeed = 0;
    next = LiftHullClear(next, t.up().xy(), degrees);
    if (!std::isfinite(next.x)) next = p;
  }
  t.SetPosition({next.x, next.y, 0});
  if (!knockedOut_ && OutOfBattlefield()) {
    knockedOut_ = true;
    if (Health* health = Get<Health>(); health && health->health > 0) health->Damage(health->health, {}, false);
  }
}

bool TankController::OutOfBattlefield() const {
  const Scene* scene = object().scene();
  const TankHull hull = TankHull::Of(object());
  if (!scene || !hull.valid) return false;
  const Vec2 centre = hull.CentreAt(transform().position().xy(), transform().rotation().ZDegrees());
  const float reach = hull.size.Length() / 2;
  bool bounded = false;
  for (const SceneObject* area : scene->FindAllWithTag(kBoundaryTag)) {
    const Collider* c = area->Get<Collider>();
    if (!c) continue;
    bounded = true;
    const Bounds b = c->bounds();
    if (centre.x + reach >= b.min().x && centre.x - reach <= b.max().x && centre.y + reach >= b.min().y &&
        centre.y - reach <= b.max().y)
      return false;
  }
  return bounded;
}

Vec2 TankController::LiftHullClear(Vec2 placed, Vec2 up, float degrees) const {
  // Rise in steps until the hull is in the open, then close in on the lowest clear height,
  // so the tank sits on the edge it met instead of hovering.
  const float lift = LeastClearMove(placed, up, kHullLiftStep, kHullLiftSteps,
                                    [&](Vec2 at) { return !HullInGround(at, degrees); });
  if (lift < 0) return {kInfiniteDistance, kInfiniteDistance};
  return placed + up * lift;
}

bool TankController::LeftAlone() const {
  constexpr float kStill = 1e-3f;  // world units per second
  return h == 0 && !isJumping && fallSpeed == 0 && currentExpForce.SqrLength() == 0 &&
         velocity.SqrLength() < kStill * kStill;
}

void TankController::OnFixedStep() {
  if (!rb) return;
  if (!canMove) {
    rb->SetVelocity({});
    return;
  }
  velocity = Lerp(velocity, transform().right().xy() * (h * speed), kVelocityFollow);
  if (const GameManager* match = GameManager::instance ? GameManager::instance.get() : nullptr) {
    const float x = rb->position().x;
    if (x <= static_cast<float>(match->leftBound) && velocity.x < 0) velocity.x = kBoundNudge;
    else if (x >= static_cast<float>(match->rightBound) && velocity.x > 0) velocity.x = -kBoundNudge;
  }
  blockedByTank = TankContact::Blocked(object(), velocity * Time::fixedStepSeconds());
  if (blockedByTank) velocity = {};
  rb->SetVelocity(velocity);
}
