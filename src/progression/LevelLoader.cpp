/*
 * Loads scenes by build index after a transition: LoadLevel and PlaySelectedLevel both lead to
 * LoadWithTransition, which triggers the animation and schedules the load.
 */
#include "progression/LevelLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"

using namespace engine;

Ref<LevelLoader> LevelLoader::instance;

ENGINE_REGISTER(LevelLoader) {
  r.Field("anim", &LevelLoader::anim);
  r.Field("selectedLevelID", &LevelLoader::selectedLevelID);
  r.Method("LoadLevel", &LevelLoader::LoadLevel);
  r.Method("LoadWithTransition", &LevelLoader::LoadWithTransition);
  r.Method("PlaySelectedLevel", &LevelLoader::PlaySelectedLevel);
}

void LevelLoader::OnCreate() { instance = Ref<LevelLoader>(this); }

void LevelLoader::LoadLevel(int index) { LoadWithTransition(index); }

void LevelLoader::PlaySelectedLevel() { LoadWithTransition(selectedLevelID); }

void LevelLoader::LoadWithTransition(int index) {
  if (anim) anim->SetTrigger("Load");
  else Log::Warning("LevelLoader: no transition animation; loading scene {} without it", index);
  // The wait applies even without an animation. The index is captured by value because the load
  // runs after this method has returned.
  StartSequence(Sequence().Wait(kTransitionSeconds).Do([index] { Engine::Current().LoadScene(index); }));
}
