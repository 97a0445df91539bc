/*
 * Plays the interface sounds through one shared audio source. The five public methods differ just
 * in the clip and label they hand to PlayOnce, which does the checks and the playing. Other
 * components reach the manager, and its source, through the static instance.
 */
#include "progression/SoundManager.h"

#include "engine/core/InstanceSlot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace engine;

Ref<SoundManager> SoundManager::instance;

ENGINE_REGISTER(SoundManager) {
  r.Field("audioSource", &SoundManager::audioSource);
  r.Field("mainMixer", &SoundManager::mainMixer);
  r.Field("button", &SoundManager::button);
  r.Field("start", &SoundManager::start);
  r.Field("buy", &SoundManager::buy);
  r.Field("confirm", &SoundManager::confirm);
  r.Field("denied", &SoundManager::denied);
  r.Method("ButtonSound", &SoundManager::ButtonSound);
  r.Method("StartSound", &SoundManager::StartSound);
  r.Method("BuySound", &SoundManager::BuySound);
  r.Method("ConfirmSound", &SoundManager::ConfirmSound);
  r.Method("DeniedSound", &SoundManager::DeniedSound);
}

void SoundManager::OnCreate() {
  // The first live manager keeps the slot; a duplicate removes itself but still finishes
  // setting up its own source.
  TakeInstanceSlot(instance, this);
  // A source set in the scene wins; otherwise the object's own is looked up, and it may still be
  // missing, which PlayOnce handles.
  if (!audioSource) audioSource = Ref<AudioSource>(Get<AudioSource>());
}

void SoundManager::ButtonSound() { PlayOnce(button, "button"); }
void SoundManager::StartSound() { PlayOnce(start, "start"); }
void SoundManager::BuySound() { PlayOnce(buy, "buy"); }
void SoundManager::ConfirmSound() { PlayOnce(confirm, "confirm"); }
void SoundManager::DeniedSound() { PlayOnce(denied, "denied"); }

// `what` appears in the warnings alone. A missing source or clip is logged and the sound skipped,
// so callers need no checks of their own.
void SoundManager::PlayOnce(const Ref<SoundClip>& clip, const char* what) {
  if (!audioSource) {
    Log::Warning("SoundManager: no audio source for the {} sound", what);
    return;
  }
  if (!clip) {
    Log::Warning("SoundManager: no {} sound set", what);
    return;
  }
  audioSource->PlayOneShot(clip);
}
