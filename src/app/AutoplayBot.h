#pragma once
// Plays the player's turns like a person (both sides' turns in a two-player match): waits a moment, sometimes drives with the
// move joystick, drags the aim joystick to the chosen direction and length, lets go,
// and presses the fire button — all through injected touches, the same path real
// fingers take. The shot is chosen from the trajectory the dots preview, corrected by
// where the previous shots landed. Given a number of rounds, it also plays the menus
// around the battles (see MenuPilot).
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "app/MenuPilot.h"
#include "engine/core/Transform.h"

class GameManager;
class Player;

class AutoplayBot : public engine::EngineModule {
 public:
  // `menuRounds` > 0: also go round menu, battle and reward screen that many times.
  // `onlineMatches` > 0: online, PLAY AGAIN on the result panel until that many matches
  // were started in the room.
  explicit AutoplayBot(int menuRounds = 0, int onlineMatches = 0);
  void OnFrameEnd() override;
  // The menu rounds are done (always false without menu rounds).
  bool MenusFinished() const { return pilot_ && pilot_->Finished(); }
  void WriteReport() const;

  // Side `side` (0 first, 1 second) fired from `from` with `velocity`; then where that shot
  // exploded: the next aims of that side compensate for the difference between the
  // previewed and the flown range.
  void NoteShot(int side, engine::Vec2 from, engine::Vec2 velocity);
  void NoteLanding(engine::Vec2 landing);
  // Flown range / previewed range, as learnt for side `side` (0 or 1).
  float RangeFactor(int side) const { return rangeFactor_[side == 1 ? 1 : 0]; }

 private:
  enum class Step { Idle, Think, Drive, Release, AimPress, AimDrag, AimRelease, Fire, FireRelease, Done };
  struct Shot {
    engine::Vec2 direction;  // unit direction of the gun
    float length = 0;        // drag length 0..1
  };
  void Begin(Player& player);
  std::optional<Shot> ChooseShot(Player& player);
  // The drag (relative to the joystick centre, length 0..1) that leaves the gun on
  // `direction` given the direction kept from the previous drag.
  static std::optional<engine::Vec2> DragFor(engine::Vec2 direction, float length, engine::Vec2 lastDir);
  void Go(Step next, float wait);
  // Online, after a match: asks for the next one as a person would, by PLAY AGAIN.
  void PlayAgainOnline(const GameManager& gm);
  // The final drag of a shot ended with the gun along `gun`.
  void NoteAim(engine::Vec2 gun);

  Step step_ = Step::Idle;
  float waitUntil_ = 0;
  int framesInStep_ = 0;
  Shot shot_;
  engine::Vec2 drag_;
  engine::Vec2 pressAt_;
  int dragsLeft_ = 0;      // drags allowed to bring the gun round before the final one
  bool finalDrag_ = false;  // the drag under way sets the shot's direction and power
  float driveWay_ = 1;
  // The side a player plays (0: first, 1: second) and the tank it shoots at.
  static int Side(const Player& player);
  static const engine::Transform* OpponentOf(const Player& player);

  float rangeFactor_[2] = {1, 1};  // per side: flown range / previewed range, learnt from landings
  int shooterSide_ = 0;            // the side whose shot is pending
  // Shots looked at for a clear path: at least this many, and every one that comes down
  // within kOnTarget of the target.
  static constexpr size_t kCandidatesLooked = 60;
  static constexpr float kOnTarget = 0.6f;
  // The path a shot left on, for reading where it came down.
  engine::Vec2 firedFrom_;
  engine::Vec2 firedVelocity_;
  static constexpr float kPathSeconds = 12.0f;
  static constexpr float kPathStep = 0.01f;
  // A landing further than this from the fired path met something else on the way.
  static constexpr float kOffPath = 0.75f;
  // One landing changes the range factor by a little at most, and the factor stays near 1.
  static constexpr float kLeastRatio = 0.8f;
  static constexpr float kLeastFactor = 0.6f;
  int aims_ = 0;                 // final drags made
  float worstAimDegrees_ = 0;    // the largest angle between a final drag's gun and its shot
  bool shotPending_ = false;
  std::unordered_set<uint64_t> explosionsBefore_;  // explosions present when the shot left
  std::unique_ptr<MenuPilot> pilot_;
  int onlineMatches_ = 0;
  float againAt_ = -1;       // when PLAY AGAIN is pressed (again) after a match
  bool againDown_ = false;   // the finger is on it
};
