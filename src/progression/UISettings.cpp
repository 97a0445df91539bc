/*
 * Keeps three things in step for one channel: the stored 0 or 1, the picture's color and the mixer
 * parameter. Starting reads the store and applies the value; pressing flips it, stores it and
 * applies it the same way.
 */
#include "progression/UISettings.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/SoundManager.h"

using namespace engine;

ENGINE_REGISTER(UISettings) {
  r.Field("targetImage", &UISettings::targetImage);
  r.Field("activeColor", &UISettings::activeColor);
  r.Field("inactiveColor", &UISettings::inactiveColor);
  r.Field("settingName", &UISettings::settingName);
  r.Field("isActive", &UISettings::isActive);
  r.Method("SetSettings", &UISettings::SetSettings);
  r.Method("UpdateState", &UISettings::UpdateState);
}

void UISettings::OnStart() {
  int stored = Store::Current().GetInt(settingName, SavedProgress::kSoundSwitchDefault);
  if (stored != 0 && stored != 1)
    Log::Warning("UISettings: \"{}\" holds {}, neither on (1) nor off (0); the switch is off", settingName, stored);
  // Only 1 means on: a stored 2 is logged and shown as off, and stays stored until the next press.
  isActive = stored == 1;
  UpdateState();
}

void UISettings::UpdateState() {
  if (targetImage) targetImage->color = isActive ? activeColor : inactiveColor;
  SoundMixer* mixer = SoundManager::instance.get() ? SoundManager::instance->mainMixer.get() : nullptr;
  // The picture is already updated here, so without a mixer the switch still shows its state.
  if (!mixer) {
    Log::Warning("UISettings: no sound mixer to switch \"{}\" on", settingName);
    return;
  }
  mixer->SetFloat(settingName, isActive ? kOnDecibels : kOffDecibels);  // an unknown name is reported by the mixer
}

void UISettings::SetSettings() {
  isActive = !isActive;
  Store::Current().SetInt(settingName, isActive ? 1 : 0);
  UpdateState();
}
