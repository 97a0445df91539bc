/*
 * Each frame turns the target's gun direction, power and weapon speed into a launch velocity, and
 * compares its length with drawBound to show or hide a row of dots. While the row is shown, the
 * dots are placed again every frame along the ballistic path from ballPos. The draw flag remembers
 * whether the row is shown, so the dots are switched only when the speed crosses the bound.
 */
#include "battle/TankAim_2.h"

#include <algorithm>

#include "battle/TankAim.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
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
}

void TankAim_2::OnCreate() {
  numberOfDots = static_cast<int>(dots.size());
  // Hidden until a shot strong enough is aimed, whatever the scene left them as.
  ShowDots(false);
  draw = false;
}

void TankAim_2::ShowDots(bool shown) {
  for (const auto& dot : dots)
    if (dot) dot->object().SetActive(shown);
}

Vec2 TankAim_2::LaunchVelocity() const {
  const TankAim& aim = *target;
  if (!aim.aim) return {};
  const TankWeapons* weapons = aim.tankParts && aim.tankParts->tankWeapons ? aim.tankParts->tankWeapons.get()
                                                                          : aim.Get<TankWeapons>();
  // Without a weapon the speed is 0, so the launch velocity is zero too.
  const float speed = weapons && weapons->weapon ? weapons->weapon->speed : 0.0f;
  return aim.aim->right().xy() * (aim.power * speed);
}

void TankAim_2::OnFrame() {
  if (!target) {
    // The player's tank is gone.
    object().SetActive(false);
    return;
  }
  const Vec2 s = LaunchVelocity();
  if (draw) DrawTrajectory(s);
  const float launchSpeed = s.Length();
  // A speed exactly equal to drawBound changes nothing: the row stays as it is.
  if (launchSpeed < drawBound && draw) {
    ShowDots(false);
    draw = false;
  } else if (launchSpeed > drawBound && !draw) {
    ShowDots(true);
    draw = true;
    // Place them now, so that the row never shows where it stood when last hidden.
    DrawTrajectory(s);
  }
}

void TankAim_2::DrawTrajectory(Vec2 shotForce) {
  if (!ballPos) return;
  const float g = Physics::gravity().y;
  const float step = Time::fixedStepSeconds();
  const Vec3 start = ballPos->position();
  // numberOfDots is a count stored at creation; the smaller value keeps the index inside dots if
  // the two differ.
  const int count = std::min(numberOfDots, static_cast<int>(dots.size()));
  for (int i = 0; i < count; ++i) {
    // With a step of 0.02 s, dotSeparation 2 and dotShift 1, dot 3 gets t = 0.02 × 7 = 0.14 s.
    const float t = step * (dotSeparation * static_cast<float>(i) + dotShift);
    x1 = start.x + shotForce.x * t;
    y1 = start.y + shotForce.y * t + 0.5f * g * t * t;
    if (Transform* dot = dots[i].get()) dot->SetPosition({x1, y1, dot->position().z});
  }
}
