#include "destruction/BufferBase.h"

#include "destruction/Fracta.h"
#include "destruction/FractaStats.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "geometry/Max2D.h"
#include "geometry/PolygonTriangulator2D.h"

using namespace engine;

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr uint32_t kSpriteExtrude = 2;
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
  const float o = renderCamera->orthographicSize;
  const float csx = cam.localScale().x;
  const float aspect = float(out->width()) / float(out->height());
  Max2D::DrawImage(cam, *destructible->originalSpriteMaterial, Vec2{0, 0}, Vec2{o / csx * aspect, o / csx}, 0, 0.1f);
}

bool BufferBase::KeepsLastPicture() const { return renderCamera->clearFlags == CameraClearFlags::Nothing; }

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
  const float rotation = self.eulerAngles().z;
  for (const DestructionEvent& e : d.eraseEvents) {
    if (!e.polygon) continue;
    Polygon2DPtr local = e.polygon->ToLocalSpace(cam);
    local->ToOffset(Vector2D(c.x - p.x, c.y - p.y));
    local = local->ToRotation(rotation * -kDegToRad);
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
  const Vector2D scale(s.x, (s.x / s.y) * s.y);
  const Material& erase = *GetEraseMaterial();
  const float z = cam.position().z + 0.2f;
  for (size_t i = first; i < d.eraseMeshes.size(); ++i)
    Max2D::DrawMesh(erase, d.eraseMeshes[i].get(), cam, Vector2D(0, 0), z, &scale);
}

void BufferBase::SaveRenderTextureToSprite() const {
  Fracta& d = *destructible;
  if (!d.renderTexture || !d.outputTexture) return;
  Texture& out = *d.outputTexture;
  Graphics::SetActiveTarget(d.renderTexture.get());
  out.filterMode = FilterMode::Point;
  Graphics::ReadPixels(out, Rect{0, 0, float(d.renderTexture->width()), float(d.renderTexture->height())}, 0, 0);
  out.Apply();
  d.outputSprite = Ref<Sprite>(Sprite::Create(d.outputTexture, Rect{0, 0, float(out.width()), float(out.height())},
                                              Vec2{0.5f, 0.5f}, d.pixelsPerUnit, kSpriteExtrude,
                                              SpriteMeshType::FullRect));
  if (d.spriteRenderer) d.spriteRenderer->sprite = d.outputSprite;
}
