/*
 * Cuts holes into a destructible object's picture and paints modifiers on it, then publishes the
 * result as a sprite. Queued polygons become meshes in the object's own frame, drawn through the
 * render camera with a shared erase material. The Fracta object holds the shared state: event
 * queue, modifiers, meshes and textures. DrawRedraw must run before EndRedraw, which clears the
 * queue it reads. ChangedPixels bounds what was added, and SaveRenderTextureToSprite can copy just
 * that area.
 */
#include "destruction/BufferBase.h"

#include <algorithm>
#include <cmath>

#include "destruction/Fracta.h"
#include "destruction/FractaStats.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "geometry/Max2D.h"
#include "geometry/PolygonTriangulator2D.h"

using namespace engine;

namespace {
}  // namespace

const Ref<Material>& BufferBase::GetEraseMaterial() {
  static Ref<Material> eraseMaterial;
  if (!eraseMaterial) eraseMaterial = Ref<Material>(Material::Create(kEraseShader));
  return eraseMaterial;
}

void BufferBase::RenderEntry() {
  if (!destructible->initialized) Initialize();
  else if (!destructible->eraseEvents.empty() || destructible->modifiersAdded) LaterRedraw();
  destructible->UpdateCollider();
}

void BufferBase::DrawSelf() const {
  const Texture* out = destructible->outputTexture.get();
  if (!out || out->Empty() || !destructible->originalSpriteMaterial) return;
  const Transform& cam = renderCamera->transform();
  const float o = renderCamera->halfHeight;
  const float csx = cam.localScale().x;
  const float aspect = float(out->width()) / float(out->height());
  // Dividing by the camera's x scale cancels it: half height 5, scale 2 and a 200 x 100 texture
  // give a size of 5 x 2.5.
  Max2D::DrawImage(cam, *destructible->originalSpriteMaterial, Vec2{0, 0}, Vec2{o / csx * aspect, o / csx}, 0, 0.1f);
}

bool BufferBase::KeepsLastPicture() const { return renderCamera->clearMode == ClearMode::Keep; }

// When the camera keeps its last picture, only modifiers and meshes added since then are drawn;
// otherwise the sprite, every modifier and every mesh are drawn again. The returned index is where
// this redraw's new meshes begin, taken before the queue is meshed.
size_t BufferBase::DrawRedraw() const {
  Fracta& d = *destructible;
  const bool keep = KeepsLastPicture();
  if (!keep) DrawSelf();
  DrawModifiers(keep ? d.modifiersDrawn : 0);
  const size_t firstNew = d.eraseMeshes.size();
  MeshQueuedEvents();
  DrawEraseMeshes(keep ? firstNew : 0);
  return firstNew;
}

// Until this runs, RenderEntry keeps asking for a redraw, and another DrawRedraw would mesh the
// same events again and count their holes twice.
void BufferBase::EndRedraw() const {
  Fracta& d = *destructible;
  d.modifiersDrawn = d.modifiers.size();
  d.eraseEvents.clear();
  d.modifiersAdded = false;
}

void BufferBase::DrawModifiers(size_t first) const {
  const Transform& cam = renderCamera->transform();
  const Vec3 s = destructible->transform().localScale();
  const Vec3 cs = cam.localScale();
  const Vector2D scale(s.x, s.y);
  const auto& modifiers = destructible->modifiers;
  for (size_t i = first; i < modifiers.size(); ++i) {
    const DestructionModifier& m = modifiers[i];
    if (!m.material) continue;
    Max2D::DrawImage(cam, *m.material, Vec2{m.position.x * cs.x, m.position.y * (s.x / s.y) * cs.y},
                     Vec2{m.size.x, (s.x / s.y) * m.size.y}, m.rotation, 0.3f, &scale);
  }
}

void BufferBase::MeshQueuedEvents() const {
  Fracta& d = *destructible;
  const Transform& cam = renderCamera->transform();
  const Transform& self = d.transform();
  const Vec3 c = cam.position();
  const Vec3 p = self.position();
  const Vec3 s = self.localScale();
  const float rotation = self.angles().z;
  for (const DestructionEvent& e : d.eraseEvents) {
    if (!e.polygon) continue;
    // Goes from the camera's frame to the object's. With an unrotated, unscaled camera at x 5 and
    // the object at x 3, a point at world x 6 is 1 from the camera, then 1 + 2 = 3 from the
    // object. The shift comes before the rotation, which has to turn about the object's origin,
    // and the scale is undone last, so neither scale may be zero.
    Polygon2DPtr local = e.polygon->ToLocalSpace(cam);
    local->ToOffset(Vector2D(c.x - p.x, c.y - p.y));
    local = local->ToRotation(rotation * -kDeg2Rad);
    local = local->ToScale(Vec2{1 / s.x, 1 / s.y});
    auto mesh = PolygonTriangulator2D::Triangulate(*local, Vec2{0, 0}, Vec2{0, 0}, PolygonTriangulation::Advanced);
    // A polygon the triangulator refuses is dropped with the kit's own message; the
    // picture keeps what it had.
    if (!mesh) continue;
    d.eraseMeshes.push_back(Ref<Mesh>(mesh));
    ++FractaStats::holesCut;
  }
}

