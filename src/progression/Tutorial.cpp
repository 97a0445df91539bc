/*
 * Decides at creation whether the panel stays visible, and counts the showing if it does.
 */
#include "progression/Tutorial.h"

#include "engine/core/SceneObject.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"

using namespace engine;

ENGINE_REGISTER(Tutorial) {
  r.Field("showUpTimes", &Tutorial::showUpTimes);
  r.Method("Disable", &Tutorial::Disable);
}

void Tutorial::OnCreate() {
  int shown = Store::Current().GetInt(SavedProgress::kTutorial, SavedProgress::kTutorialDefault);
  // The counter starts at 1, so with showUpTimes 3 the panel shows at 1, 2 and 3 and hides at 4.
  if (shown > showUpTimes) {
    object().SetActive(false);
    return;
  }
  Store::Current().SetInt(SavedProgress::kTutorial, shown + 1);
}

void Tutorial::Disable() { object().SetActive(false); }
