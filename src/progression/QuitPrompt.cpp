/*
 * Shows and hides the quit question. No separate flag is kept: the panel's own active state
 * decides whether Escape asks or dismisses.
 */
#include "progression/QuitPrompt.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

ENGINE_REGISTER(QuitPrompt) {
  r.Field("panel", &QuitPrompt::panel);
  r.Method("Ask", &QuitPrompt::Ask);
  r.Method("Stay", &QuitPrompt::Stay);
  r.Method("Quit", &QuitPrompt::Quit);
}

// Without a panel this is false, so Escape then leads to Ask, which does nothing.
bool QuitPrompt::IsAsking() const { return panel && panel->activeSelf(); }

void QuitPrompt::OnFrame() {
  if (!Input::KeyPressed(KeyCode::Escape)) return;
  if (IsAsking()) Stay();
  else Ask();
}

void QuitPrompt::Ask() {
  if (panel) panel->SetActive(true);
}

void QuitPrompt::Stay() {
  if (panel) panel->SetActive(false);
}

void QuitPrompt::Quit() {
  if (Engine::Exists()) Engine::Current().RequestQuit();
}
