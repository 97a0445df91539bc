#pragma once
// The menu's level selector: one level at a time with its picture, its wins toward
// unlocking the next level, a lock and the play button; arrows step through the list
// without wrapping. Showing an unlocked level selects it for the play button and remembers
// it ("Last Level") for the next visit; a locked level leaves the selection as it was.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/LevelInfo.h"

class UILevelHolder : public engine::Behaviour {
  ENGINE_TYPE(UILevelHolder, engine::Behaviour)

 public:
  static constexpr float kLoaderWaitSeconds = 0.1f;

  std::vector<engine::Ref<LevelInfo>> levelInfoList;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> progressBar;
  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::SceneObject> lockObject;
  engine::Ref<engine::SceneObject> playButton;  // may be empty
  // Optional: the level's name, shown above its picture.
  engine::Ref<engine::Text> levelNameText;
  // Optional: the lock's line, which says what unlocks the level ("Win Desert 3 times to
  // unlock (1/3)").
  engine::Ref<engine::Text> lockText;
  // Optional: the arrows, each hidden where it would step past an end of the list.
  engine::Ref<engine::SceneObject> leftArrow, rightArrow;
  int currentIndex = 0;

  // Shows the remembered level.
  void LevelCheck();
  void ShowInfo(engine::Ref<LevelInfo> info);
  void GoLeft();
  void GoRight();
  // What the lock of `info` says.
  static std::string UnlockLine(const LevelInfo& info);

  void OnEnable() override;
};
