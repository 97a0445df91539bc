#include "engine/render/DrawRecording.h"

#include "engine/render/Texture.h"

namespace engine {

namespace {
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
  lastTexture_ = nullptr;
  lastHandle_ = 0;
}

void DrawRecording::AddClear(const PixelRect& clip, Rgba8 color) {
  if (clip.Empty()) return;
  Command c;
  c.kind = Kind::Clear;
  c.clip = clip;
  c.color = color;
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
  Command* last = commands_.empty() ? nullptr : &commands_.back();
  if (!last || last->kind != Kind::Triangles || last->clip != want.clip || last->blend != want.blend ||
      last->texture != want.texture || last->repeat != want.repeat || last->bilinear != want.bilinear ||
      last->mask != want.mask) {
    want.firstVertex = uint32_t(vertices_.size());
    commands_.push_back(want);
    last = &commands_.back();
  }
  vertices_.insert(vertices_.end(), {a, b, c});
  last->vertexCount += 3;
}

void DrawRecording::SetMask(std::shared_ptr<Texture> coverage, const PixelRect& area, bool keepInside) {
  if (!coverage) return;
  coverage->filterMode = FilterMode::Point;
  masks_.push_back({textures_->Use(*coverage), area, keepInside});
  maskPictures_.push_back(std::move(coverage));
  mask_ = int(masks_.size()) - 1;
}

}  // namespace engine
