#pragma once
// An online duel between two devices, from this device's side: the lobby (create or join a
// room on the relay, greet the other device, the host picks the level and the tanks and
// both load it) and the battle, in which it is the link the match asks about the side
// played elsewhere (DuelLink).
//
// In a battle the side whose turn it is decides the turn. Its device sends, over the
// relay: its shot; 20 times a second the state of both tanks (position, slope, gun, fuel)
// and of its rockets; each explosion with its hole's outline and the hit points it left;
// and, when the next turn starts, a checkpoint (hit points, positions, fuel, holes and a
// digest of their outlines). The other device shows the turn: both tanks follow the
// reported states (played back a tenth of a second late, interpolated), rockets are shown
// where reported, explosions play their effects, cut the same holes through the ordinary
// erase requests and deal the reported damage; at the checkpoint it compares its own
// values, logs any difference, takes the deciding side's and starts the next turn.
//
// Leaving on purpose (the battle left for the menu, the menu's back button, the game
// closed): the device says "bye" before it closes its connection, and the other one ends the
// match at once as a win ("Your friend left the match."), without waiting for a return.
//
// A rematch: on the result panel PLAY AGAIN asks the other player ("again"); once both
// asked, the host starts the same level again in the same room (a new "start"). A friend
// who leaves instead is shown, and the panel offers the menu only.
//
// A dropped connection: while the other device is away, the banner says "Waiting for your
// opponent" with the seconds left; it may come back within the grace time (60 s) and the
// match goes on where it was; after that the match ends as a win by forfeit. A device that
// lost its own connection says so and keeps resuming for the same time.
#include <chrono>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "battle/DuelLink.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "online/DuelChannel.h"
#include "online/RelayClient.h"

class GameManager;

class OnlineDuel : public engine::EngineModule, public DuelLink {
 public:
  struct Options {
    bool host = true;
    std::string code;          // the room to join (guest)
    std::string level;         // the host's level: a build index or scene name
    std::string tankName;      // this device's tank
    RelayClient::Options relay;
    double graceSeconds = 60;  // how long a dropped device may take to come back
    bool headless = false;     // frames are paced to at most kHeadlessSpeed x real time
    int cutAtTurn = 0;         // tests: this device's n-th turn (1-based) loses its connection...
    double cutSeconds = 4;     // ... for this long
    int leaveAtTurn = 0;       // tests: this device's n-th turn (1-based) leaves the match for the menu
    bool start = false;        // start the duel at once (the command line); else the menu does
  };
  static constexpr double kHeadlessSpeed = 8;
  static constexpr float kStateInterval = 0.05f;  // 20 states a second
  static constexpr float kPlaybackDelay = 0.1f;   // how far behind the reports the other side is shown
  static constexpr float kCatchUp = 0.6f;         // further behind than this: jump ahead

  explicit OnlineDuel(Options options);
  ~OnlineDuel() override;
  // The program's online module (there is one), or null.
  static OnlineDuel* Current();

  // From the menu: host a duel on `level` (a build index or scene name), or join room `code`.
  void Host(const std::string& level, const std::string& tankName);
  void Join(const std::string& code, const std::string& tankName);
  // Gives the duel up (the menu's back button, the battle left): the other device is told,
  // then the relay connection closes.
  void Leave();
  // The page went out of sight (another app, a locked phone: its frames stop) or lost the
  // network: during a battle the connection is dropped at once, so the other player sees this
  // one away, with the grace countdown, instead of a match that stands still; the next frames
  // resume the seat (once the page shows, once the network is back). The lobby keeps its
  // connection (a host often leaves the page to send the link).
  void DropConnection();
  // Whether a duel was started (and not left).
  bool Active() const { return relay_ != nullptr; }
  // This device left the duel it had started.
  bool Left() const { return left_; }
  // The other device left it.
  bool FriendLeft() const { return friendLeft_; }
  // Matches started in this room, and whether the one under way has ended and shows its
  // result.
  int matches() const { return matches_; }
  bool MatchOver() const { return resultShown_; }
  // This player asked for a rematch (PLAY AGAIN) after the match that ended.
  bool AskedForRematch() const { return wantAgain_; }
  // What the lobby is doing, for the menu: the room's state or why it failed; empty: idle.
  std::string LobbyStatus() const;
  // The room code, once seated.
  std::string RoomCode() const { return relay_ ? relay_->room() : std::string(); }
  // The room a guest asked to join (seated or not).
  const std::string& JoiningCode() const { return options_.code; }
  bool IsHost() const { return options_.host; }

  // DuelLink
  int LocalSide() const override { return localSide_; }
  std::string TankName(int side) const override { return tanks_[side == 2 ? 1 : 0]; }
  void AttachRemote(engine::SceneObject& tank, int side) override;
  std::string Notice() const override;
  void AskRematch() override;

