/*
 * Turns clears, opaque marks and triangles aimed at one target into a list of commands over one
 * shared vertex array. Start makes a recording current, and For hands it out for its own target
 * only. AddTriangle finds the texture's handle, extends the last command or opens a new one, and
 * leaves it to AddShownParts to append the vertices or drop parts that would not show. A mask from
 * SetMask applies to the triangles added after it, until the next mask or Clear.
 */
#include "engine/render/DrawRecording.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TexelCoverage.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Not owned: the recording must live until Stop. A second Start replaces the first, and Stop does
// not bring it back.
DrawRecording* gOpen = nullptr;
}

DrawRecording* DrawRecording::For(const Texture* target) {
  return gOpen && target == gOpen->target_ ? gOpen : nullptr;
}

void DrawRecording::Start(DrawRecording& recording) { gOpen = &recording; }
void DrawRecording::Stop() { gOpen = nullptr; }

void DrawRecording::Clear() {
  commands_.clear();
  vertices_.clear();
  masks_.clear();
  maskPictures_.clear();
  mask_ = -1;
  // Forgetting the texture makes the next textured triangle ask `textures_` for a handle again.
  lastTexture_ = nullptr;
  lastHandle_ = 0;
}

void DrawRecording::AddClear(const PixelRect& clip, Rgba8 color) {
  if (clip.Empty()) return;
  Command c;
  c.kind = Kind::Clear;
  c.clip = clip;
  c.color = color;
  // As the newest command, a clear also ends the run of triangles before it, so later ones cannot
  // join across it.
  commands_.push_back(c);
}

void DrawRecording::AddMakeOpaque(const PixelRect& clip) {
  if (clip.Empty()) return;
  Command c;
  c.kind = Kind::MakeOpaque;
  c.clip = clip;
  commands_.push_back(c);
}

void DrawRecording::AddTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                const DrawState& state, const PixelRect& clip) {
  if (clip.Empty()) return;
  Command want;
  want.clip = clip;
  want.blend = state.blend;
  want.mask = mask_;
  if (const Texture* t = state.texture; t && !t->Empty()) {
    // The address alone is not enough: a new texture may sit where an old one was, and the same
    // one may have new pixels.
    if (t != lastTexture_ || t->InstanceId() != lastTextureId_ || t->ChangeCount() != lastTextureChanges_) {
      lastHandle_ = textures_->Use(*t);
      lastTexture_ = t;
      lastTextureId_ = t->InstanceId();
      lastTextureChanges_ = t->ChangeCount();
    }
    want.texture = lastHandle_;
    want.repeat = t->wrapMode == WrapMode::Repeat;
    want.bilinear = t->filterMode == FilterMode::Bilinear;
  }
  // Only the newest command may be extended; joining an earlier one would change the drawing
  // order.
  Command* last = commands_.empty() ? nullptr : &commands_.back();
  if (!last || last->kind != Kind::Triangles || last->clip != want.clip || last->blend != want.blend ||
      last->texture != want.texture || last->repeat != want.repeat || last->bilinear != want.bilinear ||
      last->mask != want.mask) {
    want.firstVertex = uint32_t(vertices_.size());
    commands_.push_back(want);
    last = &commands_.back();
  }
  // One triangle may add no vertices, 3, or up to 768 when split, so the count is measured. `last`
  // stays valid because AddShownParts does not touch `commands_`.
  const size_t before = vertices_.size();
  AddShownParts(a, b, c, state, 0);
  last->vertexCount += uint32_t(vertices_.size() - before);
  // Only a command opened just now can still be at 0; an extended one already had vertices.
  if (last->vertexCount == 0) commands_.pop_back();
}

namespace {

// Position, texture coordinate and tint are halved alike, so the parts together show what the
// whole triangle would.
RasterVertex Midpoint(const RasterVertex& p, const RasterVertex& q) {
  return {(p.pos + q.pos) * 0.5f, (p.uv + q.uv) * 0.5f,
          {(p.color.r + q.color.r) * 0.5f, (p.color.g + q.color.g) * 0.5f, (p.color.b + q.color.b) * 0.5f,
           (p.color.a + q.color.a) * 0.5f}};
}

// Triangles covering fewer pixels than this are not split further.
constexpr float kSplitArea = 96.0f * 96.0f;
// Four levels of four parts each make at most 256 triangles out of one.
constexpr int kMaxSplits = 4;

}  // namespace

