/*
 * Polls at the end of each frame until the objects behind the wanted panel exist, then opens it
 * and sets opened_. That flag ends the polling and lets the report name the panel.
 */
#include "app/PanelOpener.h"

#include "battle/GameManager.h"
#include "battle/PausePanel.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/Scene.h"
#include "progression/PurchasePrompt.h"
#include "progression/UIMenu.h"
#include "progression/UITankHolder.h"

using namespace engine;

bool PanelOpener::Knows(const std::string& panel) { return panel == "purchase" || panel == "pause"; }

void PanelOpener::WriteReport() const {
  // No entry is written when the run ends before the panel came up.
  if (opened_) RunReport::Set("opened", panel_);
}

void PanelOpener::OnFrameEnd() {
  if (opened_ || !Engine::Exists()) return;
  Scene& scene = Engine::Current().scene();
  if (panel_ == "purchase") {
    if (!UIMenu::instance || !PurchasePrompt::instance) return;
    // A first run's tutorial would lie over it: it is closed as a player would.
    if (SceneObject* tutorial = scene.Find("Tutorial"); tutorial && tutorial->activeSelf()) tutorial->SetActive(false);
    UIMenu::instance->TankChoose();
    for (UITankHolder* holder : scene.FindAll<UITankHolder>())
      if (!holder->IsOwned()) {
        PurchasePrompt::instance->Ask(*holder);
        opened_ = true;
        break;
      }
    // Still false here means the loop met no unowned tank; the flag is set anyway, so the warning
    // is logged once and not every frame.
    if (!opened_) {
      Log::Warning("--open purchase: every tank is owned; the tank choice is shown instead");
      opened_ = true;
    }
  } else if (panel_ == "pause") {
    const GameManager* match = GameManager::instance ? GameManager::instance.get() : nullptr;
    PausePanel* pause = scene.FindFirst<PausePanel>();
    // Leaves opened_ false, so the next frame tries again.
    if (!match || !pause || match->gameState == GameManager::State::Waiting) return;
    pause->Pause();
    opened_ = true;
  }
}