  void OnSceneLoaded(engine::Scene& scene) override;
  void OnFrameEnd() override;
  // The run can stop: the lobby failed (bad code, other version, no relay).
  bool Failed() const { return failed_; }
  const std::string& failure() const { return failure_; }
  // Everything this device decided has been acknowledged by the other (or it is gone): the
  // run may end without the other device missing the end of the match.
  bool Settled() const;
  void WriteReport() const;

 private:
  struct TankState {
    engine::Vec2 position;
    float degrees = 0;
    float gunDegrees = 0;
    float gas = 0;
  };
  struct Snapshot {
    float time = 0;
    TankState tanks[2];
    std::vector<std::pair<int, engine::Vec3>> rockets;  // id, (x, y, degrees)
  };
  struct Pending {
    float time;
    nlohmann::json message;
  };

  void HandleRelay();
  void HandleMessage(nlohmann::json message);
  void LobbyMessage(const nlohmann::json& message);
  void StartMatch(int level);
  // Everything of the match played before goes (a new match starts).
  void ResetMatch();
  // Both players asked for a rematch: the host starts it.
  void TryRematch();
  // The result panel's line about a rematch.
  void ShowRematch(GameManager& gm);
  void Fail(const std::string& why);
  // --- The battle.
  void BattleFrame(GameManager& gm);
  void Decide(GameManager& gm);
  void Watch(GameManager& gm);
  void ApplyEvent(GameManager& gm, const nlohmann::json& message);
  void ApplyCheckpoint(GameManager& gm, const nlohmann::json& message);
  void ShowSnapshot(float time);
  void SetPuppets(bool puppets);
  void Forfeit(GameManager& gm, int winner, const std::string& how);
  void LocalTurnStarts();
  void SendCheckpoint(GameManager& gm, int nextSide);
  nlohmann::json Checkpoint(const GameManager& gm) const;
  void OnBlast(const class Explosion& explosion, const std::vector<engine::Vec2>& hole);
  void AddHole(const std::vector<engine::Vec2>& hole);
  void Pace();
  void Begin();
  // The connection given up by Leave: polled until its last messages went out.
  void FinishLeaving(bool wait);
  static constexpr uint64_t kDigestStart = 1469598103934665603ull;

  Options options_;
  std::unique_ptr<RelayClient> relay_;
  std::unique_ptr<DuelChannel> channel_;
  std::unique_ptr<RelayClient> leaving_;  // after Leave, until its connection closed
  std::chrono::steady_clock::time_point leavingUntil_{};
  bool left_ = false;         // this device left the duel
  bool friendLeft_ = false;   // the other device said it left
  bool friendQuit_ = false;   // ... before its match had ended: this side wins
  std::string room_;          // the room code once seated, kept for the report
  int malformed_ = 0;         // the channel's counts when it went, for the report
  uint64_t eventsSent_ = 0, eventsReceived_ = 0;
  int localSide_ = 1;
  std::string tanks_[2];
  enum class Phase { Lobby, Loading, Battle, Over };
  Phase phase_ = Phase::Lobby;
  bool greeted_ = false;      // the other device's hello arrived
  bool failed_ = false;
  std::string failure_;
  int level_ = -1;

  // The battle.
  int decider_ = 1;           // the side deciding the turn under way (or the one just ended)
  int lastState_ = 0;         // GameManager::State seen last frame
  bool firstTurnSeen_ = false;
  int localTurns_ = 0;
  bool puppets_ = false;
  std::chrono::steady_clock::time_point nextStateAt_{};
  float playTime_ = -1;
  float latestTime_ = -1;
  std::deque<Snapshot> snapshots_;
  std::deque<Pending> pending_;
  std::vector<std::pair<int, engine::Ref<engine::SceneObject>>> ghosts_;  // rockets shown
  std::vector<std::pair<const class Rocket*, int>> rocketIds_;            // rockets of this device
  int nextRocketId_ = 1;
  int weaponIndex_ = 0;       // of the last shot
  uint64_t holeDigest_ = kDigestStart;
  int holes_ = 0;
  int checkpoints_ = 0;
  int differences_ = 0;
  int resumes_ = 0;
  double longestAway_ = 0;
  bool forfeit_ = false;
  std::string ended_;
  std::chrono::steady_clock::time_point peerAwaySince_{};
  bool peerAway_ = false;
  std::chrono::steady_clock::time_point lastPing_{};
  std::chrono::steady_clock::time_point lastFrame_{};
  bool cutDone_ = false;
  float cutAt_ = -1;
  float leaveAt_ = -1;
  bool wantAgain_ = false;        // this player asked for a rematch
  bool friendWantsAgain_ = false; // the other one did
  int matches_ = 0;               // started in this room
  bool matchOver_ = false;        // the match under way has ended
  bool resultShown_ = false;      // ... and its result panel shows
  std::string rematchShown_;      // the result panel's rematch line, as last set
};
