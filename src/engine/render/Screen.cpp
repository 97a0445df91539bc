/*
 * Keeps one unowned pointer to the screen texture and answers size queries from it, else from the
 * engine's options, else with 1280 by 720.
 */
#include "engine/render/Screen.h"

#include "engine/core/Engine.h"

namespace engine::Screen {
namespace {
Texture* g_screen = nullptr;
}

int width() {
  if (g_screen) return g_screen->width();
  return Engine::Exists() ? Engine::Current().options().width : 1280;
}

int height() {
  if (g_screen) return g_screen->height();
  return Engine::Exists() ? Engine::Current().options().height : 720;
}

Texture* target() { return g_screen; }
void SetTarget(Texture* screen) { g_screen = screen; }

}  // namespace engine::Screen
