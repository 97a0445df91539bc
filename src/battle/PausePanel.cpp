/*
 * Switches the match between running and frozen, keeping the time speed, the panel and one flag in
 * step. Both ways out of the battle pass through Leave, which undoes the pause before it loads a
 * scene.
 */
#include "battle/PausePanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "progression/LevelLoader.h"

using namespace engine;

ENGINE_REGISTER(PausePanel) {
  r.Field("panel", &PausePanel::panel);
  r.Method("Pause", &PausePanel::Pause);
  r.Method("Resume", &PausePanel::Resume);
  r.Method("Restart", &PausePanel::Restart);
  r.Method("Menu", &PausePanel::Menu);
}

bool PausePanel::IsPaused() const { return paused_; }

void PausePanel::OnFrame() {
  if (!Input::KeyPressed(KeyCode::Escape)) return;
  if (paused_) Resume();
  else Pause();
}

void PausePanel::Pause() {
  if (paused_) return;
  paused_ = true;
  Time::SetSpeed(0);
  if (panel) panel->SetActive(true);
}

void PausePanel::Resume() {
  if (!paused_) return;
  paused_ = false;
  // Sets normal speed outright; a different speed in force before the pause is not brought back.
  Time::SetSpeed(1);
  if (panel) panel->SetActive(false);
}

// Without a scene to ask for its index, a restart falls back to the menu.
void PausePanel::Restart() { Leave(object().scene() ? object().scene()->buildIndex() : kMenuSceneIndex); }

void PausePanel::Menu() { Leave(kMenuSceneIndex); }

void PausePanel::Leave(int sceneIndex) {
  Resume();
  if (LevelLoader::instance) {
    LevelLoader::instance->LoadLevel(sceneIndex);
  } else {
    Log::Error("PausePanel: no level loader in the scene; loading scene {} directly", sceneIndex);
    Engine::Current().LoadScene(sceneIndex);
  }
}

// Covers removal that did not go through Leave, which has already cleared the flag.
void PausePanel::OnDestroyed() {
  // A scene left while paused must not leave the next one frozen.
  if (paused_) Time::SetSpeed(1);
}
