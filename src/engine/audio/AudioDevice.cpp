#include "engine/audio/AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioDevice::AudioDevice() : voices_(kSampleRate, mixer_), block_(kBlockFrames * VoiceMixer::kOutputChannels) {}

std::unique_ptr<AudioDevice> AudioDevice::Open(bool headless) {
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  if (headless) return device;

  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("Audio: no sound output ({}); playing silently", SDL_GetError());
    return device;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = VoiceMixer::kOutputChannels;
  want.samples = kBlockFrames;
  want.callback = &AudioDevice::Callback;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the card wants, so the mix stays as asked.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    Log::Warning("Audio: cannot open the sound card ({}); playing silently", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
  }
  device->deviceId_ = id;
  Log::Info("Audio: playing through \"{}\" at {} Hz", SDL_GetCurrentAudioDriver(), kSampleRate);
  SDL_PauseAudioDevice(id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  if (deviceId_ != 0) {
    // Closing waits for a running callback, so nothing mixes once this returns.
    SDL_CloseAudioDevice(deviceId_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  const int frames = bytes / static_cast<int>(sizeof(float) * VoiceMixer::kOutputChannels);
  device->voices_.Mix(reinterpret_cast<float*>(stream), frames);
}

AudioVoice AudioDevice::Play(const AudioClip& clip, const PlaySettings& settings) {
  return voices_.Start(clip, settings);
}

AudioVoice AudioDevice::PlayOneShot(const AudioClip& clip, float volume, AudioGroupId group) {
  PlaySettings settings;
  settings.volume = volume;
  settings.group = group;
  return voices_.Start(clip, settings);
}

void AudioDevice::StopAll() { voices_.StopAll(); }

void AudioDevice::Advance(float seconds) {
  if (!IsSilent()) return;
  advancePeak_ = 0;
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
  // Whole frames only; the remainder carries over so that time never drifts. The small
  // allowance keeps a float time that means a whole number of frames from falling short.
  pendingFrames_ += static_cast<double>(seconds) * kSampleRate;
  auto frames = static_cast<long long>(std::floor(pendingFrames_ + 1e-3));
  pendingFrames_ -= static_cast<double>(frames);
  while (frames > 0) {
    const int n = static_cast<int>(std::min<long long>(frames, kBlockFrames));
    voices_.Mix(block_.data(), n);
    advancePeak_ = std::max(advancePeak_, voices_.LastPeak());
    mixedFrames_ += n;
    frames -= n;
  }
}

float AudioDevice::LastPeak() const { return IsSilent() ? advancePeak_ : voices_.LastPeak(); }

}  // namespace engine
