#include "engine/audio/AudioModule.h"

#include <filesystem>

#include "engine/audio/SoundMixer.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"

namespace engine {

namespace {
unsigned long long g_nextSerial = 0;
}

AudioModule::AudioModule(bool headless, const std::string& mixerLayout)
    : device_(AudioDevice::Open(headless)), serial_(++g_nextSerial) {
  if (mixerLayout.empty()) return;
  // The layout is optional: a missing file is skipped; one that cannot be inspected (a link
  // loop, a path too long) is loaded anyway, so the loader reports why it cannot be read.
  std::error_code ec;
  if (!std::filesystem::exists(Assets::FullPath(mixerLayout), ec) && !ec) return;
  if (Ref<SoundMixer> layout = Assets::Load<SoundMixer>(mixerLayout); layout.get()) layout->ApplyTo(device_->Mixer());
}

AudioModule::~AudioModule() { device_->StopAll(); }

AudioModule* AudioModule::Current() { return Engine::Exists() ? Engine::Current().GetModule<AudioModule>() : nullptr; }

std::optional<AudioGroupId> AudioModule::FindGroup(const std::string& group) const {
  return device_->Mixer().FindGroup(group);
}

void AudioModule::OnFrameEnd() { device_->Advance(Time::realFrameSeconds()); }

}  // namespace engine
