#pragma once
// A sound player on a scene object: one main clip (played, looped, paused, stopped) and
// any number of one-shots on top, all through one mixer group. Volume and pitch may be
// changed at any time; the playing sound follows by the end of the frame.
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Behaviour {
  ENGINE_TYPE(AudioSource, Behaviour)

 public:
  Ref<SoundClip> clip;
  float volume = 1;          // linear, 0 and up
  float pitch = 1;           // playback speed factor
  bool loop = false;
  bool playOnStart = false;  // plays `clip` when the source starts and whenever it is enabled again
  std::string mixerGroup;    // a group of the device's mixer; empty: "Master"

  // Plays `clip` from its start (restarting it if it plays).
  void Play();
  void Stop();
  // Holds the main clip where it is; UnPause continues from there.
  void Pause();
  void UnPause();
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the main clip.
  float time() const;

  // Plays `sound` once at `volumeScale` × volume, over whatever this source plays.
  void PlayOneShot(const Ref<SoundClip>& sound, float volumeScale = 1);
  // One-shots of this source still sounding.
  int oneShotCount() const;

  void SetVolume(float v);  // sets `volume` and applies it at once
  void SetPitch(float p);

  void OnStart() override;
  void OnEnable() override;
  void OnLateFrame() override;
  void OnDisable() override;
  void OnDestroyed() override;

 private:
  AudioGroupId Group();
  void StartMain(const AudioClip& sound, bool looping);
  void StopAllVoices();

  AudioVoice main_;
  std::vector<AudioVoice> oneShots_;
  bool paused_ = false;
  double pausedAt_ = 0;
  double voiceOffset_ = 0;  // clip time at which the playing voice began
  bool loopAfterTail_ = false;  // resumed mid-loop: the full loop follows the resumed part
  bool started_ = false;
  float appliedVolume_ = 1;
  float appliedPitch_ = 1;
  std::string resolvedGroupName_;
  unsigned long long resolvedDevice_ = 0;
  AudioGroupId group_ = kMasterGroup;
  bool reportedNoDevice_ = false;
  bool reportedNoClip_ = false;
};

}  // namespace engine
