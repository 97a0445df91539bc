#include "app/SaveProblemBanner.h"

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "engine/store/Store.h"
#include "engine/ui/DebugLabel.h"

using namespace engine;

namespace {

// One line at the top edge, centred, yellow on a dark strip that keeps it readable over any
// scene. The technical detail in brackets stays in the log.
void DrawBanner(Texture& screen) {
  std::string text = SaveProblemBanner::Text();
  if (text.empty()) return;
  if (const size_t detail = text.find(" ("); detail != std::string::npos) text.erase(detail);
  const int width = screen.width(), height = screen.height();
  const int fontSize = std::max(10, height / 36);
  int textWidth = width;
  if (auto font = Font::Default(fontSize)) textWidth = std::min(width, font->Measure(text).width);
  const int pad = fontSize / 2, stripHeight = fontSize * 3 / 2 + 2;
  const int x = std::max(0, (width - textWidth) / 2);
  Rasterizer strip(screen);
  // Pixel rows are bottom-up: the strip's bottom row lies stripHeight below the top.
  strip.SetScissor(PixelRect{std::max(0, x - pad), height - stripHeight, std::min(width, textWidth + 2 * pad), stripHeight});
  strip.Clear(Color{0.08f, 0.08f, 0.12f, 0.9f});
  DebugLabel::DrawLabels(screen, {{Rect{float(x), 1, float(width - x), float(stripHeight)}, text, fontSize,
                                   Color{1.0f, 0.85f, 0.3f, 1}}});
}

}  // namespace

std::string SaveProblemBanner::Text() {
  const std::string problem = Store::Current().SaveProblem();
  return problem.empty() ? std::string() : "Progress cannot be saved: " + problem;
}

void SaveProblemBanner::OnInput() {
  if (connected_ || !Engine::Exists()) return;
  RenderModule* render = Engine::Current().GetModule<RenderModule>();
  if (!render) return;
  connected_ = true;
  // Drawn with every picture of the screen, also the one taken after the last frame.
  render->onDrawLabels.Add([](Texture& screen) { DrawBanner(screen); }, this);
}
