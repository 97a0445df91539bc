/*
 * Stores a decibel value per exposed parameter and passes it on to the audio device's mixer when a
 * device is running. SetFloat checks the name against the parameter list and keeps the clamped
 * value in values_. It then forwards that one value or, when the device's serial differs from
 * appliedDevice_, replays the whole layout through ApplyTo. GetFloat answers from values_ alone,
 * so it works without a device.
 */
#include "engine/audio/SoundMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER_NESTED_STRUCT(SoundMixer, Group) {
  r.Field("name", &SoundMixer::Group::name);
  r.Field("parent", &SoundMixer::Group::parent);
}
ENGINE_REGISTER_NESTED_STRUCT(SoundMixer, Parameter) {
  r.Field("name", &SoundMixer::Parameter::name);
  r.Field("group", &SoundMixer::Parameter::group);
}
ENGINE_REGISTER(SoundMixer) {
  r.Field("groups", &SoundMixer::groups);
  r.Field("parameters", &SoundMixer::parameters);
}

bool SoundMixer::HasParameter(const std::string& parameter) const {
  return std::any_of(parameters.begin(), parameters.end(), [&](const Parameter& p) { return p.name == parameter; });
}

bool SoundMixer::SetFloat(const std::string& parameter, float decibels) {
  if (!HasParameter(parameter)) {
    if (std::find(reported_.begin(), reported_.end(), parameter) == reported_.end()) {
      reported_.push_back(parameter);
      Log::Warning("Audio: mixer \"{}\" has no exposed parameter \"{}\"", name, parameter);
    }
    return false;
  }
  // std::clamp would let a NaN through, because its comparisons with NaN are false, so NaN is
  // turned away before it can be stored.
  if (std::isnan(decibels)) return false;
  values_[parameter] = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
  if (AudioModule* audio = AudioModule::Current()) {
    if (appliedDevice_ != audio->deviceSerial()) ApplyTo(audio->device().Mixer());
    else audio->device().Mixer().SetFloat(parameter, values_[parameter]);
  }
  return true;
}

bool SoundMixer::GetFloat(const std::string& parameter, float& decibels) const {
  if (!HasParameter(parameter)) return false;
  auto it = values_.find(parameter);
  // An exposed parameter that was never set reads as 0 dB, which is unchanged volume.
  decibels = it == values_.end() ? 0.0f : it->second;
  return true;
}

void SoundMixer::ApplyTo(AudioMixer& mixer) {
  for (const Group& g : groups)
    if (!mixer.FindGroup(g.name)) mixer.AddGroup(g.name, g.parent.empty() ? "Master" : g.parent);
  float unused = 0;
  for (const Parameter& p : parameters)
    if (!mixer.GetFloat(p.name, unused)) mixer.ExposeParameter(p.name, p.group);
  for (const auto& [parameter, decibels] : values_) mixer.SetFloat(parameter, decibels);
  // Only the running device's own mixer updates the serial. After applying to some other mixer,
  // SetFloat still lays out the device if that has not been done.
  if (AudioModule* audio = AudioModule::Current(); audio && &audio->device().Mixer() == &mixer)
    appliedDevice_ = audio->deviceSerial();
}

}  // namespace engine
