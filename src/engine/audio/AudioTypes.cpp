/*
 * Adds the audio types, including the mixer's nested group and parameter structs, to the given
 * registry, then installs the sound file loader.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundMixer.h"

namespace engine::audio {

void RegisterTypes(TypeRegistry& registry) {
  registry.Register<AudioSource>();
  registry.Register<SoundClip>();
  registry.Register<SoundMixer>();
  registry.Register<SoundMixer::Group>();
  registry.Register<SoundMixer::Parameter>();
  RegisterSoundLoader();
}

}  // namespace engine::audio