void BufferBase::MeshErasePolygons() const {
  Fracta& d = *destructible;
  // The polygons stay in their list, so a second call would append the same meshes again.
  for (const Polygon2DPtr& polygon : d.erasePolygons) {
    if (!polygon) continue;
    auto scaled = polygon->ToScale(Vec2{1, 1});
    auto mesh = scaled->CreateMesh(Vec2{0, 0}, Vec2{0, 0}, PolygonTriangulation::Advanced);
    if (mesh) d.eraseMeshes.push_back(Ref<Mesh>(mesh));
  }
}

void BufferBase::DrawEraseMeshes(size_t first) const {
  const Fracta& d = *destructible;
  const Transform& cam = renderCamera->transform();
  const Vec3 s = d.transform().localScale();
  // The y factor works out to s.x, so meshes scale evenly by the x scale; ChangedPixels counts on
  // this when it uses sx for both axes.
  const Vector2D scale(s.x, (s.x / s.y) * s.y);
  const Material& erase = *GetEraseMaterial();
  const float z = cam.position().z + 0.2f;
  for (size_t i = first; i < d.eraseMeshes.size(); ++i)
    Max2D::DrawMesh(erase, d.eraseMeshes[i].get(), cam, Vector2D(0, 0), z, &scale);
}

PixelRect BufferBase::ChangedPixels(size_t firstModifier, size_t firstMesh) const {
  const Fracta& d = *destructible;
  const Texture* target = d.renderTexture.get();
  if (!target || target->Empty()) return {};
  const float w = float(target->width()), h = float(target->height());
  const float halfH = renderCamera->halfHeight, halfW = halfH * w / h;
  const float sx = d.transform().localScale().x;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  // A point of the object's frame lands at (x, y) x sx in the camera's space.
  const auto add = [&](float x, float y, float radius) {
    // Maps -halfW..halfW onto 0..w: with sx 1, halfW 2 and w 200, x = 1 lands on texel 150.
    const float px = (x * sx / halfW + 1) * 0.5f * w, py = (y * sx / halfH + 1) * 0.5f * h;
    const float rx = radius * sx / halfW * 0.5f * w, ry = radius * sx / halfH * 0.5f * h;
    x0 = std::min(x0, px - rx);
    x1 = std::max(x1, px + rx);
    y0 = std::min(y0, py - ry);
    y1 = std::max(y1, py + ry);
  };
  for (size_t i = firstModifier; i < d.modifiers.size(); ++i) {
    const DestructionModifier& m = d.modifiers[i];
    // The full diagonal serves as radius, so the bounds hold at any rotation: a 3 x 4 modifier
    // reaches 5 each way.
    add(m.position.x, m.position.y, std::sqrt(m.size.x * m.size.x + m.size.y * m.size.y));
  }
  for (size_t i = firstMesh; i < d.eraseMeshes.size(); ++i)
    if (const Mesh* mesh = d.eraseMeshes[i].get())
      for (const Vec3& v : mesh->vertices) add(v.x, v.y, 0);
  // With nothing added the bounds are still inverted and the result is empty; infinite bounds are
  // refused before the casts to int.
  if (!(x1 >= x0 && y1 >= y0) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return {};
  constexpr int kMargin = 2;  // texels a covered edge may reach past the exact box
  PixelRect r{int(std::floor(x0)) - kMargin, int(std::floor(y0)) - kMargin, 0, 0};
  // A span of 10.3..20.6 starts at 8 and gets width 21 + 2 - 8 = 15.
  r.width = int(std::ceil(x1)) + kMargin - r.x;
  r.height = int(std::ceil(y1)) + kMargin - r.y;
  return PixelRect::Intersect(r, target->Bounds());
}

// Null copies the whole target. A partial copy relies on outputTexture still holding the rest from
// an earlier save. An empty rectangle copies nothing, yet the sprite is still rebuilt and
// assigned.
void BufferBase::SaveRenderTextureToSprite(const PixelRect* changed) const {
  Fracta& d = *destructible;
  if (!d.renderTexture || !d.outputTexture) return;
  Texture& out = *d.outputTexture;
  Graphics::SetActiveTarget(d.renderTexture.get());
  out.filterMode = FilterMode::Point;
  const PixelRect whole = d.renderTexture->Bounds();
  const PixelRect r = changed ? *changed : whole;
  if (!r.Empty())
    Graphics::CopyFromTarget(out, Rect{float(r.x), float(r.y), float(r.width), float(r.height)}, r.x, r.y);
  out.Apply();
  d.outputSprite = Ref<Sprite>(Sprite::Create(d.outputTexture, Rect{0, 0, float(out.width()), float(out.height())},
                                              Vec2{0.5f, 0.5f}, d.pixelsPerUnit, kFractaSpriteExtrude,
                                              SpriteMeshType::FullRect));
  if (d.spriteRenderer) d.spriteRenderer->sprite = d.outputSprite;
}
