/*
 * Keeps a tree of volume groups and works out the linear gain of each one. Groups are only ever
 * appended, so an id is a lasting index into groups_, and a parent must exist before its child, so
 * every walk towards the root ends. Exposed parameters are just names for group ids: SetFloat and
 * SetGroupVolume write the same value, and the last write wins. One mutex guards all of it; the
 * methods ending in Locked expect the caller to hold it, because it cannot be locked twice by one
 * thread.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// Uses 10^(dB / 20): -20 dB gives 0.1, and 40 dB is first cut to 20 dB, giving 10.
float DecibelsToGain(float decibels) {
  if (!(decibels > kSilentDecibels)) return 0.0f;  // NaN is silence too
  return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

// The negated test sends NaN to silence as well. The result is clamped, so a gain of 100 (40 dB)
// comes back as 20 dB.
float GainToDecibels(float gain) {
  if (!(gain > 0.0f)) return kSilentDecibels;
  return std::clamp(20.0f * std::log10(gain), kSilentDecibels, kMaxDecibels);
}

// Master must be the first entry, since kMasterGroup is index 0. Its parent of -1 is what stops
// the walk in EffectiveGainLocked.
AudioMixer::AudioMixer() { groups_.push_back({"Master", -1, 0.0f}); }

std::optional<AudioGroupId> AudioMixer::FindGroupLocked(const std::string& name) const {
  for (std::size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return static_cast<AudioGroupId>(i);
  return std::nullopt;
}

std::optional<AudioGroupId> AudioMixer::AddGroup(const std::string& name, const std::string& parent) {
  std::lock_guard lock(mutex_);
  if (FindGroupLocked(name)) {
    Log::Error("Audio: mixer group \"{}\" exists already", name);
    return std::nullopt;
  }
  const auto parentId = FindGroupLocked(parent);
  if (!parentId) {
    Log::Error("Audio: mixer group \"{}\" names an unknown parent \"{}\"", name, parent);
    return std::nullopt;
  }
  groups_.push_back({name, *parentId, 0.0f});
  return static_cast<AudioGroupId>(groups_.size() - 1);
}

std::optional<AudioGroupId> AudioMixer::FindGroup(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return FindGroupLocked(name);
}

int AudioMixer::GroupCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(groups_.size());
}

std::string AudioMixer::GroupName(AudioGroupId group) const {
  std::lock_guard lock(mutex_);
  if (group < 0 || group >= static_cast<int>(groups_.size())) return {};
  return groups_[static_cast<std::size_t>(group)].name;
}

bool AudioMixer::SetGroupVolume(AudioGroupId group, float decibels) {
  std::lock_guard lock(mutex_);
  // NaN is refused here because std::clamp would let it through; infinities simply end at the
  // limits.
  if (group < 0 || group >= static_cast<int>(groups_.size()) || std::isnan(decibels)) return false;
  groups_[static_cast<std::size_t>(group)].decibels = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
  return true;
}

float AudioMixer::GroupVolume(AudioGroupId group) const {
  std::lock_guard lock(mutex_);
  // An unknown group reads as 0 dB, the same as an untouched group, so the result cannot tell the
  // two apart.
  if (group < 0 || group >= static_cast<int>(groups_.size())) return 0.0f;
  return groups_[static_cast<std::size_t>(group)].decibels;
}

// Multiplies gains from the group up to Master: a group at -20 dB under a Master at -20 dB gives
// 0.1 * 0.1 = 0.01. One silent ancestor makes the whole product 0.
float AudioMixer::EffectiveGainLocked(AudioGroupId group) const {
  if (group < 0 || group >= static_cast<int>(groups_.size())) group = kMasterGroup;
  float gain = 1.0f;
  for (AudioGroupId g = group; g >= 0; g = groups_[static_cast<std::size_t>(g)].parent)
    gain *= DecibelsToGain(groups_[static_cast<std::size_t>(g)].decibels);
  return gain;
}

float AudioMixer::EffectiveGain(AudioGroupId group) const {
  std::lock_guard lock(mutex_);
  return EffectiveGainLocked(group);
}

bool AudioMixer::ExposeParameter(const std::string& parameter, const std::string& group) {
  std::lock_guard lock(mutex_);
  const auto id = FindGroupLocked(group);
  if (!id) {
    Log::Error("Audio: cannot expose \"{}\": no mixer group \"{}\"", parameter, group);
    return false;
  }
  // emplace leaves an existing entry alone, so a taken name keeps pointing at its first group.
  if (!parameters_.emplace(parameter, *id).second) {
    Log::Error("Audio: mixer parameter \"{}\" is exposed already", parameter);
    return false;
  }
  return true;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
  std::lock_guard lock(mutex_);
  const auto it = parameters_.find(parameter);
  if (it == parameters_.end()) {
    Log::Warning("Audio: the mixer has no exposed parameter \"{}\"", parameter);
    return false;
  }
  if (std::isnan(decibels)) return false;
  groups_[static_cast<std::size_t>(it->second)].decibels = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
  return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
  std::lock_guard lock(mutex_);
  const auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  decibels = groups_[static_cast<std::size_t>(it->second)].decibels;
  return true;
}

// Holds the lock for the whole copy, so that the gains all belong to one moment. It has to call
// the Locked variant, as EffectiveGain would lock the mutex again.
void AudioMixer::CopyEffectiveGains(std::vector<float>& gains) const {
  std::lock_guard lock(mutex_);
  gains.resize(groups_.size());
  for (std::size_t i = 0; i < groups_.size(); ++i) gains[i] = EffectiveGainLocked(static_cast<AudioGroupId>(i));
}

}  // namespace engine
