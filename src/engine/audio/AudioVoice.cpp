/*
 * Steers a voice through the atomic values in control_; a handle without one ignores commands and
 * reports defaults.
 */
#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool AudioVoice::IsPlaying() const {
  // A requested stop counts at once, even before `finished` is set.
  return control_ && !control_->finished.load() && !control_->stopRequested.load();
}

void AudioVoice::Stop() {
  if (control_) control_->stopRequested.store(true);
}

void AudioVoice::SetVolume(float volume) {
  // NaN and infinities are ignored, so the previous volume stays.
  if (control_ && std::isfinite(volume)) control_->volume.store(std::max(volume, 0.0f));
}

float AudioVoice::Volume() const { return control_ ? control_->volume.load() : 0.0f; }

void AudioVoice::SetPitch(float pitch) {
  if (control_ && std::isfinite(pitch)) control_->pitch.store(std::clamp(pitch, kMinPitch, kMaxPitch));
}

float AudioVoice::Pitch() const { return control_ ? control_->pitch.load() : 1.0f; }

double AudioVoice::Time() const { return control_ ? control_->position.load() : 0.0; }

}  // namespace engine
