#include "online/OnlineDuel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "battle/Explosion.h"
#include "battle/GameManager.h"
#include "battle/Health.h"
#include "battle/Rocket.h"
#include "battle/TankAim.h"
#include "battle/TankController.h"
#include "battle/TankWeapons.h"
#include "battle/UIManager.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Body2D.h"
#include "online/RemoteTank.h"
#include "progression/LevelLoader.h"
#include "progression/MatchMode.h"
#include "progression/WeaponData.h"
#include "progression/WeaponManager.h"

using namespace engine;
using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {
constexpr float kPositionTolerance = 0.05f;  // checkpoint values closer than this agree
constexpr float kGasTolerance = 0.05f;
constexpr auto kPingEvery = std::chrono::milliseconds(500);

// Coordinates travel in thousandths of a unit: both devices digest the same numbers.
long long Milli(float v) { return std::llround(static_cast<double>(v) * 1000.0); }
float FromMilli(const json& v) { return v.is_number() ? static_cast<float>(v.get<double>() / 1000.0) : 0.0f; }

// A member of `m`, or null when it has none.
const json& At(const json& m, const char* key) {
  static const json none;
  auto it = m.find(key);
  return it == m.end() ? none : *it;
}

int SideOf(GameManager::State state) { return state == GameManager::State::Enemy ? 2 : 1; }
GameManager::State TurnOf(int side) { return side == 2 ? GameManager::State::Enemy : GameManager::State::Player; }

float GunDegrees(SceneObject& tank) {
  auto* aim = tank.Get<TankAim>();
  return aim && aim->aim ? aim->aim->rotation().ZDegrees() : 0.0f;
}

int WeaponIndexOf(const GameManager& gm, const WeaponData* weapon) {
  if (!gm.weaponManager) return 0;
  const auto& list = gm.weaponManager->weapons;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == weapon) return static_cast<int>(i);
  return 0;
}

const WeaponData* WeaponAt(const GameManager& gm, int index) {
  if (!gm.weaponManager || gm.weaponManager->weapons.empty()) return nullptr;
  const auto& list = gm.weaponManager->weapons;
  return list[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))].get();
}
}  // namespace

namespace {
OnlineDuel* g_current = nullptr;
}  // namespace

OnlineDuel* OnlineDuel::Current() { return g_current; }

OnlineDuel::OnlineDuel(Options options) : options_(std::move(options)) {
  g_current = this;
  Explosion::Blasts().Add([this](const Explosion& e, const std::vector<Vec2>& hole) { OnBlast(e, hole); }, this);
  lastFrame_ = SteadyClock::now();
  if (options_.start) Begin();
}

OnlineDuel::~OnlineDuel() {
  // The game closes: the other device is told, as when the battle is left.
  Leave();
  FinishLeaving(true);
  Explosion::Blasts().RemoveOwner(this);
  if (DuelLink::Current() == this) DuelLink::SetCurrent(nullptr);
  if (g_current == this) g_current = nullptr;
}

void OnlineDuel::Host(const std::string& level, const std::string& tankName) {
  options_.host = true;
  options_.level = level;
  options_.tankName = tankName;
  Begin();
}

void OnlineDuel::Join(const std::string& code, const std::string& tankName) {
  options_.host = false;
  options_.code = code;
  options_.tankName = tankName;
  Begin();
}

void OnlineDuel::Begin() {
  // Everything of an earlier duel goes; the battle's link is this one from now on.
  channel_.reset();
  relay_.reset();
  tanks_[0].clear();
  tanks_[1].clear();
  phase_ = Phase::Lobby;
  greeted_ = failed_ = peerAway_ = cutDone_ = left_ = friendLeft_ = friendQuit_ = false;
  room_.clear();
  malformed_ = 0;
  eventsSent_ = eventsReceived_ = 0;
  failure_.clear();
  ended_.clear();
  level_ = -1;
  resumes_ = matches_ = 0;
  longestAway_ = 0;
  ResetMatch();
  localSide_ = options_.host ? 1 : 2;
  relay_ = std::make_unique<RelayClient>(options_.relay);
  channel_ = std::make_unique<DuelChannel>(*relay_);
  MatchModes::Set(MatchMode::Online);
  DuelLink::SetCurrent(this);
  tanks_[localSide_ - 1] = options_.tankName;
  if (options_.host) relay_->Create();
  else relay_->Join(options_.code);
}

void OnlineDuel::ResetMatch() {
  firstTurnSeen_ = puppets_ = forfeit_ = wantAgain_ = friendWantsAgain_ = matchOver_ = resultShown_ = false;
  ended_.clear();
  rematchShown_.clear();
  decider_ = 1;
  lastState_ = localTurns_ = holes_ = checkpoints_ = differences_ = weaponIndex_ = 0;
  nextStateAt_ = {};
  playTime_ = latestTime_ = cutAt_ = leaveAt_ = -1;
  snapshots_.clear();
  pending_.clear();
  ghosts_.clear();
  rocketIds_.clear();
  nextRocketId_ = 1;
  holeDigest_ = kDigestStart;
}