void DrawRecording::AddShownParts(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                  const DrawState& state, int splits) {
  // Parts of a picture that are fully transparent change nothing under the blends weighed by
  // the source's alpha: they are left out (the rasteriser skips them too), and large
  // triangles over a picture with clear areas are split so that those areas can go. A GPU
  // pays for every pixel it shades, so this saves most on big, mostly clear pictures.
  const Texture* t = state.texture;
  const bool weighed = state.blend == BlendMode::Alpha || state.blend == BlendMode::Additive ||
                       state.blend == BlendMode::StampKeepAlpha;
  // Repeat is left out because wrapped coordinates may read texels outside the box worked out
  // below.
  if (t && !t->Empty() && weighed && t->wrapMode == WrapMode::Clamp) {
    const float w = float(t->width()), h = float(t->height());
    const float u0 = std::min({a.uv.x, b.uv.x, c.uv.x}) * w, u1 = std::max({a.uv.x, b.uv.x, c.uv.x}) * w;
    const float v0 = std::min({a.uv.y, b.uv.y, c.uv.y}) * h, v1 = std::max({a.uv.y, b.uv.y, c.uv.y}) * h;
    // Converting an infinity or NaN to int is undefined, so such triangles are kept whole.
    if (std::isfinite(u0) && std::isfinite(u1) && std::isfinite(v0) && std::isfinite(v1)) {
      // Every texel a bilinear (or point) sample of the triangle may read, and one more.
      const int x0 = std::clamp(int(std::floor(u0 - 0.5f)) - 1, 0, t->width() - 1);
      // For a width of 64 and u from 0.25 to 0.5, u0 is 16 and u1 is 32, giving texels 14 to 33.
      // Coordinates outside the picture clamp to its edge texels.
      const int x1 = std::clamp(int(std::floor(u1 - 0.5f)) + 2, 0, t->width() - 1);
      const int y0 = std::clamp(int(std::floor(v0 - 0.5f)) - 1, 0, t->height() - 1);
      const int y1 = std::clamp(int(std::floor(v1 - 0.5f)) + 2, 0, t->height() - 1);
      const TexelCoverage& coverage = t->Coverage();
      // The box is larger than the triangle, so one visible texel in an unused corner keeps the
      // triangle.
      if (coverage.Transparent(x0, x1, y0, y1)) return;
      const float area = std::fabs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) * 0.5f;
      // An opaque box has nothing to drop, so it is not split. Each split quarters the area:
      // 500000 pixels become 125000, 31250, then 7812, which is below the limit of 9216.
      if (splits < kMaxSplits && area > kSplitArea && !coverage.Opaque(x0, x1, y0, y1)) {
        // Three corner parts and the middle one, all wound like the original.
        const RasterVertex ab = Midpoint(a, b), bc = Midpoint(b, c), ca = Midpoint(c, a);
        AddShownParts(a, ab, ca, state, splits + 1);
        AddShownParts(ab, b, bc, state, splits + 1);
        AddShownParts(ca, bc, c, state, splits + 1);
        AddShownParts(ab, bc, ca, state, splits + 1);
        return;
      }
    }
  }
  vertices_.insert(vertices_.end(), {a, b, c});
}

// A null picture leaves the current mask in force. The filter mode is changed on the caller's own
// texture, and the recording shares ownership of it until Clear.
void DrawRecording::SetMask(std::shared_ptr<Texture> coverage, const PixelRect& area, bool keepInside) {
  if (!coverage) return;
  coverage->filterMode = FilterMode::Point;
  masks_.push_back({textures_->Use(*coverage), area, keepInside});
  maskPictures_.push_back(std::move(coverage));
  mask_ = int(masks_.size()) - 1;
}

}  // namespace engine
