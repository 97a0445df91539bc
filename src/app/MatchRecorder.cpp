/*
 * Follows one battle by polling its game manager at each frame end and comparing what it reads
 * with the previous frame's values. The first frame with a manager fixes the baselines (level,
 * store values, destruction counters); later frames add up damage, turns and shots and settle the
 * outcome once. After that, a countdown starts when the matching result screen shows, and its end
 * marks the recorder finished. The report subtracts the baselines, so it has to be written while
 * the store is still open.
 */
#include "app/MatchRecorder.h"

#include <optional>

#include "battle/AIEnemy.h"
#include "battle/GameManager.h"
#include "battle/Health.h"
#include "battle/Player.h"
#include "battle/UIManager.h"
#include "destruction/FractaStats.h"
#include "engine/core/RunReport.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"

using namespace engine;

namespace {
constexpr int kFootingSamples = 8;  // gaps measured across the tank's box (at 1/8 ... 7/8)
constexpr int kFramesToShowTheEnd = 90;  // the result stays on screen this long

std::string ProgressKey(const std::string& levelName) { return levelName + std::string(SavedProgress::kProgressSuffix); }

// Snapshot of the values a match may change, with an absent key read as 0. It is taken at the
// first watched frame and again for the report, and the two are compared key by key. The level's
// progress key is left out when the level has no name.
std::map<std::string, std::string> ReadStore(const std::string& levelName) {
  KeyValueStore& s = Store::Current();
  std::map<std::string, std::string> values;
  values[std::string(SavedProgress::kCoinsEarned)] = std::to_string(s.GetInt(SavedProgress::kCoinsEarned, 0));
  values[std::string(SavedProgress::kCoins)] = std::to_string(s.GetInt(SavedProgress::kCoins, 0));
  if (!levelName.empty()) values[ProgressKey(levelName)] = std::to_string(s.GetInt(ProgressKey(levelName), 0));
  return values;
}
}  // namespace

// Damage is the sum of the drops between readings; -1 means no reading yet, so the first one only
// sets the start. Readings of 100, 70, 85 and 60 give 30 + 25 = 55: the rise to 85 is not
// subtracted, but later drops count from it.
void MatchRecorder::TrackHealth(const GameManager& gm) {
  // Handles stay readable after the tanks are destroyed, so the last blow is counted.
  if (gm.player.get() && gm.player->health.get()) {
    int h = gm.player->health->health;
    if (lastPlayerHealth_ >= 0 && h < lastPlayerHealth_) enemyDamageDealt_ += lastPlayerHealth_ - h;
    lastPlayerHealth_ = h;
  }
  // The other side: the computer's tank, or the second player's.
  const Health* other = gm.enemy.get() && gm.enemy->health.get()             ? gm.enemy->health.get()
                        : gm.secondPlayer.get() && gm.secondPlayer->health.get() ? gm.secondPlayer->health.get()
                                                                                 : nullptr;
  if (other) {
    int h = other->health;
    if (lastEnemyHealth_ >= 0 && h < lastEnemyHealth_) playerDamageDealt_ += lastEnemyHealth_ - h;
    lastEnemyHealth_ = h;
  }
}

