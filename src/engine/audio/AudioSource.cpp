/*
 * Plays one main voice and a list of one-shot voices for a scene object. Play and UnPause both
 * start the main voice through StartMain, which takes volume, pitch and group from the public
 * fields. Pausing stops the voice and remembers the clip time; resuming starts a new voice on a
 * copy of the remaining samples. OnLateFrame passes on field changes and restarts the full loop
 * after such a remainder. Disabling or destroying the source ends every voice it started.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

ENGINE_REGISTER(AudioSource) {
  r.Field("clip", &AudioSource::clip);
  r.Field("volume", &AudioSource::volume);
  r.Field("pitch", &AudioSource::pitch);
  r.Field("loop", &AudioSource::loop);
  r.Field("playOnStart", &AudioSource::playOnStart);
  r.Field("mixerGroup", &AudioSource::mixerGroup);
  r.Method("Play", &AudioSource::Play);
  r.Method("Stop", &AudioSource::Stop);
  r.Method("Pause", &AudioSource::Pause);
  r.Method("UnPause", &AudioSource::UnPause);
}

namespace {
// The part of `sound` from `seconds` on, as a clip of its own.
AudioClip TailOf(const AudioClip& sound, double seconds) {
  // The time is cut to a whole frame before multiplying by the channel count, so the tail starts
  // on a frame boundary: 1.5 s of stereo at 44100 Hz starts at 66150 * 2 = 132300.
  auto from = static_cast<size_t>(std::max(0.0, seconds) * sound.SampleRate()) * sound.Channels();
  auto samples = sound.Samples();
  if (from >= samples.size()) return {};
  return AudioClip::FromSamples(sound.Name(), sound.SampleRate(), sound.Channels(),
                                std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end()));
}
}  // namespace

AudioGroupId AudioSource::Group() {
  AudioModule* audio = AudioModule::Current();
  if (!audio) return kMasterGroup;
  // The lookup is repeated only when the device or the group name changes. A failed lookup is
  // remembered as Master too, so its warning appears once per name and device rather than with
  // each sound.
  if (resolvedDevice_ == audio->deviceSerial() && resolvedGroupName_ == mixerGroup) return group_;
  resolvedDevice_ = audio->deviceSerial();
  resolvedGroupName_ = mixerGroup;
  group_ = kMasterGroup;
  if (!mixerGroup.empty()) {
    if (auto g = audio->FindGroup(mixerGroup)) group_ = *g;
    else Log::Warning("Audio: source on \"{}\": no mixer group \"{}\"; playing through Master",
                      HasOwner() ? object().name : name, mixerGroup);
  }
  return group_;
}

void AudioSource::StartMain(const AudioClip& sound, bool looping) {
  main_.Stop();
  AudioModule* audio = AudioModule::Current();
  if (!audio) {
    if (!reportedNoDevice_) Log::Info("Audio: no audio module; \"{}\" stays silent", sound.Name());
    reportedNoDevice_ = true;
    return;
  }
  PlaySettings settings;
  settings.volume = std::max(0.0f, volume);
  settings.pitch = pitch;
  settings.loop = looping;
  settings.group = Group();
  main_ = audio->device().Play(sound, settings);
  // Resets the offset for a voice that begins at the clip's start; UnPause sets its own offset
  // after this call.
  voiceOffset_ = 0;
  // Stores the field as it is, not the clamped value, because OnLateFrame compares it with the raw
  // field.
  appliedVolume_ = volume;
  appliedPitch_ = pitch;
}

void AudioSource::Play() {
  paused_ = false;
  loopAfterTail_ = false;
  if (!clip.get() || clip->clip.IsEmpty()) {
    if (!reportedNoClip_) Log::Warning("Audio: source on \"{}\" has no clip to play", HasOwner() ? object().name : name);
    reportedNoClip_ = true;
    main_.Stop();
    return;
  }
  StartMain(clip->clip, loop);
}

void AudioSource::Stop() {
  paused_ = false;
  loopAfterTail_ = false;
  main_.Stop();
}

void AudioSource::Pause() {
  if (!main_.IsPlaying()) return;
  // The position has to be read before Stop. For a looping source it is folded into the clip, so
  // 23 s in a 10 s clip becomes 3 s.
  pausedAt_ = voiceOffset_ + main_.Time();
  if (clip.get() && clip->clip.Length() > 0 && loop) pausedAt_ = std::fmod(pausedAt_, clip->clip.Length());
  main_.Stop();
  paused_ = true;
}

// Resumes with a new voice on the rest of the clip: paused at 7 s of 10 s, it plays a 3 s tail
// while time() counts on from 7.
void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (!clip.get()) return;
  AudioClip tail = TailOf(clip->clip, pausedAt_);
  if (tail.IsEmpty()) {
    if (loop) StartMain(clip->clip, true);
    return;
  }
  double offset = pausedAt_;
  // The tail is played without looping, since a loop would repeat only the tail. The offset must
  // be set afterwards because StartMain clears it.
  StartMain(tail, false);
  voiceOffset_ = offset;
  loopAfterTail_ = loop;
}

// The flag covers the gap between the end of the tail and the OnLateFrame that starts the full
// loop.
bool AudioSource::isPlaying() const { return main_.IsPlaying() || loopAfterTail_; }

float AudioSource::time() const {
  if (paused_) return static_cast<float>(pausedAt_);
  return static_cast<float>(voiceOffset_ + main_.Time());
}

void AudioSource::PlayOneShot(const Ref<SoundClip>& sound, float volumeScale) {
  if (!sound.get() || sound->clip.IsEmpty()) {
    Log::Warning("Audio: source on \"{}\": PlayOneShot without a clip", HasOwner() ? object().name : name);
    return;
  }
  AudioModule* audio = AudioModule::Current();
  if (!audio) {
    if (!reportedNoDevice_) Log::Info("Audio: no audio module; \"{}\" stays silent", sound->clip.Name());
    reportedNoDevice_ = true;
    return;
  }
  // Finished handles are dropped with each new one-shot, which keeps the list from growing without
  // end.
  std::erase_if(oneShots_, [](const AudioVoice& v) { return !v.IsPlaying(); });
  // The volume product is fixed at the start; later SetVolume calls reach only the main voice.
  oneShots_.push_back(audio->device().PlayOneShot(sound->clip, std::max(0.0f, volume * volumeScale), Group()));
}

int AudioSource::oneShotCount() const {
  return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), [](const AudioVoice& v) { return v.IsPlaying(); }));
}

void AudioSource::SetVolume(float v) {
  volume = v;
  main_.SetVolume(std::max(0.0f, v));
  appliedVolume_ = v;
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  main_.SetPitch(p);
  appliedPitch_ = p;
}

void AudioSource::OnStart() {
  started_ = true;
  if (playOnStart) Play();
}

void AudioSource::OnEnable() {
  // An enable that comes before OnStart plays nothing, so the first start does not trigger the
  // clip twice.
  if (started_ && playOnStart) Play();
}

void AudioSource::OnLateFrame() {
  if (volume != appliedVolume_) SetVolume(volume);
  if (pitch != appliedPitch_) SetPitch(pitch);
  // A loop resumed mid-way continues with the whole clip once the resumed part ends.
  if (loopAfterTail_ && !main_.IsPlaying()) {
    loopAfterTail_ = false;
    if (clip.get()) StartMain(clip->clip, true);
  }
}

// Clearing loopAfterTail_ keeps OnLateFrame from starting the loop again, and clearing paused_
// makes a later UnPause do nothing.
void AudioSource::StopAllVoices() {
  main_.Stop();
  for (AudioVoice& v : oneShots_) v.Stop();
  oneShots_.clear();
  loopAfterTail_ = false;
  paused_ = false;
}

void AudioSource::OnDisable() { StopAllVoices(); }
void AudioSource::OnDestroyed() { StopAllVoices(); }

}  // namespace engine
