#include "engine/render/CameraRendering.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/CameraStartCache.h"
#include "engine/render/DrawRecording.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/WorldDraws.h"

namespace engine::CameraRendering {
namespace {

std::atomic<uint64_t> gClearsSkipped{0};

bool LayerVisible(const Camera& camera, int layer) {
  return layer >= 0 && layer < 32 && (uint32_t(camera.layerMask) & (1u << layer)) != 0;
}

// Depth ignored: the z row of the projection is cleared, so every triangle passes the depth
// planes (renderers are kept or dropped whole).
Mat4 Flatten(Mat4 projection) {
  for (int c = 0; c < 4; ++c) projection.at(2, c) = 0;
  return projection;
}

// The pixel box (clipped to the viewport) that a world box covers.
PixelRect PixelBox(const Mat4& clipFromWorld, const PixelRect& viewport, const Bounds& b) {
  Vec3 mn = b.min(), mx = b.max();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    Vec3 p = ProjectToPixels(clipFromWorld, viewport, corner);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  if (!(x1 >= x0 && y1 >= y0)) return {};
  PixelRect r{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, 0, 0};
  r.width = int(std::ceil(x1)) + 1 - r.x;
  r.height = int(std::ceil(y1)) + 1 - r.y;
  return PixelRect::Intersect(r, viewport);
}

// Coverage of the sprite masks the camera sees, one byte per viewport pixel.
class MaskCoverage {
 public:
  void Build(const Camera& camera, const Scene& scene, const RenderContext& ctx) {
    viewport_ = ctx.viewport;
    inside_.assign(size_t(viewport_.width) * size_t(viewport_.height), 0);
    // Each mask's picture is drawn alone into a scratch texture of the viewport's size and
    // its alpha compared with the mask's cutoff.
    Texture scratch(viewport_.width, viewport_.height);
    Rasterizer raster(scratch);
    const PixelRect local{0, 0, viewport_.width, viewport_.height};
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (const auto& o : scene.objects()) {
      if (!o->alive() || !o->activeInTree() || !LayerVisible(camera, o->layer)) continue;
      for (SpriteMask* mask : o->GetAll<SpriteMask>()) {
        if (!mask->enabled() || !mask->HasBounds() || !IsVisible(camera, o->layer, mask->bounds())) continue;
        WorldVertex quad[4];
        mask->GetWorldQuad(quad);
        raster.Clear(Rgba8{});
        raster.DrawWorldIndexed(ctx.flatClipFromWorld, local, quad, kQuad,
                                DrawState{mask->sprite->texture.get(), BlendMode::Replace});
        const uint32_t cutoff = uint32_t(std::clamp(mask->alphaCutoff, 0.0f, 1.0f) * 255.0f);
        auto px = scratch.Packed();
        for (size_t i = 0; i < px.size(); ++i)
          if ((px[i] >> 24) > cutoff) inside_[i] = 1;
      }
    }
  }
  // Target pixel (x, y), which must lie in the viewport.
  bool Inside(int x, int y) const {
    return inside_[size_t(y - viewport_.y) * size_t(viewport_.width) + size_t(x - viewport_.x)] != 0;
  }

 private:
  PixelRect viewport_;
  std::vector<uint8_t> inside_;
};

// Draws a renderer, then puts back the pixels its mask interaction hides.
void DrawMasked(Renderer& r, RenderContext& ctx, const MaskCoverage& masks) {
  PixelRect box = PixelBox(ctx.flatClipFromWorld, ctx.viewport, r.bounds());
  if (box.Empty()) return;
  std::vector<uint32_t> saved(size_t(box.width) * size_t(box.height));
  for (int y = 0; y < box.height; ++y)
    std::memcpy(&saved[size_t(y) * size_t(box.width)], ctx.target.Row(box.y + y) + box.x, size_t(box.width) * 4);
  r.Render(ctx);
  const bool keepInside = r.spriteMaskInteraction() == SpriteMaskInteraction::VisibleInsideMask;
  for (int y = 0; y < box.height; ++y) {
    uint32_t* row = ctx.target.Row(box.y + y) + box.x;
    for (int x = 0; x < box.width; ++x)
      if (masks.Inside(box.x + x, box.y + y) != keepInside) row[x] = saved[size_t(y) * size_t(box.width) + size_t(x)];
  }
}

// Sorting layer names come from data; a misspelt one is reported once and drawn as "Default".
void WarnUnknownLayer(const Renderer& r) {
  static std::set<std::string> reported;
  if (SortingLayers::NameToID(r.sortingLayer) >= 0 || !reported.insert(r.sortingLayer).second) return;
  Log::Warning("Renderer on \"{}\": unknown sorting layer \"{}\" (drawn as \"Default\")",
               r.HasOwner() ? r.object().name : r.name, r.sortingLayer);
}

}  // namespace

uint64_t ClearsSkipped() { return gClearsSkipped.load(std::memory_order_relaxed); }

bool IsVisible(const Camera& camera, int layer, const Bounds& b) {
  if (!LayerVisible(camera, layer)) return false;
  Bounds view = TransformBounds(b, camera.worldToCameraMatrix());
  float depth = view.center.z;
  if (depth < camera.near || depth > camera.far) return false;
  float halfH = std::fabs(camera.halfHeight), halfW = halfH * camera.aspect();
  Vec3 mn = view.min(), mx = view.max();
  return mx.x >= -halfW && mn.x <= halfW && mx.y >= -halfH && mn.y <= halfH;
}

std::vector<Renderer*> VisibleRenderers(const Camera& camera, const Scene& scene) {
  struct Entry {
    Renderer* renderer;
    int rank, order;
    float depth;
  };
  std::vector<Entry> entries;
  const Mat4 view = camera.worldToCameraMatrix();
  for (const auto& o : scene.objects()) {
    if (!o->alive() || !o->activeInTree() || !LayerVisible(camera, o->layer)) continue;
    for (Renderer* r : o->GetAll<Renderer>()) {
      if (!r->alive() || !r->enabled() || !r->HasBounds()) continue;
      Bounds b = r->bounds();
      if (!IsVisible(camera, o->layer, b)) continue;
      WarnUnknownLayer(*r);
      entries.push_back({r, SortingLayers::Rank(r->sortingLayer), r->sortingOrder, view.MapPoint(b.center).z});
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;  // far first
  });
  std::vector<Renderer*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.renderer);
  return out;
}

