#pragma once
// Watches a battle from the outside and writes what happened into the run report:
// the outcome, turns, shots and damage of each side, the destruction it caused (holes
// cut, pieces split, the ground outline's point count), and the store values the match
// wrote. It also tells when the match is over (a won battle has loaded the scene that
// follows it; a lost one shows the lost panel).
#include <map>
#include <string>

#include "engine/core/Engine.h"

class GameManager;

class MatchRecorder : public engine::EngineModule {
 public:
  void OnFrameEnd() override;
  // True a moment after the match ended and its result is on screen.
  bool Finished() const { return finished_; }
  bool Started() const { return started_; }
  void WriteReport() const;

 private:
  void Watch(GameManager& gm);
  void TrackHealth(const GameManager& gm);
  void TrackGround();

  bool started_ = false;
  bool finished_ = false;
  int lastState_ = 0;
  int turns_ = 0;
  int playerShots_ = 0;
  int enemyShots_ = 0;
  int playerDamageDealt_ = 0;  // taken off the enemy tank
  int enemyDamageDealt_ = 0;   // taken off the player's tank
  int lastPlayerHealth_ = -1;
  int lastEnemyHealth_ = -1;
  int framesSinceEnd_ = -1;
  // Destruction in this match: counters at its start, and the ground's outline size.
  int holesAtStart_ = 0;
  int piecesAtStart_ = 0;
  int groundOutlinePoints_ = 0;
  // Where each tank last stood: the gap between its lowest point and the ground below it
  // (negative: sunk into it), and whether its centre lay inside solid ground.
  struct Footing {
    bool seen = false;
    float groundClearance = 0;
    bool insideGround = false;
  };
  Footing playerFooting_, enemyFooting_;
  static void TrackFooting(const engine::SceneObject* tank, Footing& footing);
  std::string outcome_;
  bool twoPlayers_ = false;
  bool online_ = false;
  std::string levelName_;
  std::map<std::string, std::string> storeBefore_;
  const GameManager* watched_ = nullptr;
};
