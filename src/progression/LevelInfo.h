#pragma once
// One level: an asset record ({"type": "LevelInfo", ...}). Its wins are stored under
// `levelName` + " progress"; the level selector remembers it by its asset name.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"

class LevelInfo : public engine::Object {
  ENGINE_TYPE(LevelInfo, engine::Object)

 public:
  std::string levelName;
  // The level whose wins unlock this one; empty: unlocked from the start.
  engine::Ref<LevelInfo> levelThatUnlcoksMe;
  engine::Ref<engine::Sprite> levelIcon;
  // Wins on this level that unlock every level naming it as levelThatUnlcoksMe.
  int levelsToUnlockNext = 10;
  // Build index of the scene that plays this level.
  int sceneID = 1;

  // True when the unlocking level (if any) has been won at least its own
  // levelsToUnlockNext times.
  bool isUnlocked() const;
};
