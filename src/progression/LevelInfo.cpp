/*
 * Works out whether a level is open from the stored wins of the level before it.
 */
#include "progression/LevelInfo.h"

#include "engine/store/Store.h"
#include "progression/SavedProgress.h"

ENGINE_REGISTER(LevelInfo) {
  r.Field("levelName", &LevelInfo::levelName).Required();
  r.Field("levelThatUnlcoksMe", &LevelInfo::levelThatUnlcoksMe);
  r.Field("levelIcon", &LevelInfo::levelIcon);
  r.Field("levelsToUnlockNext", &LevelInfo::levelsToUnlockNext);
  r.Field("sceneID", &LevelInfo::sceneID);
}

bool LevelInfo::isUnlocked() const {
  const LevelInfo* unlocker = levelThatUnlcoksMe.get();
  if (!unlocker) return true;
  int wins = engine::Store::Current().GetInt(SavedProgress::ProgressKey(unlocker->levelName),
                                             SavedProgress::kProgressDefault);
  // The threshold belongs to the unlocker, not to this level: with its default of 10, nine wins
  // keep this level locked.
  return wins >= unlocker->levelsToUnlockNext;
}
