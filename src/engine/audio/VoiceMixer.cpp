/*
 * Sums the playing voices into stereo blocks and limits the result. Start adds a voice under the
 * mutex; Mix runs each one through MixVoice, drops those that have finished, and then limits the
 * sum outside the lock. Handles and the mix meet only in the VoiceControl atomics, so a finished
 * voice can leave the list while its handle lives on.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

VoiceMixer::VoiceMixer(int sampleRate, const AudioMixer& mixer) : sampleRate_(sampleRate), mixer_(mixer) {
  // Start never exceeds this capacity, so adding a voice does not reallocate the list while the
  // mixing thread waits for the lock.
  voices_.reserve(kMaxVoices);
}

VoiceMixer::~VoiceMixer() { StopAll(); }

AudioVoice VoiceMixer::Start(const AudioClip& clip, const PlaySettings& settings) {
  if (clip.IsEmpty()) return AudioVoice();
  auto control = std::make_shared<VoiceControl>();
  AudioVoice handle(control);
  handle.SetVolume(settings.volume);
  handle.SetPitch(settings.pitch);

  Voice voice;
  voice.clip = clip;
  voice.control = control;
  voice.loop = settings.loop;
  voice.group = settings.group;
  // A new voice starts at its full gain: ramping it in would soften every attack.
  voice.gain = -1.0f;

  std::lock_guard lock(mutex_);
  if (static_cast<int>(voices_.size()) >= kMaxVoices) {
    Log::Warning("Audio: {} voices are playing; \"{}\" is not started", kMaxVoices, clip.Name());
    // Unlike the empty handle for an empty clip, this one has a control, so it must be marked
    // finished or it would seem to play forever.
    control->finished.store(true);
    return handle;
  }
  voices_.push_back(std::move(voice));
  return handle;
}

void VoiceMixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) v.control->finished.store(true);
  voices_.clear();
}

int VoiceMixer::ActiveVoiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

bool VoiceMixer::MixVoice(Voice& voice, float groupGain, float* out, int frames) const {
  const VoiceControl& control = *voice.control;
  // Read once per block: a stop that arrives later waits for the next block and still gets its
  // fade.
  const bool stopping = control.stopRequested.load();
  const float target = stopping ? 0.0f : control.volume.load() * groupGain;
  // A negative gain marks a voice not mixed yet; starting at the target makes its first ramp flat.
  if (voice.gain < 0.0f) voice.gain = target;

  const std::span<const float> samples = voice.clip.Samples();
  const int channels = voice.clip.Channels();
  const int count = voice.clip.FrameCount();
  // Clip frames per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz output advances 2 *
  // 22050 / 44100 = 1.
  const double step = static_cast<double>(control.pitch.load()) * voice.clip.SampleRate() / sampleRate_;
  const int rampFrames = std::min(frames, kRampFrames);
  // A short block shortens the ramp so that it still reaches the target; the max avoids dividing
  // by zero for an empty block.
  const float gainStep = (target - voice.gain) / static_cast<float>(std::max(rampFrames, 1));

  bool ended = false;
  for (int f = 0; f < frames; ++f) {
    const float gain = f < rampFrames ? voice.gain + gainStep * static_cast<float>(f + 1) : target;
    // Linear interpolation: position 10.25 reads frame 10 plus a quarter of the difference to
    // frame 11.
    const int i = static_cast<int>(voice.position);
    const float frac = static_cast<float>(voice.position - i);
    // The frame after the last is the first again for a loop, and the last held otherwise.
    const int next = i + 1 < count ? i + 1 : (voice.loop ? 0 : i);
    const float* a = &samples[static_cast<std::size_t>(i) * channels];
    const float* b = &samples[static_cast<std::size_t>(next) * channels];
    const float left = a[0] + (b[0] - a[0]) * frac;
    const float right = channels == 2 ? a[1] + (b[1] - a[1]) * frac : left;
    out[2 * f] += left * gain;
    out[2 * f + 1] += right * gain;

    voice.position += step;
    if (voice.position >= count) {
      if (!voice.loop) {
        ended = true;
        break;
      }
      // The remainder is kept so that the loop stays in time, and fmod also covers a step longer
      // than the clip: position 25 in 10 frames becomes 5.
      voice.position = std::fmod(voice.position, static_cast<double>(count));
    }
  }
  voice.gain = target;
  voice.control->position.store(voice.position / voice.clip.SampleRate());
  if (stopping) ended = true;  // the ramp to 0 over this block was its fade-out
  return !ended;
}

void VoiceMixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kOutputChannels, 0.0f);
  mixer_.CopyEffectiveGains(groupGains_);
  {
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
      // A group id outside the copied gains falls back to the master gain.
      const float groupGain =
          voice.group >= 0 && voice.group < static_cast<int>(groupGains_.size())
              ? groupGains_[static_cast<std::size_t>(voice.group)]
              : groupGains_[kMasterGroup];
      if (!MixVoice(voice, groupGain, out, frames)) voice.control->finished.store(true);
    }
    std::erase_if(voices_, [](const Voice& v) { return v.control->finished.load(); });
  }
  // The limiter: the gain drops at once to what keeps a frame under the ceiling and climbs
  // back toward 1 with the release time.
  const float release = 1.0f - std::exp(-1.0f / (kLimiterReleaseSeconds * static_cast<float>(sampleRate_)));
  float peak = 0.0f;
  for (int f = 0; f < frames; ++f) {
    float* frame = &out[static_cast<std::ptrdiff_t>(f) * kOutputChannels];
    float loudest = 0.0f;
    for (int c = 0; c < kOutputChannels; ++c)
      loudest = std::max(loudest, std::isfinite(frame[c]) ? std::fabs(frame[c]) : 0.0f);
    limiterGain_ += (1.0f - limiterGain_) * release;
    // One gain serves both channels, which keeps the stereo balance. With the gain at 1, a peak of
    // 1.782 lowers it to 0.5 and lands on 0.891.
    if (loudest * limiterGain_ > kLimiterCeiling) limiterGain_ = kLimiterCeiling / loudest;
    for (int c = 0; c < kOutputChannels; ++c) {
      // Non-finite samples become silence here and are left out of the peak above, so they cannot
      // disturb the gain carried into later frames.
      const float v = std::isfinite(frame[c]) ? frame[c] * limiterGain_ : 0.0f;
      frame[c] = std::clamp(v, -kLimiterCeiling, kLimiterCeiling);
      peak = std::max(peak, std::fabs(frame[c]));
    }
  }
  lastPeak_.store(peak);
}

}  // namespace engine
