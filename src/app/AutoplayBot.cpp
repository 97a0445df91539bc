#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/AIEnemy.h"
#include "battle/Explosion.h"
#include "battle/GameManager.h"
#include "battle/Player.h"
#include "battle/TankAim.h"
#include "battle/TankController.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "battle/UIManager.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputInjector.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "online/OnlineDuel.h"

using namespace engine;

namespace {
constexpr int kFinger = 0;
constexpr int kDragFrames = 8;  // a drag moves the finger over this many frames
constexpr int kAgainFinger = 1;
constexpr float kAgainDelay = 1.5f;  // seconds on the result panel before PLAY AGAIN

Scene& CurrentScene() { return Engine::Current().scene(); }

// The button bound to `method` (the fire button is bound to PlayerShoot).
Button* FindButtonBoundTo(const std::string& method) {
  // Takes the first button with a matching binding, or returns null when there is none. Callers
  // must check for null.
  for (Button* b : CurrentScene().FindAll<Button>())
    for (const CallBinding& c : b->onClick)
      if (c.method == method) return b;
  return nullptr;
}

Vec2 CentreOf(const RectPlacement* r) { return r ? r->screenRect().center() : Vec2{}; }
}  // namespace

AutoplayBot::AutoplayBot(int menuRounds, int onlineMatches) : onlineMatches_(onlineMatches) {
  if (menuRounds > 0) pilot_ = std::make_unique<MenuPilot>(menuRounds);
}

void AutoplayBot::WriteReport() const {
  if (pilot_) pilot_->WriteReport();
  RunReport::Set("bot", {{"aims", aims_}, {"worstAimDegrees", worstAimDegrees_}});
}

// Index into rangeFactor_, so each side of a two-player match learns its own correction: 1 for the
// Enemy turn, 0 for any other.
int AutoplayBot::Side(const Player& player) { return player.turn == GameManager::State::Enemy ? 1 : 0; }

const Transform* AutoplayBot::OpponentOf(const Player& player) {
  const GameManager* gm = GameManager::instance ? GameManager::instance.get() : nullptr;
  if (!gm) return nullptr;
  if (Side(player) == 1) return gm->TankOf(1) ? &gm->TankOf(1)->transform() : nullptr;
  if (gm->twoPlayers) return gm->TankOf(2) ? &gm->TankOf(2)->transform() : nullptr;
  return gm->enemy ? &gm->enemy->transform() : nullptr;
}

void AutoplayBot::PlayAgainOnline(const GameManager& gm) {
  if (againDown_) {
    InputInjector::Release(kAgainFinger);
    againDown_ = false;
  }
  const OnlineDuel* duel = OnlineDuel::Current();
  if (onlineMatches_ <= 0 || !duel || duel->matches() >= onlineMatches_ || duel->AskedForRematch()) {
    againAt_ = -1;
    return;
  }
  const UIManager* ui = UIManager::instance ? UIManager::instance.get() : nullptr;
  if (!ui || !ui->lostPanel || !ui->lostPanel->activeInTree()) return;
  // A look at the result first; a press the advertisement swallowed is made again.
  const float now = Time::gameSeconds();
  if (againAt_ < 0) againAt_ = now + kAgainDelay;
  if (now < againAt_) return;
  againAt_ = now + kAgainDelay;
  if (Button* again = FindButtonBoundTo("PlayAgain"); again && again->object().activeInTree()) {
    InputInjector::Press(kAgainFinger, CentreOf(again->Get<RectPlacement>()));
    againDown_ = true;
  }
}

// OnFrameEnd increments framesInStep_ before its switch, so a step entered here sees 1 on its
// first frame. The wait is in game seconds and matters only to steps that compare against
// waitUntil_.
void AutoplayBot::Go(Step next, float wait) {
  step_ = next;
  waitUntil_ = Time::gameSeconds() + wait;
  framesInStep_ = 0;
}

void AutoplayBot::NoteShot(int side, Vec2 from, Vec2 velocity) {
  shooterSide_ = std::clamp(side, 0, 1);
  firedFrom_ = from;
  firedVelocity_ = velocity;
}