void OnlineDuel::Fail(const std::string& why) {
  if (failed_) return;
  // The reason is shown to the player as it is: it starts with a capital.
  std::string line = why;
  if (!line.empty()) line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  failed_ = true;
  failure_ = line;
  Log::Error("online: {}", why);
}

void OnlineDuel::AttachRemote(SceneObject& tank, int side) {
  auto* remote = tank.Add<RemoteTank>();
  remote->side = side;
}

std::string OnlineDuel::Notice() const {
  // Once the match has ended (or the friend left) the banner tells the result instead.
  if (phase_ != Phase::Battle || !relay_ || matchOver_ || friendLeft_) return {};
  const auto left = [this](double away) { return static_cast<int>(std::ceil(std::max(0.0, options_.graceSeconds - away))); };
  if (relay_->status() == RelayClient::Status::Resuming)
    return fmt::format("Connection lost: reconnecting ({} s)", left(relay_->secondsAway()));
  if (peerAway_)
    return fmt::format("Waiting for your opponent ({} s)",
                       left(std::chrono::duration<double>(SteadyClock::now() - peerAwaySince_).count()));
  return {};
}

void OnlineDuel::Pace() {
  if (!options_.headless) return;
  // Headless runs would spin through frames while waiting for the network.
  const auto frame = std::chrono::duration<double>(1.0 / 60.0 / kHeadlessSpeed);
  const auto due = lastFrame_ + std::chrono::duration_cast<SteadyClock::duration>(frame);
  if (SteadyClock::now() < due) std::this_thread::sleep_until(due);
  lastFrame_ = SteadyClock::now();
}

void OnlineDuel::OnSceneLoaded(Scene& scene) {
  if (phase_ == Phase::Loading && scene.buildIndex() == level_) {
    phase_ = Phase::Battle;
    lastState_ = 0;
    firstTurnSeen_ = false;
    decider_ = 1;
    ghosts_.clear();
    rocketIds_.clear();
  } else if (phase_ == Phase::Battle) {
    // The battle was left (a panel's menu button): the duel is over here, and the other
    // device sees this one go.
    Leave();
  }
}

void OnlineDuel::DropConnection() {
  if (phase_ == Phase::Battle && relay_ && relay_->status() == RelayClient::Status::Seated) relay_->Cut(0);
}

void OnlineDuel::Leave() {
  if (!relay_) return;
  Log::Info("online: leaving the duel");
  // "over": the match had ended here; the other device reaches the same end by itself.
  if (relay_->status() == RelayClient::Status::Seated && !friendLeft_)
    channel_->SendEvent({{"t", "bye"}, {"reason", "left"}, {"over", phase_ == Phase::Battle && matchOver_}});
  malformed_ = channel_->malformed();
  eventsSent_ = channel_->sent();
  eventsReceived_ = channel_->received();
  channel_.reset();
  relay_->Leave();
  leaving_ = std::move(relay_);
  leavingUntil_ = SteadyClock::now() + std::chrono::seconds(2);
  left_ = true;
  phase_ = Phase::Over;
  if (DuelLink::Current() == this) DuelLink::SetCurrent(nullptr);
  MatchModes::Set(MatchMode::VersusComputer);
}

