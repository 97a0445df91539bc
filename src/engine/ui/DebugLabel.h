#pragma once
// Immediate-mode debug labels: text drawn over everything for the frame in which it was
// asked for. Call Draw from any step of a frame (every frame the label should show); the
// labels are drawn after the canvases and forgotten when the next frame asks for its own.
//
// The rectangle is in screen pixels measured from the top-left corner of the screen, x to
// the right and y down, as immediate-mode GUIs place things: Rect{10, 10, 500, 20} is a
// line near the top-left corner. Text outside the rectangle is cut off.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

struct DebugLabelEntry {
  Rect pixelRect;
  std::string text;
  int fontSize = 16;
  Color color = Color::White();
};

namespace DebugLabel {
void Draw(const Rect& pixelRect, const std::string& text, int fontSize = 16, Color color = Color::White());
// The labels asked for in the current frame.
std::vector<DebugLabelEntry> Queued();
// Draws the current frame's labels into `target` (the render module's label pass).
void DrawQueued(Texture& target);
// Draws the given labels into `target` the same way, whatever frame it is (for a pass of its own).
void DrawLabels(Texture& target, const std::vector<DebugLabelEntry>& labels);
void Clear();
}  // namespace DebugLabel

}  // namespace engine
