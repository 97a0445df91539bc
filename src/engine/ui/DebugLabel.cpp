/*
 * Collects text labels in one process-wide queue and draws them into a texture with a scissor,
 * line breaking and a drop shadow. The queue belongs to one engine frame: drawing, reading and
 * adding first compare frame numbers and empty it when the frame has moved on.
 */
#include "engine/ui/DebugLabel.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Rasterizer.h"
#include "engine/ui/TextLayout.h"

namespace engine::DebugLabel {
namespace {

constexpr size_t kMaxPerFrame = 256;

struct Queue {
  int frame = -1;
  std::vector<DebugLabelEntry> labels;
  bool overflowReported = false;
};

Queue& Q() {
  static Queue q;
  return q;
}

// Without an engine the number stays -1, so labels gather until Clear or the cap.
int CurrentFrame() { return Engine::Exists() ? Engine::Current().framesRun() : -1; }

// Drops labels of an earlier frame.
void Refresh() {
  Queue& q = Q();
  int frame = CurrentFrame();
  if (q.frame != frame) {
    q.frame = frame;
    q.labels.clear();
    q.overflowReported = false;
  }
}

}  // namespace

void Draw(const Rect& pixelRect, const std::string& text, int fontSize, Color color) {
  Refresh();
  Queue& q = Q();
  if (q.labels.size() >= kMaxPerFrame) {
    // The flag limits the warning to one per frame, however many labels are dropped.
    if (!q.overflowReported) Log::Warning("DebugLabel: more than {} labels in one frame; the rest are dropped", kMaxPerFrame);
    q.overflowReported = true;
    return;
  }
  q.labels.push_back({pixelRect, text, std::clamp(fontSize, 4, 128), color});
}

std::vector<DebugLabelEntry> Queued() {
  Refresh();
  return Q().labels;
}

void DrawQueued(Texture& target) {
  Refresh();
  DrawLabels(target, Q().labels);
}

void DrawLabels(Texture& target, const std::vector<DebugLabelEntry>& labels) {
  Rasterizer raster(target);
  const float height = float(target.height());
  for (const DebugLabelEntry& label : labels) {
    std::shared_ptr<Font> font = Font::Default(label.fontSize);
    if (!font || label.text.empty()) continue;
    // On a target 720 high, Rect{10, 10, 500, 20} gives a clip starting at y 690, 20 high, and a
    // text top of 710.
    const Rect& r = label.pixelRect;
    // Top-left rectangle to bottom-left pixels.
    PixelRect clip{int(std::floor(r.x)), int(std::floor(height - r.yMax())), int(std::ceil(r.width)),
                   int(std::ceil(r.height))};
    if (clip.Empty()) continue;
    raster.SetScissor(clip);
    float top = std::round(height - r.y);
    std::vector<std::string> lines = TextLayout::BreakLines(*font, label.text, r.width);
    for (size_t i = 0; i < lines.size(); ++i) {
      // A blank line draws nothing but still counts in `i`, so the lines after it keep their
      // distance.
      if (lines[i].empty()) continue;
      std::shared_ptr<Texture> glyphs = font->Render(lines[i]);
      if (!glyphs || glyphs->Empty()) continue;
      // Subtracting the glyph height turns the line's top into the bottom edge that `place` needs.
      float y = top - float(i) * font->LineSkip() - float(glyphs->height());
      Rect place{std::round(r.x), y, float(glyphs->width()), float(glyphs->height())};
      Rect shadow{place.x + 1, place.y - 1, place.width, place.height};
      // The shadow goes first so the text covers it, and fades with the label: alpha 0.5 gives
      // 0.375.
      raster.DrawTexture(*glyphs, shadow, Color{0, 0, 0, 0.75f * label.color.a});
      raster.DrawTexture(*glyphs, place, label.color);
    }
    raster.ResetScissor();
  }
}

// Leaves the frame number and warning flag alone, so refilling the queue in the same frame does
// not warn twice.
void Clear() {
  Q().labels.clear();
}

}  // namespace engine::DebugLabel
