/*
 * Wraps decoded audio as shared assets: the installed loader resolves the asset path, loads the
 * clip and passes it through Make.
 */
#include "engine/audio/SoundClip.h"

#include "engine/data/Assets.h"

namespace engine {

ENGINE_REGISTER(SoundClip) {}

std::shared_ptr<SoundClip> SoundClip::Make(AudioClip clip) {
  auto s = std::make_shared<SoundClip>();
  // The name is copied before the next line moves the clip away.
  s->name = clip.Name();
  s->clip = std::move(clip);
  return s;
}

void RegisterSoundLoader() {
  Assets::RegisterLoader(typeid(SoundClip), [](const std::string& path) -> std::shared_ptr<Object> {
    auto s = SoundClip::Make(AudioClip::Load(Assets::FullPath(path)));
    // Replaces the name Make took from the clip with the asset's.
    s->name = Assets::NameOf(path);
    return s;
  });
}

}  // namespace engine