void Render(Camera& camera, Scene* scene, Texture& target) {
  PixelRect vp = PixelRect::Intersect(camera.pixelRect(), target.Bounds());
  if (vp.Empty()) return;
  Rasterizer raster(target);
  raster.SetScissor(vp);
  const Mat4 view = camera.worldToCameraMatrix();
  const Mat4 projection = camera.projectionMatrix();
  RenderContext ctx{raster, target, camera, projection * view, Flatten(projection) * view, vp, {}};
  std::vector<Renderer*> renderers;
  if (scene) renderers = VisibleRenderers(camera, *scene);

  // The screen's cameras keep the start of their drawing while it does not change (see
  // CameraStartCache): those renderers' draws are made into lists first and compared with the
  // frame before. Renderers under sprite masks are drawn as they come, and so is every
  // renderer after the first of them.
  const bool keepStart = scene && camera.clearMode == ClearMode::Colour && &target == Screen::target() &&
                         !DrawRecording::For(&target) && CameraStartCache::Enabled();
  thread_local std::vector<WorldDraws> recorded;
  thread_local std::vector<uint64_t> hashes;
  size_t listed = 0, unchanged = 0;
  uint64_t startKey = 0;
  CameraStartCache* cache = keepStart ? &CameraStartCache::For(camera) : nullptr;
  if (cache) {
    hashes.clear();
    while (listed < renderers.size() && renderers[listed]->spriteMaskInteraction() == SpriteMaskInteraction::None) {
      if (recorded.size() <= listed) recorded.resize(listed + 1);
      recorded[listed].Clear();
      ctx.record = &recorded[listed];
      renderers[listed]->Render(ctx);
      hashes.push_back(recorded[listed].Hash());
      ++listed;
    }
    ctx.record = nullptr;
    unchanged = cache->Unchanged(hashes);
  }
  // The screen has no transparency: its clear colour is opaque, so what is drawn over it
  // blends with that colour as it will be seen.
  Color clear = camera.backgroundColor;
  if (&target == Screen::target()) clear.a = 1;
  if (unchanged > 0) startKey = CameraStartCache::Key(target, vp, clear, hashes, unchanged);
  size_t next = 0;  // the first renderer still to draw
  if (unchanged > 0 && cache->Restore(startKey, target, vp)) {
    next = unchanged;
  } else {
    // Not needed where the first renderer covers the whole viewport with opaque pixels (a
    // sky): they replace whatever was there. A recording for the GPU keeps its clear.
    const bool hidden = !renderers.empty() && !DrawRecording::For(&target) && renderers.front()->HidesView(ctx);
    if (camera.clearMode == ClearMode::Colour && hidden) ++gClearsSkipped;
    else if (camera.clearMode == ClearMode::Colour) raster.Clear(clear);
    for (; next < unchanged; ++next) recorded[next].Replay(raster, vp);
    if (unchanged > 0) cache->Keep(startKey, target, vp);
  }
  for (; next < listed; ++next) recorded[next].Replay(raster, vp);

  if (scene) {
    MaskCoverage masks;
    bool masksBuilt = false;
    for (; next < renderers.size(); ++next) {
      Renderer* r = renderers[next];
      if (r->spriteMaskInteraction() == SpriteMaskInteraction::None) {
        r->Render(ctx);
        continue;
      }
      if (!masksBuilt) {
        masks.Build(camera, *scene, ctx);
        masksBuilt = true;
      }
      DrawMasked(*r, ctx, masks);
    }
  }
  if (cache) cache->EndFrame(hashes);

  // After-render steps, with this camera's target current for immediate drawing and read-back.
  Camera* previousCamera = Camera::current();
  Texture* previousTarget = Graphics::activeTarget();
  Camera::SetCurrent(&camera);
  Graphics::SetActiveTarget(&target);
  {
    ImmediateDraw::TargetScope scope(target, projection, view, vp);
    Camera::onAnyRendered.Invoke(camera);
    if (camera.HasOwner()) {
      SceneObject& owner = camera.object();
      std::vector<std::shared_ptr<Component>> components = owner.components();
      for (const auto& c : components) {
        if (!c->alive() || !c->enabled() || !owner.activeInTree()) continue;
        c->OnCameraRendered(camera);
      }
    }
    // This frame's queued meshes.
    std::vector<WorldVertex> vertices;
    std::vector<uint32_t> indices;
    for (const QueuedMesh& q : Graphics::QueuedForThisFrame()) {
      if (!LayerVisible(camera, q.layer) || !q.mesh.get() || !q.material.get()) continue;
      MeshToWorld(*q.mesh, q.matrix, vertices, indices);
      ctx.Draw(vertices, indices, *q.material, nullptr, true, false);
    }
  }
  Graphics::SetActiveTarget(previousTarget);
  Camera::SetCurrent(previousCamera);
}

}  // namespace engine::CameraRendering
