/*
 * Previews the player's shot. Each frame OnFrame derives a launch velocity from the target's gun,
 * power and weapon, compares its length with drawBound, and has DrawTrajectory place the dots and
 * landing marker. The draw flag remembers whether the row is showing, so the dots are switched on
 * or off as a whole only when the bound is crossed.
 */
#include "battle/TankAim_2.h"

#include <algorithm>

#include "battle/TankAim.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

ENGINE_REGISTER(TankAim_2) {
  r.Field("target", &TankAim_2::target);
  r.Field("drawBound", &TankAim_2::drawBound);
  r.Field("dotSeparation", &TankAim_2::dotSeparation);
  r.Field("dotShift", &TankAim_2::dotShift);
  r.Field("dots", &TankAim_2::dots);
  r.Field("ballPos", &TankAim_2::ballPos);
  r.Field("numberOfDots", &TankAim_2::numberOfDots);
  r.Field("x1", &TankAim_2::x1);
  r.Field("y1", &TankAim_2::y1);
  r.Field("draw", &TankAim_2::draw);
  r.Field("landingMarker", &TankAim_2::landingMarker);
  r.Field("stopLayers", &TankAim_2::stopLayers);
}

void TankAim_2::OnCreate() {
  numberOfDots = static_cast<int>(dots.size());
  if (stopLayers == 0) stopLayers = Layers::Mask({"Ground", "Tank"});
  // Hidden until a shot strong enough is aimed, whatever the scene left them as.
  ShowDots(false);
  ShowMarker(false);
  draw = false;
}

void TankAim_2::ShowMarker(bool shown) {
  if (landingMarker && landingMarker->object().activeSelf() != shown) landingMarker->object().SetActive(shown);
}

RayHit TankAim_2::FirstHit(Vec2 from, Vec2 to) const {
  const Vec2 segment = to - from;
  const float length = segment.Length();
  // With dotShift 0 the first dot lies on the fire point, giving a segment of no length; leaving
  // here avoids dividing by zero below.
  if (length <= 1e-6f || stopLayers == 0) return {};
  const Transform* own = target ? &target->transform() : nullptr;
  // The first foreign hit in the list is returned, so this relies on hits being ordered from the
  // near end.
  for (const RayHit& hit : Physics::CastRayAll(from, segment / length, length, stopLayers)) {
    // The aiming tank's own hull does not stop its shot's preview.
    const Transform* t = hit.collider ? &hit.collider->transform() : nullptr;
    while (t && t != own) t = t->parent();
    // The walk ends at `own` for a part of the aiming tank and at null for anything else. Without
    // a target both are null, hence the second test, which lets every hit count.
    if (t != own || !own) return hit;
  }
  return {};
}

void TankAim_2::ShowDots(bool shown) {
  for (const auto& dot : dots)
    if (dot) dot->object().SetActive(shown);
}

// Dereferences target unchecked; OnFrame has tested it before calling.
Vec2 TankAim_2::LaunchVelocity() const {
  const TankAim& aim = *target;
  if (!aim.aim) return {};
  const TankWeapons* weapons = aim.tankParts && aim.tankParts->tankWeapons ? aim.tankParts->tankWeapons.get()
                                                                          : aim.Get<TankWeapons>();
  const float speed = weapons && weapons->weapon ? weapons->weapon->speed : 0.0f;
  // The power already contains the weapon speed, so speed counts twice: a drag of 0.5 at speed 5
  // gives power 2.5 and launch speed 12.5.
  return aim.aim->right().xy() * (aim.power * speed);
}

void TankAim_2::OnFrame() {
  if (!target) {
    // The player's tank is gone.
    object().SetActive(false);
    return;
  }
  const Vec2 s = LaunchVelocity();
  // Drawing can switch single dots and the marker on, so it comes before the test that may hide
  // them all. A speed exactly equal to drawBound changes nothing.
  if (draw) DrawTrajectory(s);
  const float launchSpeed = s.Length();
  if (launchSpeed < drawBound && draw) {
    ShowDots(false);
    draw = false;
  } else if (launchSpeed > drawBound && !draw) {
    ShowDots(true);
    draw = true;
    // Place them now, so that the row never shows where it stood when last hidden.
    DrawTrajectory(s);
  }
  if (!draw) ShowMarker(false);
}

void TankAim_2::DrawTrajectory(Vec2 shotForce) {
  if (!ballPos) return;
  const float g = Physics::gravity().y;
  const float step = Time::fixedStepSeconds();
  const Vec3 start = ballPos->position();
  // Both limits matter because numberOfDots is a separate field, set from the list only at
  // creation; indexing stays inside the list if they differ.
  const int count = std::min(numberOfDots, static_cast<int>(dots.size()));
  Vec2 previous = start.xy();
  bool landed = false;
  for (int i = 0; i < count; ++i) {
    // With a step of 0.02, dotSeparation 5 and dotShift 1, dot 2 is at 0.02 * 11 = 0.22 seconds.
    const float t = step * (dotSeparation * static_cast<float>(i) + dotShift);
    x1 = start.x + shotForce.x * t;
    // Gravity's y is negative when it pulls down: at t = 0.22, an upward speed of 10 and gravity
    // -10 give 2.2 - 0.242 = 1.958 above the start.
    y1 = start.y + shotForce.y * t + 0.5f * g * t * t;
    Transform* dot = dots[i].get();
    if (!landed) {
      if (const RayHit hit = FirstHit(previous, {x1, y1})) {
        landed = true;
        if (landingMarker) {
          landingMarker->SetPosition({hit.point.x, hit.point.y, landingMarker->position().z});
          ShowMarker(true);
        }
      }
      // Advances even when the dot itself is empty, so the tested segments join up without gaps.
      previous = {x1, y1};
    }
    if (!dot) continue;
    // Dots past the landing point are hidden.
    if (dot->object().activeSelf() == landed) dot->object().SetActive(!landed);
    if (!landed) dot->SetPosition({x1, y1, dot->position().z});
  }
  if (!landed) ShowMarker(false);
}
