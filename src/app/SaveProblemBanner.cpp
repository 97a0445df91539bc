#include "app/SaveProblemBanner.h"

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/render/Screen.h"
#include "engine/store/Store.h"
#include "engine/ui/DebugLabel.h"

using namespace engine;

std::string SaveProblemBanner::Text() {
  const std::string problem = Store::Current().SaveProblem();
  return problem.empty() ? std::string() : "Progress cannot be saved: " + problem;
}

void SaveProblemBanner::OnInput() {
  const std::string text = Text();
  if (text.empty()) return;
  // Small, at the top edge, centred; a dark copy one pixel down and right keeps it readable
  // over bright skies.
  const float width = float(Screen::width()), height = float(Screen::height());
  const int fontSize = std::max(10, int(height / 40));
  float textWidth = width;
  if (auto font = Font::Default(fontSize)) textWidth = std::min(width, float(font->Measure(text).width));
  const float x = std::max(0.0f, (width - textWidth) / 2), y = float(fontSize) / 3;
  const float lineHeight = float(fontSize) * 1.5f;
  DebugLabel::Draw(Rect{x + 1, y + 1, width - x, lineHeight}, text, fontSize, Color{0, 0, 0, 0.85f});
  DebugLabel::Draw(Rect{x, y, width - x, lineHeight}, text, fontSize, Color{1.0f, 0.85f, 0.3f, 1});
}
