#pragma once
// The shared audio source for one-shot sounds, the five interface sounds and the mixer
// that the sound switches control. Exists in the menu scenes as well as in battle.
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundMixer.h"
#include "engine/core/Component.h"

class SoundManager : public engine::Behaviour {
  ENGINE_TYPE(SoundManager, engine::Behaviour)

 public:
  static engine::Ref<SoundManager> instance;

  // Taken from the object on creation when not set.
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::SoundMixer> mainMixer;
  engine::Ref<engine::SoundClip> button;
  engine::Ref<engine::SoundClip> start;
  engine::Ref<engine::SoundClip> buy;
  engine::Ref<engine::SoundClip> confirm;
  engine::Ref<engine::SoundClip> denied;

  // Each plays its clip once on audioSource.
  void ButtonSound();
  void StartSound();
  void BuySound();
  void ConfirmSound();
  void DeniedSound();

  void OnCreate() override;

 private:
  void PlayOnce(const engine::Ref<engine::SoundClip>& clip, const char* what);
};
