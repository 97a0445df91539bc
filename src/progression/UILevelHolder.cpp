/*
 * Drives the level selector from the stored "Last Level" name. OnEnable leads to LevelCheck, which
 * finds that level in levelInfoList; LevelCheck and the two arrow handlers all draw through
 * ShowInfo, which also writes the choice back when the level is unlocked. The level loader has to
 * exist by then to receive the scene's build index, hence the delayed first check.
 */
#include "progression/UILevelHolder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "progression/LevelLoader.h"
#include "progression/SavedProgress.h"
#include "progression/StoredProgress.h"

using namespace engine;

ENGINE_REGISTER(UILevelHolder) {
  r.Field("levelInfoList", &UILevelHolder::levelInfoList);
  r.Field("icon", &UILevelHolder::icon);
  r.Field("progressBar", &UILevelHolder::progressBar);
  r.Field("progressText", &UILevelHolder::progressText);
  r.Field("lockObject", &UILevelHolder::lockObject);
  r.Field("playButton", &UILevelHolder::playButton);
  r.Field("levelNameText", &UILevelHolder::levelNameText);
  r.Field("lockText", &UILevelHolder::lockText);
  r.Field("leftArrow", &UILevelHolder::leftArrow);
  r.Field("rightArrow", &UILevelHolder::rightArrow);
  r.Field("currentIndex", &UILevelHolder::currentIndex);
  // OnEnable passes this same name to CallLater as a string, so the two must change together.
  r.Method("LevelCheck", &UILevelHolder::LevelCheck);
  r.Method("GoLeft", &UILevelHolder::GoLeft);
  r.Method("GoRight", &UILevelHolder::GoRight);
}

void UILevelHolder::OnEnable() {
  // The scene's loader registers on its creation; until then, look again a moment later.
  if (LevelLoader::instance) LevelCheck();
  else CallLater("LevelCheck", kLoaderWaitSeconds);
}

void UILevelHolder::LevelCheck() {
  std::string last = Store::Current().GetString(SavedProgress::kLastLevel, SavedProgress::kLastLevelDefault);
  for (size_t i = 0; i < levelInfoList.size(); ++i) {
    // The store holds the asset name, so name is compared and not levelName; empty entries are
    // passed over.
    if (levelInfoList[i].get() && levelInfoList[i]->name == last) {
      ShowInfo(levelInfoList[i]);
      currentIndex = static_cast<int>(i);
      return;
    }
  }
  Log::Warning("UILevelHolder: the remembered level \"{}\" is not in the selector", Log::Excerpt(last));
}

void UILevelHolder::ShowInfo(Ref<LevelInfo> info) {
  if (!info.get()) {
    Log::Warning("UILevelHolder: an empty entry in the level list");
    return;
  }
  if (icon) icon->sprite = info->levelIcon;
  if (levelNameText) levelNameText->SetText(info->levelName);
  // Wins are counted under levelName. With 3 wins of 10 the bar gets 0.3 and the text "3/10"; a
  // requirement of 0 or less fills the bar instead of dividing by zero.
  int wins = StoredProgress::Wins(info->levelName);
  if (progressBar)
    progressBar->SetFillAmount(info->levelsToUnlockNext > 0 ? float(wins) / float(info->levelsToUnlockNext) : 1.0f);
  if (progressText) progressText->SetText(std::to_string(wins) + "/" + std::to_string(info->levelsToUnlockNext));
  // The arrows show only where there is a level to step to.
  const auto at = std::find_if(levelInfoList.begin(), levelInfoList.end(),
                               [&](const Ref<LevelInfo>& l) { return l.get() == info.get(); });
  // A level that is not in the list leaves the arrows as they were.
  if (at != levelInfoList.end()) {
    const auto index = at - levelInfoList.begin();
    if (leftArrow) leftArrow->SetActive(index > 0);
    if (rightArrow) rightArrow->SetActive(index + 1 < static_cast<std::ptrdiff_t>(levelInfoList.size()));
  }
  if (lockText) lockText->SetText(UnlockLine(*info));
  if (info->isUnlocked()) {
    Store::Current().SetString(SavedProgress::kLastLevel, info->name);
    // PlaySelectedLevel takes no argument and loads whatever selectedLevelID holds, so the choice
    // is handed over here.
    if (LevelLoader::instance) LevelLoader::instance->selectedLevelID = info->sceneID;
    else Log::Warning("UILevelHolder: no level loader to select \"{}\" on", info->name);
    if (lockObject) lockObject->SetActive(false);
    if (playButton) playButton->SetActive(true);
  } else {
    if (lockObject) lockObject->SetActive(true);
    if (playButton) playButton->SetActive(false);
  }
}

std::string UILevelHolder::UnlockLine(const LevelInfo& info) {
  const LevelInfo* before = info.levelThatUnlcoksMe.get();
  if (!before) return {};
  const int needed = before->levelsToUnlockNext;
  // Capped so that extra wins read as just enough: 12 wins with 10 needed give (10/10).
  const int wins = std::min(StoredProgress::Wins(before->levelName), needed);
  return "Win " + before->levelName + " " + (needed == 1 ? std::string("once") : std::to_string(needed) + " times") +
         " to unlock (" + std::to_string(wins) + "/" + std::to_string(needed) + ")";
}

void UILevelHolder::GoLeft() {
  if (currentIndex <= 0 || levelInfoList.empty()) return;
  // An index past the end is pulled back first: 7 in a list of 3 becomes 3 - 1 = 2, the last
  // entry.
  currentIndex = std::min(currentIndex, static_cast<int>(levelInfoList.size())) - 1;
  ShowInfo(levelInfoList[currentIndex]);
}

void UILevelHolder::GoRight() {
  if (currentIndex + 1 >= static_cast<int>(levelInfoList.size())) return;
  // A negative index restarts at the first entry: -4 becomes -1 + 1 = 0.
  currentIndex = std::max(currentIndex, -1) + 1;
  ShowInfo(levelInfoList[currentIndex]);
}