// Measures how high a tank stands above the ground and whether its centre is buried. A tank that
// is gone or has no live solid collider returns early, so the footing keeps its last measured
// values.
void MatchRecorder::TrackFooting(const SceneObject* tank, Footing& footing) {
  if (IsGone(tank)) return;
  bool any = false;
  Bounds box;
  for (const Collider* c : tank->GetAllInChildren<Collider>()) {
    if (c->isTrigger || !c->alive()) continue;
    // The first collider sets the box instead of widening it, otherwise the default box would be
    // part of the result.
    if (!any) box = c->bounds();
    else {
      box.Encapsulate(c->bounds().min());
      box.Encapsulate(c->bounds().max());
    }
    any = true;
  }
  if (!any) return;
  const int ground = Layers::Mask({"Ground"});
  const Vec2 centre = box.center.xy();
  const float bottom = box.min().y;
  // From inside the tank's box down: the first ground surface under it.
  const RayHit hit = Physics::CastRay({centre.x, centre.y}, {0, -1}, 50, ground);
  footing.seen = true;
  // First estimate, from the box's bottom to the ground under its centre; 50, the ray's length,
  // stands for no ground in reach. It remains only if none of the columns below gives a gap.
  footing.groundClearance = hit ? bottom - hit.point.y : 50;
  // A hull tilted on a slope has the corner of its box below the ground under its centre:
  // across the box, the gap between the tank's own underside and the ground surface, the
  // smallest of them, is how high it stands.
  const auto ownCollider = [tank](const Collider* c) {
    return c && c->HasOwner() && (&c->object() == tank || c->object().transform().IsChildOf(tank->transform()));
  };
  // Smallest gap over seven columns. With undersides at 2.0 and 1.5 over ground at 1.7 and 1.6,
  // the gaps are 0.3 and -0.1, and -0.1 is kept: the tank is sunk in by that much.
  std::optional<float> least;
  for (int i = 1; i < kFootingSamples; ++i) {
    const float x = box.min().x + box.size().x * static_cast<float>(i) / kFootingSamples;
    float underside = kInfiniteDistance;
    // Cast upwards from just below the box, passing over colliders that are not the tank's. The
    // loop stops at the first own hit, so it relies on hits coming nearest first.
    for (const RayHit& up : Physics::CastRayAll({x, bottom - 0.05f}, {0, 1}, box.size().y + 0.1f))
      if (ownCollider(up.collider)) {
        underside = up.point.y;
        break;
      }
    // Starts above the box, not at its bottom, so that ground reaching up into the box is still
    // met from outside and gives a negative gap.
    const RayHit down = Physics::CastRay({x, box.max().y + 0.05f}, {0, -1}, 50, ground);
    if (underside == kInfiniteDistance || !down) continue;
    const float gap = underside - down.point.y;
    least = least ? std::min(*least, gap) : gap;
  }
  if (least) footing.groundClearance = *least;
  // Cleared on every measurement because the loop can only set it; a tank that has come free would
  // otherwise stay marked as buried.
  footing.insideGround = false;
  for (SceneObject* o : Engine::Current().scene().FindAllWithTag("Ground"))
    if (const auto* c = o->Get<PolygonCollider>(); c && c->alive() && c->OverlapPoint(centre))
      footing.insideGround = true;
}

void MatchRecorder::TrackGround() {
  // Every live piece of terrain counts; the last value seen in the battle is reported.
  int points = 0;
  for (SceneObject* o : Engine::Current().scene().FindAllWithTag("Ground"))
    if (const auto* c = o->Get<PolygonCollider>(); c && c->alive()) points += c->totalPointCount();
  groundOutlinePoints_ = points;
}

void MatchRecorder::Watch(GameManager& gm) {
  // Baselines are taken once, at the first frame end that sees the manager. Keeping its address
  // lets OnFrameEnd ignore the manager of any other match.
  if (!started_) {
    started_ = true;
    watched_ = &gm;
    levelName_ = gm.levelInfo.get() ? gm.levelInfo->levelName : std::string();
    storeBefore_ = ReadStore(levelName_);
    holesAtStart_ = FractaStats::holesCut;
    piecesAtStart_ = FractaStats::piecesSplit;
  }
  TrackHealth(gm);
  TrackGround();
  if (gm.player) TrackFooting(&gm.player->object(), playerFooting_);
  // The other side: the computer's tank, or the second player's in a two-player duel.
  if (gm.enemy) TrackFooting(&gm.enemy->object(), enemyFooting_);
  else if (gm.secondPlayer) TrackFooting(&gm.secondPlayer->object(), enemyFooting_);
  int state = static_cast<int>(gm.gameState);
  using S = GameManager::State;
  // Only changes of state count, however many frames a state lasts. Player, Waiting, Enemy,
  // Waiting adds two turns and one shot for each side; the state before Waiting tells who fired.
  if (state != lastState_) {
    if (state == static_cast<int>(S::Player) || state == static_cast<int>(S::Enemy)) ++turns_;
    if (state == static_cast<int>(S::Waiting) && lastState_ == static_cast<int>(S::Player)) ++playerShots_;
    if (state == static_cast<int>(S::Waiting) && lastState_ == static_cast<int>(S::Enemy)) ++enemyShots_;
    lastState_ = state;
  }
  twoPlayers_ = gm.twoPlayers;
  online_ = gm.online;
  // The first outcome stands. This check comes before the abandoned one, so a battle that is both
  // over and abandoned in the same frame keeps its result.
  if (gm.gameOver && outcome_.empty()) {
    if (gm.twoPlayers) outcome_ = gm.duelWinner == 2 ? "player 2 wins" : "player 1 wins";
    else outcome_ = gm.playerWon ? "win" : "loss";
  }
  if (gm.abandoned && outcome_.empty()) outcome_ = "abandoned";
}

