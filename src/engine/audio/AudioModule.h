#pragma once
// The engine's sound stage: owns the audio device (the sound card, or the silent device
// when the engine is headless), lays out the default mixer asset on it, and advances the
// silent device by each frame's real time so that voices end on time.
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

namespace engine {

class SoundMixer;

class AudioModule : public EngineModule {
 public:
  // `mixerLayout`: a SoundMixer asset applied at once when the file exists.
  explicit AudioModule(bool headless, const std::string& mixerLayout = "audio/MainMixer.json");
  ~AudioModule() override;

  // The running engine's audio module; null when there is none.
  static AudioModule* Current();

  AudioDevice& device() { return *device_; }
  // Distinguishes devices over the program's life (mixer assets lay themselves out once per device).
  unsigned long long deviceSerial() const { return serial_; }
  // The mixer group of that name on the device; nothing for an unknown one.
  std::optional<AudioGroupId> FindGroup(const std::string& group) const;

  void OnFrameEnd() override;

 private:
  std::unique_ptr<AudioDevice> device_;
  unsigned long long serial_;
};

}  // namespace engine
