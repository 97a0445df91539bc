#include "engine/ui/UiModule.h"

#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugLabel.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

UiModule::UiModule() { ConnectToRenderer(); }

void UiModule::ConnectToRenderer() {
  if (connected_ || !Engine::Exists()) return;
  RenderModule* render = Engine::Current().GetModule<RenderModule>();
  if (!render) return;
  connected_ = true;
  // The passes reach the scene through the engine, so they hold nothing of this module.
  render->onDrawCanvases.Add([](Texture& screen) {
    if (Engine::Exists()) UiRenderer::DrawCanvases(Engine::Current().scene(), screen);
  }, this);
  render->onDrawLabels.Add([](Texture& screen) { DebugLabel::DrawQueued(screen); }, this);
}

void UiModule::OnSceneLoaded(Scene&) { checked_ = false; }

void UiModule::OnInput() {
  ConnectToRenderer();
  // Pointer hit tests use this frame's layout, also on frames that are not drawn.
  if (Engine::Exists()) Canvas::UpdateAllLayouts(Engine::Current().scene());
  if (EventSystem* es = EventSystem::current()) {
    es->Process();
    return;
  }
  if (checked_ || !Engine::Exists()) return;
  // Pointer controls without an event system never answer: say so (the scene's first frame).
  checked_ = true;
  for (Behaviour* b : Engine::Current().scene().FindAll<Behaviour>())
    if (dynamic_cast<UiEventHandler*>(b)) {
      Log::Warning("UI: scene \"{}\" has pointer controls (\"{}\") but no enabled EventSystem",
                   Engine::Current().scene().name(), b->object().name);
      return;
    }
}

}  // namespace engine