void OnlineDuel::FinishLeaving(bool wait) {
  // The bye and whatever went before it leave before the connection closes; a relay that
  // does not answer is not waited for long.
  while (leaving_) {
    leaving_->Poll();
    if (leaving_->Closed() || SteadyClock::now() > leavingUntil_) {
      leaving_.reset();
      break;
    }
    if (!wait) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string OnlineDuel::LobbyStatus() const {
  if (!relay_) return {};
  if (failed_) return failure_;
  if (phase_ != Phase::Lobby) return "Starting the match...";
  switch (relay_->status()) {
    case RelayClient::Status::Idle:
    case RelayClient::Status::Connecting: return "Connecting to the relay...";
    case RelayClient::Status::Seated:
      return options_.host ? (relay_->peerPresent() ? "Your friend is here: starting..." : "Waiting for your opponent")
                           : "Joined: waiting for the host";
    case RelayClient::Status::Resuming: return "Connection lost: reconnecting...";
    case RelayClient::Status::Failed: return "No connection to the relay";
  }
  return {};
}

void OnlineDuel::OnFrameEnd() {
  FinishLeaving(false);
  if (!relay_) return;
  Pace();
  HandleRelay();
  if (!relay_) return;
  if (relay_->status() == RelayClient::Status::Seated && SteadyClock::now() - lastPing_ > kPingEvery) {
    lastPing_ = SteadyClock::now();
    channel_->SendState({{"t", "ping"}});
  }
  if (phase_ != Phase::Battle) return;
  Ref<GameManager> gm = GameManager::instance;
  if (gm && gm->online) BattleFrame(*gm);
}

void OnlineDuel::HandleRelay() {
  for (auto& e : relay_->Poll()) {
    switch (e.kind) {
      case RelayClient::Event::Seated:
        room_ = e.data;
        if (options_.host) {
          Log::Info("online: room {} created; waiting for the other player", e.data);
          std::printf("online: room %s\n", e.data.c_str());
          std::fflush(stdout);
        } else {
          Log::Info("online: joined room {}", e.data);
        }
        break;
      case RelayClient::Event::PeerHere:
        if (peerAway_) Log::Info("online: the other player is back");
        peerAway_ = false;
        if (channel_->sent() == 0) channel_->SendEvent({{"t", "hello"}, {"v", kProtocolVersion}, {"tank", options_.tankName}});
        channel_->RequestResend();
        break;
      case RelayClient::Event::PeerAway:
        if (!peerAway_) peerAwaySince_ = SteadyClock::now();
        peerAway_ = true;
        Log::Warning("online: the other player's connection went");
        break;
      case RelayClient::Event::Message:
        for (auto& m : channel_->Receive(e.data)) HandleMessage(std::move(m));
        break;
      case RelayClient::Event::Error:
        Fail(e.data);
        break;
      case RelayClient::Event::Lost:
        if (phase_ == Phase::Battle && GameManager::instance)
          Forfeit(*GameManager::instance, localSide_ == 1 ? 2 : 1, "The connection was lost: the match is forfeited.");
        else Fail("the connection to the relay was lost: " + e.data);
        break;
      case RelayClient::Event::Resumed:
        ++resumes_;
        break;
      case RelayClient::Event::Away:
        break;
    }
  }
}

void OnlineDuel::HandleMessage(json m) {
  const std::string type = m.value("t", "");
  if (type == "bye" && phase_ != Phase::Lobby) {
    // The other player left the match on purpose: it ends once what they sent before is shown.
    if (!friendLeft_) Log::Info("online: the other player left the match");
    friendLeft_ = true;
    friendQuit_ = !m.value("over", false);
    return;
  }
  if (type == "again") {
    if (!friendWantsAgain_) Log::Info("online: the other player asks for a rematch");
    friendWantsAgain_ = true;
    return TryRematch();
  }
  if (type == "start" && phase_ != Phase::Lobby) {
    // A rematch the host starts: only once both players asked for it.
    if (options_.host || !wantAgain_ || !friendWantsAgain_) return;
  }
  if (type == "hello" || type == "bye" || type == "start") return LobbyMessage(m);
  if (type == "ping") return;
  const float time = m.contains("tm") && At(m, "tm").is_number() ? At(m, "tm").get<float>() : -1.0f;
  if (time < 0) return;
  latestTime_ = std::max(latestTime_, time);
  if (type == "st") {
    Snapshot s;
    s.time = time;
    const json& k = At(m, "k");
    for (int i = 0; i < 2 && k.is_array() && i < static_cast<int>(k.size()); ++i) {
      const json& t = k[static_cast<size_t>(i)];
      if (!t.is_array() || t.size() < 5) continue;
      s.tanks[i] = {{FromMilli(t[0]), FromMilli(t[1])}, FromMilli(t[2]), FromMilli(t[3]), FromMilli(t[4])};
    }
    if (m.contains("r") && At(m, "r").is_array())
      for (const json& r : At(m, "r"))
        if (r.is_array() && r.size() >= 4 && r[0].is_number_integer())
          s.rockets.push_back({r[0].get<int>(), Vec3{FromMilli(r[1]), FromMilli(r[2]), FromMilli(r[3])}});
    if (!snapshots_.empty() && snapshots_.back().time >= s.time) return;  // stale
    snapshots_.push_back(std::move(s));
    if (snapshots_.size() > 200) snapshots_.pop_front();
  } else if (type == "shot" || type == "boom" || type == "cp") {
    pending_.push_back({time, std::move(m)});
  }
}

void OnlineDuel::LobbyMessage(const json& m) {
  const std::string type = m.value("t", "");
  if (type == "bye") {
    const int theirs = m.value("v", 0);
    Fail(m.value("reason", "") == "version"
             ? fmt::format("your friend's game speaks online version {}, this one {}: both need the same version of "
                           "Cratered", theirs, kProtocolVersion)
             : "your friend left");
    return;
  }
  if (type == "hello") {
    const int theirs = m.value("v", 0);
    if (theirs != kProtocolVersion) {
      channel_->SendEvent({{"t", "bye"}, {"reason", "version"}, {"v", kProtocolVersion}});
      Fail(fmt::format("your friend's game speaks online version {}, this one {}: both need the same version of "
                       "Cratered", theirs, kProtocolVersion));
      return;
    }
    if (greeted_) return;
    greeted_ = true;
    tanks_[localSide_ == 1 ? 1 : 0] = m.value("tank", std::string());
    if (!options_.host) return;
    const int level = BuildList::IndexOf(options_.level);
    if (level < 2) {
      Fail("\"" + options_.level + "\" is not a battle level");
      return;
    }
    channel_->SendEvent({{"t", "start"}, {"level", level}, {"tanks", {tanks_[0], tanks_[1]}}});
    StartMatch(level);
    return;
  }
  if (type == "start" && !options_.host) {
    const json& tanks = At(m, "tanks");
    if (tanks.is_array() && tanks.size() == 2 && tanks[0].is_string() && tanks[1].is_string()) {
      tanks_[0] = tanks[0].get<std::string>();
      tanks_[1] = tanks[1].get<std::string>();
    }
    const int level = m.value("level", -1);
    if (level < 2 || level >= BuildList::Count()) {
      Fail("the host chose a level this game does not have");
      return;
    }
    StartMatch(level);
  }
}

void OnlineDuel::AskRematch() {
  const GameManager* gm = GameManager::instance ? GameManager::instance.get() : nullptr;
  if (phase_ != Phase::Battle || !gm || !gm->gameOver || friendLeft_ || wantAgain_) return;
  Log::Info("online: asking the other player for a rematch");
  wantAgain_ = true;
  channel_->SendEvent({{"t", "again"}});
  TryRematch();
}

void OnlineDuel::TryRematch() {
  if (!options_.host || !wantAgain_ || !friendWantsAgain_ || phase_ != Phase::Battle) return;
  // The same level again, the same tanks.
  channel_->SendEvent({{"t", "start"}, {"level", level_}, {"tanks", {tanks_[0], tanks_[1]}}});
  StartMatch(level_);
}

void OnlineDuel::ShowRematch(GameManager& gm) {
  std::string line;
  bool offered = true;
  if (friendLeft_) line = "Your friend left.", offered = false;
  else if (wantAgain_) line = "Waiting for your friend to play again...", offered = false;
  else if (friendWantsAgain_) line = "Your friend wants to play again.";
  if (line.empty() || line == rematchShown_) return;
  const Ref<SceneObject> panel = UIManager::instance ? UIManager::instance->lostPanel : Ref<SceneObject>();
  if (!panel || !panel->activeSelf()) return;  // the panel shows a moment after the end
  rematchShown_ = line;
  gm.ShowRematch(line, offered);
}

void OnlineDuel::StartMatch(int level) {
  ResetMatch();
  ++matches_;
  Log::Info("online: the match starts on {} (\"{}\" against \"{}\"); this device plays side {}",
            BuildList::NameOf(level), tanks_[0], tanks_[1], localSide_);
  phase_ = Phase::Loading;
  level_ = level;
  if (LevelLoader::instance) LevelLoader::instance->LoadLevel(level);
  else Engine::Current().LoadScene(level);
}

// --- The battle -------------------------------------------------------------------------

void OnlineDuel::BattleFrame(GameManager& gm) {
  const auto state = gm.gameState;
  const int lastState = lastState_;
  lastState_ = static_cast<int>(state);
  if (lastState == 0 && state != GameManager::State::Waiting) {
    // A turn started on this device's own clock: the first turn, or the next one after a
    // turn this device decided.
    const int side = SideOf(state);
    if (firstTurnSeen_ && decider_ == localSide_) SendCheckpoint(gm, side);
    firstTurnSeen_ = true;
    decider_ = side;
    if (side == localSide_) LocalTurnStarts();
  }
  if (lastState == static_cast<int>(TurnOf(localSide_)) && state == GameManager::State::Waiting && decider_ == localSide_) {
    // This side fired (or passed).
    const TankWeapons* weapons = gm.TankOf(localSide_) ? gm.TankOf(localSide_)->Get<TankWeapons>() : nullptr;
    weaponIndex_ = WeaponIndexOf(gm, weapons ? weapons->weapon.get() : nullptr);
    channel_->SendEvent({{"t", "shot"}, {"tm", Time::gameSeconds()}, {"w", weaponIndex_}});
  }

  if (decider_ == localSide_) Decide(gm);
  else Watch(gm);

  if (gm.gameOver) {
    matchOver_ = true;
    const UIManager* ui = UIManager::instance ? UIManager::instance.get() : nullptr;
    resultShown_ = ui && ui->lostPanel && ui->lostPanel->activeInTree();
    ShowRematch(gm);
  }
  if (friendQuit_ && !gm.gameOver && (pending_.empty() || decider_ == localSide_)) {
    Forfeit(gm, localSide_, "Your friend left the match.");
    return;
  }
  if (leaveAt_ >= 0 && Time::gameSeconds() >= leaveAt_) {
    // As the pause panel's menu button does: the menu's scene loads and the duel is left.
    leaveAt_ = -1;
    Log::Info("online: leaving the match for the menu (test)");
    if (LevelLoader::instance) LevelLoader::instance->LoadLevel(GameManager::kMenuSceneIndex);
    else Engine::Current().LoadScene(GameManager::kMenuSceneIndex);
  }
  if (!cutDone_ && cutAt_ >= 0 && Time::gameSeconds() >= cutAt_) {
    cutDone_ = true;
    relay_->Cut(options_.cutSeconds);
  }
  if (peerAway_ && !gm.gameOver) {
    const double away = std::chrono::duration<double>(SteadyClock::now() - peerAwaySince_).count();
    longestAway_ = std::max(longestAway_, away);
    if (away > options_.graceSeconds)
      Forfeit(gm, localSide_, "Your friend did not come back: you win by forfeit.");
  }
  longestAway_ = std::max(longestAway_, relay_->secondsAway());
}

void OnlineDuel::LocalTurnStarts() {
  ++localTurns_;
  if (localTurns_ == options_.cutAtTurn) cutAt_ = Time::gameSeconds() + 1.0f;
  if (localTurns_ == options_.leaveAtTurn) leaveAt_ = Time::gameSeconds() + 1.0f;
}

void OnlineDuel::Forfeit(GameManager& gm, int winner, const std::string& how) {
  if (gm.gameOver) return;
  Log::Warning("online: {}", how);
  forfeit_ = true;
  ended_ = how;
  SetPuppets(false);
  gm.DuelWon(winner, how);
}

void OnlineDuel::Decide(GameManager& gm) {
  SetPuppets(false);
  // 20 states a second of real time, whatever the game's speed (headless runs are faster).
  const float now = Time::gameSeconds();
  const auto real = SteadyClock::now();
  if (real < nextStateAt_) return;
  nextStateAt_ = real + std::chrono::milliseconds(static_cast<int>(kStateInterval * 1000));
  json tanks = json::array();
  for (int side = 1; side <= 2; ++side) {
    SceneObject* tank = gm.TankOf(side);
    if (!tank) {
      tanks.push_back(nullptr);
      continue;
    }
    const Vec3 p = tank->transform().position();
    const auto* tc = tank->Get<TankController>();
    tanks.push_back({Milli(p.x), Milli(p.y), Milli(tank->transform().rotation().ZDegrees()), Milli(GunDegrees(*tank)),
                     Milli(tc ? tc->gas : 0)});
  }
  // This device's rockets, each with a number of its own while it flies.
  json rockets = json::array();
  std::vector<std::pair<const Rocket*, int>> seen;
  for (Rocket* r : Engine::Current().scene().FindAll<Rocket>()) {
    if (!r->enabled()) continue;  // a shown rocket of the other device
    int id = 0;
    for (auto& [known, knownId] : rocketIds_)
      if (known == r) id = knownId;
    if (id == 0) id = nextRocketId_++;
    seen.push_back({r, id});
    const Vec3 p = r->transform().position();
    rockets.push_back({id, Milli(p.x), Milli(p.y), Milli(r->transform().rotation().ZDegrees())});
  }
  rocketIds_ = std::move(seen);
  channel_->SendState({{"t", "st"}, {"tm", now}, {"k", tanks}, {"r", rockets}});
}

void OnlineDuel::Watch(GameManager& gm) {
  SetPuppets(true);
  if (latestTime_ < 0) return;
  if (playTime_ < 0) playTime_ = latestTime_ - kPlaybackDelay;
  playTime_ += Time::frameSeconds();
  playTime_ = std::min(playTime_, latestTime_);
  if (latestTime_ - playTime_ > kCatchUp) playTime_ = latestTime_ - kPlaybackDelay;
  while (!pending_.empty() && pending_.front().time <= playTime_ && decider_ != localSide_) {
    json m = std::move(pending_.front().message);
    pending_.pop_front();
    ApplyEvent(gm, m);
  }
  if (decider_ != localSide_) ShowSnapshot(playTime_ - kPlaybackDelay);
}

void OnlineDuel::SetPuppets(bool puppets) {
  if (puppets == puppets_) return;
  puppets_ = puppets;
  const GameManager* gm = GameManager::instance ? GameManager::instance.get() : nullptr;
  for (int side = 1; side <= 2 && gm; ++side) {
    SceneObject* tank = gm->TankOf(side);
    auto* tc = tank ? tank->Get<TankController>() : nullptr;
    if (!tc) continue;
    tc->SpeedInput(0);
    // Driven from the reports while the other device decides; fuel is counted from where
    // the tank stands when it drives again.
    tc->lastPos = tank->transform().position().xy();
    tc->SetEnabled(!puppets);
  }
  if (!puppets) {
    for (auto& [id, ghost] : ghosts_)
      if (ghost) Destroy(ghost.get());
    ghosts_.clear();
  }
}

void OnlineDuel::ShowSnapshot(float time) {
  if (snapshots_.empty()) return;
  while (snapshots_.size() > 2 && snapshots_[1].time <= time) snapshots_.pop_front();
  const Snapshot& a = snapshots_.front();
  const Snapshot& b = snapshots_.size() > 1 ? snapshots_[1] : a;
  const float span = b.time - a.time;
  const float f = span > 1e-6f ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 1.0f;
  const GameManager* gm = GameManager::instance ? GameManager::instance.get() : nullptr;
  if (!gm) return;
  const auto lerpDegrees = [](float x, float y, float t) {
    float d = std::remainder(y - x, 360.0f);
    return x + d * t;
  };
  for (int i = 0; i < 2; ++i) {
    SceneObject* tank = gm->TankOf(i + 1);
    if (!tank) continue;
    const TankState& s0 = a.tanks[i];
    const TankState& s1 = b.tanks[i];
    Transform& t = tank->transform();
    const Vec2 p = Vec2::Lerp(s0.position, s1.position, f);
    t.SetPosition({p.x, p.y, t.position().z});
    t.SetRotation(Quat::FromZDegrees(lerpDegrees(s0.degrees, s1.degrees, f)));
    if (auto* aim = tank->Get<TankAim>(); aim && aim->aim)
      aim->aim->SetRotation(Quat::FromZDegrees(lerpDegrees(s0.gunDegrees, s1.gunDegrees, f)));
    if (auto* tc = tank->Get<TankController>()) tc->gas = s0.gas + (s1.gas - s0.gas) * f;
  }
  // The other device's rockets: shown where it reported them.
  std::vector<std::pair<int, Ref<SceneObject>>> kept;
  for (const auto& [id, where] : a.rockets) {
    Vec3 at = where;
    for (const auto& [id1, where1] : b.rockets)
      if (id1 == id) at = Vec3::Lerp(where, where1, f);
    Ref<SceneObject> ghost;
    for (auto& [gid, g] : ghosts_)
      if (gid == id) ghost = g;
    if (!ghost) {
      const WeaponData* weapon = WeaponAt(*gm, weaponIndex_);
      if (!weapon || !weapon->rocket.get()) continue;
      SceneObject* shown = Spawn(*weapon->rocket, {at.x, at.y, 0}, Quat::FromZDegrees(at.z));
      if (auto* rocket = shown->Get<Rocket>()) rocket->SetEnabled(false);
      if (auto* body = shown->Get<Body2D>()) body->SetSimulated(false);
      ghost = Ref<SceneObject>(shown);
    }
    ghost->transform().SetPosition({at.x, at.y, ghost->transform().position().z});
    ghost->transform().SetRotation(Quat::FromZDegrees(at.z));
    kept.push_back({id, ghost});
  }
  for (auto& [id, ghost] : ghosts_) {
    bool still = false;
    for (auto& [kid, k] : kept) still = still || kid == id;
    if (!still && ghost) Destroy(ghost.get());
  }
  ghosts_ = std::move(kept);
}

void OnlineDuel::ApplyEvent(GameManager& gm, const json& m) {
  const std::string type = m.value("t", "");
  if (type == "shot") {
    weaponIndex_ = m.value("w", 0);
    if (gm.gameState != GameManager::State::Waiting) gm.Wait();
    lastState_ = static_cast<int>(gm.gameState);
  } else if (type == "boom") {
    std::vector<Vec2> hole;
    if (m.contains("hole") && At(m, "hole").is_array())
      for (const json& p : At(m, "hole"))
        if (p.is_array() && p.size() == 2) hole.push_back({FromMilli(p[0]), FromMilli(p[1])});
    const Vec2 at{FromMilli(m.value("x", json(0))), FromMilli(m.value("y", json(0)))};
    // Where the other device's rocket went up: its effects, its hole, its damage.
    for (auto& [id, ghost] : ghosts_)
      if (ghost) Destroy(ghost.get());
    ghosts_.clear();
    const WeaponData* weapon = WeaponAt(gm, m.value("w", 0));
    const Rocket* rocket = weapon && weapon->rocket.get() ? weapon->rocket->Get<Rocket>() : nullptr;
    SceneObject* shown = nullptr;
    if (rocket && rocket->explosion.get()) {
      if (auto* blast = rocket->explosion->Get<Explosion>()) {
        // The template's flag is up while the copy is made, so the copy starts replayed.
        const bool was = blast->replayed;
        blast->replayed = true;
        shown = Spawn(*rocket->explosion, {at.x, at.y, 0}, Quat::Identity());
        blast->replayed = was;
      }
    }
    if (auto* e = shown ? shown->Get<Explosion>() : nullptr) e->CutHole(hole);
    AddHole(hole);
    if (m.contains("hp") && At(m, "hp").is_array() && At(m, "hp").size() == 2) {
      for (int side = 1; side <= 2; ++side) {
        SceneObject* tank = gm.TankOf(side);
        auto* health = tank ? tank->Get<Health>() : nullptr;
        const json& hp = At(m, "hp")[static_cast<size_t>(side - 1)];
        if (!health || !hp.is_number_integer()) continue;
        const int lost = health->health - hp.get<int>();
        if (lost > 0) health->Damage(lost, Explosion::kPopupOffset);
      }
    }
  } else if (type == "cp") {
    ApplyCheckpoint(gm, m);
  }
}

json OnlineDuel::Checkpoint(const GameManager& gm) const {
  json hp = json::array(), pos = json::array(), gas = json::array();
  for (int side = 1; side <= 2; ++side) {
    SceneObject* tank = gm.TankOf(side);
    const auto* health = tank ? tank->Get<Health>() : nullptr;
    const auto* tc = tank ? tank->Get<TankController>() : nullptr;
    hp.push_back(health ? health->health : 0);
    if (tank) {
      const Vec3 p = tank->transform().position();
      pos.push_back({Milli(p.x), Milli(p.y)});
    } else {
      pos.push_back(nullptr);
    }
    gas.push_back(Milli(tc ? tc->gas : 0));
  }
  return {{"hp", hp}, {"pos", pos}, {"gas", gas}, {"holes", holes_}, {"digest", fmt::format("{:016x}", holeDigest_)}};
}

void OnlineDuel::SendCheckpoint(GameManager& gm, int nextSide) {
  // The last state goes first: the other device compares the checkpoint with it.
  nextStateAt_ = {};
  Decide(gm);
  json cp = Checkpoint(gm);
  cp["t"] = "cp";
  cp["tm"] = Time::gameSeconds();
  cp["turn"] = ++checkpoints_;
  cp["next"] = nextSide;
  Log::Info("online: turn {} ends; side {} plays next", checkpoints_, nextSide);
  channel_->SendEvent(std::move(cp));
}

void OnlineDuel::ApplyCheckpoint(GameManager& gm, const json& m) {
  ++checkpoints_;
  // The tanks as last reported, then compared with the checkpoint.
  if (!snapshots_.empty()) ShowSnapshot(snapshots_.back().time);
  const json mine = Checkpoint(gm);
  std::vector<std::string> differences;
  for (int i = 0; i < 2; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (At(m, "hp").is_array() && At(m, "hp").size() == 2 && At(mine, "hp")[k] != At(m, "hp")[k])
      differences.push_back(fmt::format("hit points of side {}: {} here, {} there", i + 1, At(mine, "hp")[k].dump(), At(m, "hp")[k].dump()));
    if (At(m, "gas").is_array() && At(m, "gas").size() == 2 &&
        std::fabs(FromMilli(At(mine, "gas")[k]) - FromMilli(At(m, "gas")[k])) > kGasTolerance)
      differences.push_back(fmt::format("fuel of side {}", i + 1));
    const json& p = At(m, "pos").is_array() && At(m, "pos").size() == 2 ? At(m, "pos")[k] : json();
    const json& q = At(mine, "pos")[k];
    if (p.is_array() && q.is_array() &&
        std::hypot(FromMilli(p[0]) - FromMilli(q[0]), FromMilli(p[1]) - FromMilli(q[1])) > kPositionTolerance)
      differences.push_back(fmt::format("position of side {}", i + 1));
  }
  if (m.value("holes", -1) != holes_ || m.value("digest", std::string()) != At(mine, "digest").get<std::string>())
    differences.push_back(fmt::format("holes: {} here, {} there", holes_, m.value("holes", -1)));
  if (!differences.empty()) {
    ++differences_;
    std::string list;
    for (const auto& d : differences) list += (list.empty() ? "" : "; ") + d;
    Log::Warning("online: the checkpoint of turn {} differs from the deciding side's ({}); its values are kept",
                 m.value("turn", 0), list);
  }
  // The deciding side's values hold.
  for (int side = 1; side <= 2; ++side) {
    const size_t k = static_cast<size_t>(side - 1);
    SceneObject* tank = gm.TankOf(side);
    if (!tank) continue;
    const json& p = At(m, "pos").is_array() && At(m, "pos").size() == 2 ? At(m, "pos")[k] : json();
    if (p.is_array() && p.size() == 2) {
      const Vec3 at = tank->transform().position();
      tank->transform().SetPosition({FromMilli(p[0]), FromMilli(p[1]), at.z});
    }
    if (auto* tc = tank->Get<TankController>(); tc && At(m, "gas").is_array() && At(m, "gas").size() == 2)
      tc->gas = FromMilli(At(m, "gas")[k]);
    if (auto* health = tank->Get<Health>(); health && At(m, "hp").is_array() && At(m, "hp").size() == 2 &&
                                            At(m, "hp")[k].is_number_integer()) {
      const int hp = At(m, "hp")[k].get<int>();
      if (hp < health->health) health->Damage(health->health - hp, Explosion::kPopupOffset);
      else health->health = hp;
    }
  }
  const int next = m.value("next", 1) == 2 ? 2 : 1;
  Log::Info("online: turn {} ended on the other device; side {} plays next", m.value("turn", 0), next);
  decider_ = next;
  // A turn has been played, even if this device was still getting ready when it started (a
  // slower device, or one that loaded the level later, sees the first turn's end only): the
  // turn that starts here is followed by a checkpoint, and its own pending start is void.
  firstTurnSeen_ = true;
  if (next == localSide_) SetPuppets(false);
  gm.nextState = TurnOf(next);
  gm.CancelCall("ToPlayer");
  gm.CancelCall("InternalNextState");
  gm.InternalNextState();
  lastState_ = static_cast<int>(gm.gameState);
  if (next == localSide_ && gm.gameState != GameManager::State::Waiting) LocalTurnStarts();
}

void OnlineDuel::OnBlast(const Explosion& explosion, const std::vector<Vec2>& hole) {
  if (phase_ != Phase::Battle || decider_ != localSide_ || explosion.replayed) return;
  const GameManager* gm = GameManager::instance ? GameManager::instance.get() : nullptr;
  if (!gm || !gm->online) return;
  json outline = json::array();
  std::vector<Vec2> sent;
  for (Vec2 p : hole) {
    outline.push_back({Milli(p.x), Milli(p.y)});
    sent.push_back({FromMilli(json(Milli(p.x))), FromMilli(json(Milli(p.y)))});
  }
  json hp = json::array();
  for (int side = 1; side <= 2; ++side) {
    SceneObject* tank = gm->TankOf(side);
    const auto* health = tank ? tank->Get<Health>() : nullptr;
    hp.push_back(health ? health->health : 0);
  }
  const Vec3 at = explosion.transform().position();
  channel_->SendEvent({{"t", "boom"}, {"tm", Time::gameSeconds()}, {"x", Milli(at.x)}, {"y", Milli(at.y)},
                      {"w", weaponIndex_}, {"hole", outline}, {"hp", hp}});
  AddHole(sent);
}

void OnlineDuel::AddHole(const std::vector<Vec2>& hole) {
  // FNV-1a over the outline's coordinates in thousandths.
  ++holes_;
  for (Vec2 p : hole)
    for (long long v : {Milli(p.x), Milli(p.y)})
      for (int byte = 0; byte < 8; ++byte) {
        holeDigest_ ^= static_cast<uint64_t>(v >> (byte * 8)) & 0xff;
        holeDigest_ *= 1099511628211ull;
      }
}

bool OnlineDuel::Settled() const {
  if (!relay_ || friendLeft_) return true;
  // Everything this device decided has reached the other one (or it is gone).
  return channel_->unacknowledged() == 0 || peerAway_ || relay_->status() != RelayClient::Status::Seated;
}

void OnlineDuel::WriteReport() const {
  if (!relay_ && !left_) return;
  RunReport::Set("online", {{"side", localSide_},
                            {"room", room_},
                            {"tanks", {tanks_[0], tanks_[1]}},
                            {"holes", holes_},
                            {"holeDigest", fmt::format("{:016x}", holeDigest_)},
                            {"checkpoints", checkpoints_},
                            {"checkpointDifferences", differences_},
                            {"resumed", resumes_},
                            {"longestAwaySeconds", longestAway_},
                            {"forfeit", forfeit_},
                            {"ended", ended_},
                            {"failure", failure_},
                            {"left", left_},
                            {"matches", matches_},
                            {"friendLeft", friendLeft_},
                            {"malformedMessages", channel_ ? channel_->malformed() : malformed_},
                            {"eventsSent", channel_ ? channel_->sent() : eventsSent_},
                            {"eventsReceived", channel_ ? channel_->received() : eventsReceived_}});
}
