/*
 * Turns the menu's buttons into scene changes. The two play buttons store the match mode and then
 * share one path through the scene's level loader, while the showcase button looks its scene up by
 * name in the catalogue.
 */
#include "progression/MatchStart.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneCatalog.h"
#include "progression/LevelLoader.h"
#include "progression/MatchMode.h"

using namespace engine;

ENGINE_REGISTER(MatchStart) {
  r.Field("showcaseButton", &MatchStart::showcaseButton);
  r.Method("PlayVersusComputer", &MatchStart::PlayVersusComputer);
  r.Method("PlayTwoPlayers", &MatchStart::PlayTwoPlayers);
  r.Method("OpenShowcase", &MatchStart::OpenShowcase);
}

namespace {
void PlaySelected() {
  // The level to play is stored on the loader itself, so without a loader there is nothing to fall
  // back on.
  if (LevelLoader::instance) LevelLoader::instance->PlaySelectedLevel();
  else Log::Error("MatchStart: no level loader in the scene to play the selected level");
}
}  // namespace

int MatchStart::ShowcaseIndex() {
  const SceneCatalog* catalog = SceneCatalog::Current();
  // No current catalogue gives -1 too, the same answer as a missing scene.
  return catalog ? catalog->IndexOf(kShowcaseScene) : -1;
}

void MatchStart::OnCreate() {
  if (showcaseButton) showcaseButton->SetActive(ShowcaseIndex() >= 0);
}

void MatchStart::PlayVersusComputer() {
  MatchModes::Set(MatchMode::VersusComputer);
  PlaySelected();
}

void MatchStart::PlayTwoPlayers() {
  MatchModes::Set(MatchMode::TwoPlayers);
  PlaySelected();
}

void MatchStart::OpenShowcase() {
  int index = ShowcaseIndex();
  if (index < 0) {
    Log::Warning("MatchStart: the build has no scene named \"{}\"", kShowcaseScene);
    return;
  }
  // The index is already known here, so a missing loader costs just the transition.
  if (LevelLoader::instance) LevelLoader::instance->LoadLevel(index);
  else Engine::Current().LoadScene(index);
}
