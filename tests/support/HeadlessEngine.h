#pragma once
// An engine set up as the program sets it up without a window: headless, silent, with the
// modules a scene of the game needs, at a small screen size. `beforeUi` sees the render
// module before the interface module connects its passes to it (a pass added there runs
// before the canvases are drawn).
#include <functional>
#include <memory>

#include "engine/ads/AdModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiModule.h"

inline std::unique_ptr<engine::Engine> MakeHeadlessEngine(
    int width = 320, int height = 180, const std::function<void(engine::RenderModule&)>& beforeUi = {}) {
  engine::EngineOptions o;
  o.width = width;
  o.height = height;
  auto e = std::make_unique<engine::Engine>(o);
  engine::RenderModule* render = e->AddModule(std::make_unique<engine::RenderModule>());
  if (beforeUi) beforeUi(*render);
  e->AddModule(std::make_unique<engine::InputModule>());
  e->AddModule(std::make_unique<engine::PhysicsWorld>());
  e->AddModule(std::make_unique<engine::UiModule>());
  e->AddModule(std::make_unique<engine::AudioModule>(true));
  e->AddModule(std::make_unique<engine::AdModule>());
  return e;
}