void MatchRecorder::OnFrameEnd() {
  if (!Engine::Exists()) return;
  Ref<GameManager> gm = GameManager::instance;
  // The slot keeps the last match after its scene was left: keep reading it.
  if (gm.get() && (gm.get() == watched_ || !started_)) {
    // A manager whose scene was left can still be read but is no longer live, so only the health
    // is followed, which catches a last blow.
    if (gm) Watch(*gm);
    else TrackHealth(*gm);
  }
  if (outcome_.empty() || finished_) return;
  bool resultShown = false;
  // Each outcome has its own sign of being shown: a win the scene that follows, an abandoned match
  // the menu, and a loss or a two-player result the lost panel.
  if (outcome_ == "win") {
    resultShown = Engine::Current().scene().buildIndex() == GameManager::kWinSceneIndex;
  } else if (outcome_ == "abandoned") {
    resultShown = Engine::Current().scene().buildIndex() == GameManager::kMenuSceneIndex;
  } else if (UIManager::instance && UIManager::instance->lostPanel) {
    resultShown = UIManager::instance->lostPanel->activeInTree();
  }
  // The frame that first shows the result counts as 1, so a result shown in frame 1000 finishes in
  // frame 1089. Once begun, the count goes on even if the panel closes.
  if (resultShown && framesSinceEnd_ < 0) framesSinceEnd_ = 0;
  if (framesSinceEnd_ >= 0 && ++framesSinceEnd_ >= kFramesToShowTheEnd) finished_ = true;
}

void MatchRecorder::WriteReport() const {
  if (!started_) return;
  RunReport::Set("outcome", outcome_.empty() ? "unfinished" : outcome_);
  RunReport::Set("turns", turns_);
  RunReport::Set("shots", {{"player", playerShots_}, {"enemy", enemyShots_}});
  RunReport::Set("damageDealt", {{"player", playerDamageDealt_}, {"enemy", enemyDamageDealt_}});
  nlohmann::json written = nlohmann::json::object();
  // Lists only keys whose value differs from the baseline; a value written again unchanged does
  // not appear.
  for (const auto& [key, value] : ReadStore(levelName_)) {
    auto before = storeBefore_.find(key);
    if (before == storeBefore_.end() || before->second != value) written[key] = std::stoi(value);
  }
  RunReport::Set("storeWritten", written);
  RunReport::Set("level", levelName_);
  // The counters run on across matches, so the report takes the difference: 5 holes at the start
  // and 12 now make 7.
  RunReport::Set("destruction", {{"holesCut", FractaStats::holesCut - holesAtStart_},
                                 {"groundOutlinePoints", groundOutlinePoints_},
                                 {"piecesSplit", FractaStats::piecesSplit - piecesAtStart_}});
  nlohmann::json tanks = nlohmann::json::object();
  for (const auto& [side, f] : {std::pair{"player", &playerFooting_}, std::pair{"enemy", &enemyFooting_}})
    if (f->seen) tanks[side] = {{"groundClearance", f->groundClearance}, {"insideGround", f->insideGround}};
  RunReport::Set("tanks", tanks);
  // In a two-player match "player" is the first player and "enemy" the second.
  RunReport::Set("mode", online_ ? "Online" : twoPlayers_ ? "TwoPlayers" : "VersusComputer");
}
