/*
 * Drives a battle through injected touches on top of the base fixture's engine. Presses, moves and
 * releases are separated by frames, so the input and interface modules handle them as successive
 * events, while other helpers start the match, wait on a condition or set the gun directly.
 */
#include "MatchFixture.h"

#include "engine/core/Time.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiModule.h"

using namespace engine;

void MatchTest::SetUp() {
  // Must run first, since it creates the engine_ that the modules are added to.
  BattleTest::SetUp();
  engine_->AddModule(std::make_unique<InputModule>());
  engine_->AddModule(std::make_unique<UiModule>());
  // The battlefield's layer settings: tanks drive through each other.
  const int tanks = Layers::Find("Tank");
  engine_->GetModule<PhysicsWorld>()->SetLayerCollision(tanks, tanks, false);
}

void MatchTest::HoldMoveStick(float input) {
  // Only the first call presses, at the stick's centre; later calls slide the same finger until
  // ReleaseMoveStick clears the flag.
  if (!moveHeld_) {
    InputInjector::Press(kMoveFinger, kMoveStick);
    Frame();
    moveHeld_ = true;
  }
  InputInjector::Move(kMoveFinger, kMoveStick + Vec2{input * kMoveStickRadius, 0});
  Frame();
}

void MatchTest::ReleaseMoveStick() {
  InputInjector::Release(kMoveFinger);
  moveHeld_ = false;
  Frame();
}

void MatchTest::DragAimStick(Vec2 input) {
  InputInjector::Press(kAimFinger, kAimStick);
  Frame();
  InputInjector::Move(kAimFinger, kAimStick + input * kAimStickRadius);
  Frame();
  Frame();
  InputInjector::Release(kAimFinger);
  Frame();
}

void MatchTest::PressFire() {
  InputInjector::Press(kAimFinger, kFireButton);
  Frame();
  InputInjector::Release(kAimFinger, kFireButton);
  Frame();
}

void MatchTest::StartMatch(int scene) {
  engine_->LoadScene(scene);
  Frame();
  ASSERT_TRUE(GameManager::instance);
}

bool MatchTest::RunUntil(const std::function<bool()>& done, float seconds) {
  // The condition is tested before each frame and once after the last, so one that already holds
  // costs no frame.
  for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) {
    if (done()) return true;
    Frame();
  }
  return done();
}

void MatchTest::AimPlayer(float degrees, float power) {
  TankAim* aim = PlayerTank()->Get<TankAim>();
  aim->aim->SetRotation(Quat::FromZDegrees(degrees));
  aim->power = power;
}

int MatchTest::CountAlive(const std::string& name) const {
  int n = 0;
  for (const auto& o : engine_->scene().objects())
    if (o->alive() && o->name == name) ++n;
  return n;
}
