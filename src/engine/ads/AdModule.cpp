/*
 * Drives the in-game advertisement once a frame and matches the panel object to what the backend
 * says is visible.
 */
#include "engine/ads/AdModule.h"

#include "engine/ads/AdPanel.h"
#include "engine/ads/AdService.h"
#include "engine/ads/PanelAdBackend.h"
#include "engine/core/Time.h"

namespace engine {

AdModule* AdModule::Current() { return Engine::Exists() ? Engine::Current().GetModule<AdModule>() : nullptr; }

void AdModule::OnFrameEnd() {
  auto* backend = dynamic_cast<PanelAdBackend*>(&AdService::Backend());
  if (!backend) return;
  // Ticking comes first, so an advertisement that closes in this tick loses its panel in the same
  // frame.
  backend->Tick(Time::realFrameSeconds(), Engine::Current().options().headless);
  if (backend->PanelVisible() && !panel_) {
    panel_ = Ref<SceneObject>(AdPanel::Create(Engine::Current().scene(), *backend));
  } else if (!backend->PanelVisible() && panel_) {
    Destroy(panel_.get());
    panel_.Reset();
  }
}

}  // namespace engine