void AutoplayBot::NoteLanding(Vec2 landing) {
  // Like a person after a miss: "that went a little further than the dots said, so aim a
  // little shorter" — the ratio of the flown range to the previewed one is remembered.
  // It is read where the landing lies on the dots' path as fired: a shot that came down
  // on a hill, on the target's roof or in a pit beyond it still tells the range, measured
  // at its own height. A landing off that path met something else on the way (a loose
  // piece of ground, the battlefield's edge) and says nothing.
  const float g = Physics::gravity().y;
  float nearest = kInfiniteDistance;
  Vec2 onPath = firedFrom_;
  for (float t = 0; t < kPathSeconds; t += kPathStep) {
    const Vec2 p{firedFrom_.x + firedVelocity_.x * t, firedFrom_.y + firedVelocity_.y * t + 0.5f * g * t * t};
    if (const float d = Vec2::Distance(p, landing); d < nearest) nearest = d, onPath = p;
  }
  if (nearest > kOffPath) return;
  const float previewed = onPath.x - firedFrom_.x;
  const float flown = landing.x - firedFrom_.x;
  if (std::fabs(previewed) > 1.0f && flown * previewed > 0) {
    const float ratio = std::clamp(flown / previewed, kLeastRatio, 1.0f / kLeastRatio);
    float& factor = rangeFactor_[shooterSide_];
    factor = std::clamp(factor * (0.4f + 0.6f * ratio), kLeastFactor, 1.0f / kLeastFactor);
  }
}

void AutoplayBot::NoteAim(Vec2 gun) {
  // How far the gun ended from the direction the final drag was meant to leave it on.
  const float cross = shot_.direction.x * gun.y - shot_.direction.y * gun.x;
  const float degrees = std::fabs(std::atan2(cross, Vec2::Dot(shot_.direction, gun))) * kRad2Deg;
  ++aims_;
  worstAimDegrees_ = std::max(worstAimDegrees_, degrees);
}

std::optional<Vec2> AutoplayBot::DragFor(Vec2 direction, float length, Vec2 lastDir) {
  float lastLength = lastDir.Length();
  if (lastLength < 1e-4f) return direction * length;
  // The gun ends along normalise(J + lastDir); find J of the wanted length with
  // J + lastDir = t * direction for some t > 0.
  float d = Vec2::Dot(direction, lastDir);
  // Requiring |t * direction - lastDir| = length gives t² - 2dt + |lastDir|² - length² = 0, with
  // direction a unit vector. A negative disc means no drag of this length can reach the direction.
  // With lastDir (0.8, 0.6), direction (1, 0) and length 1: d = 0.8, disc = 0.64, t = 1.6, and the
  // drag is (0.8, -0.6).
  float disc = d * d - lastLength * lastLength + length * length;
  if (disc < 0) return std::nullopt;
  float t = d + std::sqrt(disc);
  if (t <= 1e-4f) return std::nullopt;
  return direction * t - lastDir;
}

std::optional<AutoplayBot::Shot> AutoplayBot::ChooseShot(Player& player) {
  const Transform* opponent = OpponentOf(player);
  if (!player.tankAim || !player.tankWeapons || !player.tankWeapons->weapon || !opponent) return std::nullopt;
  TankParts* parts = player.tankAim->tankParts.get();
  if (!parts || !parts->firePoint) return std::nullopt;
  Vec2 start = parts->firePoint->position().xy();
  Vec2 enemy = opponent->position().xy();
  const float rangeFactor = rangeFactor_[Side(player)];
  Vec2 target{start.x + (enemy.x - start.x) / rangeFactor, enemy.y + 0.3f};
  float speed = player.tankWeapons->weapon->speed;
  float g = Physics::gravity().y;
  float side = target.x >= start.x ? 1.0f : -1.0f;
  int groundMask = Layers::Mask({"Ground"});

  struct Candidate {
    float error;
    Shot shot;
  };
  std::vector<Candidate> candidates;
  for (int deg = 15; deg <= 85; ++deg) {
    float a = deg * kDeg2Rad;
    Vec2 dir{std::cos(a) * side, std::sin(a)};
    for (int l = 20; l <= 100; ++l) {
      float length = l / 100.0f;
      // The preview's launch velocity: gun axis x power (|drag| x speed) x speed.
      Vec2 v = dir * (length * speed * speed);
      // Time at which the drag-free path comes down through the target's height.
      float qa = 0.5f * g, qb = v.y, qc = start.y - target.y;
      float disc = qb * qb - 4 * qa * qc;
      if (g >= 0 || disc < 0) continue;
      float t = (-qb - std::sqrt(disc)) / (2 * qa);
      if (t <= 0) continue;
      float x = start.x + v.x * t;
      // Prefer middling angles a little, as a person would.
      float error = std::fabs(x - target.x) + std::fabs(deg - 45) * 0.01f;
      candidates.push_back({error, {dir, length}});
    }
  }
  if (candidates.empty()) return std::nullopt;
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.error < b.error; });
  // Of the shots that come down on the target, take the first whose path clears the ground
  // until near it; when a hill or a rock is in the way of all of them, the one that meets it
  // nearest the target, so that each crater opens the way a little more.
  const Shot* digging = nullptr;
  float diggingGap = kInfiniteDistance;
  for (size_t i = 0; i < candidates.size() && (i < kCandidatesLooked || candidates[i].error < kOnTarget); ++i) {
    const Shot& s = candidates[i].shot;
    Vec2 v = s.direction * (s.length * speed * speed);
    Vec2 prev = start;
    std::optional<Vec2> blockedAt;
    for (float t = 0.05f; t < 12.0f; t += 0.05f) {
      Vec2 p{start.x + v.x * t, start.y + v.y * t + 0.5f * g * t * t};
      if (Vec2::Distance(p, target) < 1.5f || p.y < target.y - 1.0f) break;
      Vec2 step = p - prev;
      RayHit hit = Physics::CastRay(prev, step.Normalized(), step.Length(), groundMask);
      if (hit.hit) {
        blockedAt = hit.point;
        break;
      }
      prev = p;
    }
    if (!blockedAt) {
      return s;
    }
    if (float gap = Vec2::Distance(*blockedAt, target); gap < diggingGap) {
      diggingGap = gap;
      digging = &candidates[i].shot;
    }
  }
  return digging ? *digging : candidates.front().shot;
}

void AutoplayBot::Begin(Player& player) {
  auto chosen = ChooseShot(player);
  if (!chosen) {
    // With no shot to take, the bot sits the turn out: Done lasts until a frame with no active
    // player or opponent resets it to Idle.
    step_ = Step::Done;
    return;
  }
  // Hands are not perfectly steady.
  float wobble = Random::RangeFloat(-1.5f, 1.5f) * kDeg2Rad;
  Vec2 d = chosen->direction;
  // Rotates the direction by up to 1.5 degrees either way, which keeps its length at 1 as DragFor
  // needs.
  shot_.direction = {d.x * std::cos(wobble) - d.y * std::sin(wobble), d.x * std::sin(wobble) + d.y * std::cos(wobble)};
  shot_.length = std::clamp(chosen->length + Random::RangeFloat(-0.015f, 0.015f), 0.05f, 1.0f);
  dragsLeft_ = 3;
  Go(Step::Think, Random::RangeFloat(0.6f, 1.2f));
}

void AutoplayBot::OnFrameEnd() {
  if (!Engine::Exists()) return;
  if (pilot_) {
    pilot_->WatchBattle();
    pilot_->OnFrame();
  }
  Ref<GameManager> gm = GameManager::instance;
  if (!gm) {
    step_ = Step::Idle;
    return;
  }
  if (shotPending_ && gm->gameState != GameManager::State::Waiting) {
    // The turn passed without the shot's explosion being seen (it left the battlefield):
    // an explosion from now on is the other side's.
    shotPending_ = false;
  }
  if (shotPending_) {
    // The shot's explosion is the first one that was not there when it was fired (not
    // one shown for the other device of an online duel).
    for (Explosion* e : CurrentScene().FindAll<Explosion>())
      if (!explosionsBefore_.count(e->InstanceId()) && !e->replayed) {
        NoteLanding(e->transform().position().xy());
        shotPending_ = false;
        break;
      }
  }
  if (gm->online && gm->gameOver) PlayAgainOnline(*gm);
  Player* active = gm->ActivePlayer();
  if (!active || !OpponentOf(*active)) {
    if (step_ == Step::Drive || step_ == Step::Release || step_ == Step::AimDrag || step_ == Step::AimRelease)
      InputInjector::Release(kFinger);
    step_ = Step::Idle;
    return;
  }
  Player& player = *active;
  ++framesInStep_;
  float now = Time::gameSeconds();
  switch (step_) {
    case Step::Idle:
      Begin(player);
      break;
    case Step::Think: {
      if (now < waitUntil_) break;
      TankController* tc = player.tankController.get();
      FixedJoystick* move = player.moveJoystick.get();
      bool fuelLeft = tc && tc->maxGas > 0 && tc->gas > tc->maxGas * 0.3f;
      if (move && fuelLeft && Random::Value() < 0.35f) {
        pressAt_ = CentreOf(move->background.get());
        driveWay_ = Random::Value() < 0.5f ? -1.0f : 1.0f;
        InputInjector::Press(kFinger, pressAt_);
        Go(Step::Drive, Random::RangeFloat(0.4f, 0.9f));
      } else {
        Go(Step::AimPress, 0);
      }
      break;
    }
    case Step::Drive: {
      FixedJoystick* move = player.moveJoystick.get();
      float radius = move && move->background ? move->background->screenRect().width * 0.5f : 0;
      if (framesInStep_ == 1) InputInjector::Move(kFinger, pressAt_ + Vec2{driveWay_ * radius * 0.9f, 0});
      if (now >= waitUntil_) {
        InputInjector::Release(kFinger);
        Go(Step::Release, 0.4f);
      }
      break;
    }
    case Step::Release:
      if (now >= waitUntil_) {
        // Driving moved the gun's start: choose again from where the tank stands.
        if (auto again = ChooseShot(player)) shot_.length = again->length, shot_.direction = again->direction;
        Go(Step::AimPress, 0);
      }
      break;
    case Step::AimPress: {
      FloatingJoystick* aim = player.tankAim ? player.tankAim->aimJoystick.get() : nullptr;
      if (!aim) break;
      // A drag steers the gun from the direction the aim kept when the last drag ended,
      // not from where the gun points now: a hull tilted since then turned the gun with it.
      auto drag = DragFor(shot_.direction, shot_.length, player.tankAim->lastDir);
      // When the wanted direction is too far round from the gun for one drag, a full
      // drag towards it first brings the gun closer.
      if (drag) {
        drag_ = *drag;
        finalDrag_ = true;
      } else if (dragsLeft_ > 0) {
        drag_ = shot_.direction;
        finalDrag_ = false;
        --dragsLeft_;
      } else {
        drag_ = shot_.direction * shot_.length;  // close enough after the turns so far
        finalDrag_ = true;
      }
      RectPlacement* area = aim->Get<RectPlacement>();
      pressAt_ = CentreOf(area);
      InputInjector::Press(kFinger, pressAt_);
      Go(Step::AimDrag, 0);
      break;
    }
    case Step::AimDrag: {
      FloatingJoystick* aim = player.tankAim->aimJoystick.get();
      float radius = aim && aim->background ? aim->background->screenRect().width * 0.5f : 0;
      float f = std::min(1.0f, framesInStep_ / float(kDragFrames));
      InputInjector::Move(kFinger, pressAt_ + drag_ * (radius * f));
      if (framesInStep_ >= kDragFrames + 2) Go(Step::AimRelease, 0);
      break;
    }
    case Step::AimRelease:
      if (framesInStep_ == 1) InputInjector::Release(kFinger);
      if (framesInStep_ == 1 && finalDrag_ && player.tankAim->aim) NoteAim(player.tankAim->aim->right().xy());
      if (framesInStep_ >= 3) {
        if (!finalDrag_) Go(Step::AimPress, 0);
        else Go(Step::Fire, Random::RangeFloat(0.2f, 0.5f));
      }
      break;
    case Step::Fire:
      if (now < waitUntil_) break;
      if (Button* fire = FindButtonBoundTo("PlayerShoot")) {
        InputInjector::Press(kFinger, CentreOf(fire->Get<RectPlacement>()));
        Go(Step::FireRelease, 0);
      }
      break;
    case Step::FireRelease:
      InputInjector::Release(kFinger);
      explosionsBefore_.clear();
      for (Explosion* e : CurrentScene().FindAll<Explosion>(true)) explosionsBefore_.insert(e->InstanceId());
      shotPending_ = true;
      // The path the shot left on, as the dots drew it.
      if (TankParts* parts = player.tankAim->tankParts.get(); parts && parts->firePoint && player.tankAim->aim) {
        const float speed = player.tankWeapons && player.tankWeapons->weapon ? player.tankWeapons->weapon->speed : 0;
        NoteShot(Side(player), parts->firePoint->position().xy(),
                 player.tankAim->aim->right().xy() * (player.tankAim->power * speed));
      } else {
        shotPending_ = false;
      }
      Go(Step::Done, 0);
      break;
    case Step::Done:
      break;
  }
}
