/*
 * Draws textured quads and mesh triangles in immediate mode and creates the shared line and flat
 * materials. A draw pushes the matrix, applies the material, emits its vertices between Begin and
 * End, then pops, so the caller's matrix is back afterwards. The quad overloads that take a
 * transform put it on the matrix stack, while DrawMesh maps its vertices itself. None of the draws
 * calls Check, so the shared materials stay null until it has run.
 */
#include "geometry/Max2D.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Assets.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "geometry/Max2DMatrix.h"

namespace gl = engine::ImmediateDraw;

namespace {

constexpr float kPiF = 3.1415927f;

// The four corner angles of a quad turned by `rot` degrees whose corner direction is `a`.
struct QuadCorners {
  // For an unturned quad: lower left, upper left, upper right, lower right, the same order as
  // kQuadUVs.
  float t[4];
  float h;
};

// With size (3, 4) and rot 0, h is 5 and t[0] is pi + atan2(4, 3), so the first corner lies at
// (-3, -4) from the centre. The added pi makes the run start at pos - size.
QuadCorners CornersOf(engine::Vec2 size, float rot) {
  const float r = rot * kPiF / 180.0f + kPiF;
  const float a = std::atan2(size.y, size.x);
  const float h = std::sqrt(size.x * size.x + size.y * size.y);
  return {{r + a, r - a, r + a + kPiF, r + kPiF - a}, h};
}

constexpr engine::Vec2 kQuadUVs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

engine::Ref<engine::Material> LineMaterial(const char* texturePath) {
  auto texture = engine::Assets::Load<engine::Texture>(texturePath);
  return engine::Ref<engine::Material>(engine::Material::Create(Max2D::kLineShader, texture));
}

}  // namespace

void Max2D::Check() {
  // One missing line material rebuilds both and resets lineMaterial with them; references taken
  // earlier keep the old objects.
  if (!lineLegacyMaterial || !lineNewMaterial) {
    // Depth writing, culling and alpha blending are the line shader's own rules here.
    lineNewMaterial = LineMaterial(kLineTexture);
    lineLegacyMaterial = LineMaterial(kLegacyLineTexture);
    lineMaterial = lineNewMaterial;
  }
  if (!defaultMaterial) {
    defaultMaterial = engine::Ref<engine::Material>(engine::Material::Create(kFlatShader));
    defaultMaterial->name = "Plexal Default Material";
  }
}

void Max2D::DrawImage(const engine::Material& material, engine::Vec2 pos, engine::Vec2 size, float rot, float z) {
  gl::PushMatrix();
  material.Use(0);
  const QuadCorners q = CornersOf(size, rot);
  gl::Begin(gl::Quads);
  for (int i = 0; i < 4; ++i) {
    gl::TexCoord(kQuadUVs[i]);
    gl::Vertex(pos.x + q.h * std::cos(q.t[i]), pos.y + q.h * std::sin(q.t[i]), z);
  }
  gl::End();
  gl::PopMatrix();
}

void Max2D::DrawImage(const engine::Transform& transform, const engine::Material& material, engine::Vec2 pos,
                      engine::Vec2 size, float rot, float z, const Vector2D* scale) {
  const engine::Vec2 s = scale ? scale->ToVector2() : engine::Vec2{1, 1};
  gl::PushMatrix();
  gl::MultiplyMatrix(transform.localToWorldMatrix());
  material.Use(0);
  const QuadCorners q = CornersOf(size, rot);
  gl::Begin(gl::Quads);
  for (int i = 0; i < 4; ++i) {
    gl::TexCoord(kQuadUVs[i]);
    // The scale acts after the turn, along the transform's axes, so a square turned by 45 degrees
    // under scale (2, 1) comes out as a rhombus.
    gl::Vertex(pos.x * s.x + q.h * s.x * std::cos(q.t[i]), pos.y * s.y + q.h * s.y * std::sin(q.t[i]), z);
  }
  gl::End();
  gl::PopMatrix();
}

void Max2D::DrawImage(const engine::Transform& transform, const engine::Material& material, const Vector2D& pos,
                      const Vector2D& size, float z) {
  const engine::Vec2 p = pos.ToVector2();
  const engine::Vec2 s = size.ToVector2();
  gl::PushMatrix();
  gl::MultiplyMatrix(transform.localToWorldMatrix());
  material.Use(0);
  gl::Begin(gl::Quads);
  gl::TexCoord(0, 0);
  gl::Vertex(p.x - s.x, p.y - s.y, z);
  gl::TexCoord(0, 1);
  gl::Vertex(p.x - s.x, p.y + s.y, z);
  gl::TexCoord(1, 1);
  gl::Vertex(p.x + s.x, p.y + s.y, z);
  gl::TexCoord(1, 0);
  gl::Vertex(p.x + s.x, p.y - s.y, z);
  gl::End();
  gl::PopMatrix();
}

void Max2D::DrawMesh(const engine::Material& material, const engine::Mesh* mesh, const engine::Transform& transform,
                     const Vector2D& offset, float z, const Vector2D* scale) {
  if (!mesh) return;
  const engine::Vec2 s = scale ? scale->ToVector2() : engine::Vec2{1, 1};
  const engine::Mat4 toWorld = transform.localToWorldMatrix();
  const auto& vertices = mesh->vertices;
  const auto corner = [&](int index) {
    const engine::Vec3 v = vertices[static_cast<size_t>(index)];
    // The vertex's own z is replaced by 0 before mapping and the mapped z is dropped; depth comes
    // from the z argument.
    return toWorld.MapPoint({v.x * s.x, v.y * s.y, 0}).xy();
  };
  const auto valid = [&](int index) { return index >= 0 && static_cast<size_t>(index) < vertices.size(); };

  gl::PushMatrix();
  material.Use(0);
  gl::Begin(gl::Triangles);
  const auto& t = mesh->triangles;
  // Leftover indices that do not fill a triple are ignored: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    if (!valid(t[i]) || !valid(t[i + 1]) || !valid(t[i + 2])) continue;
    // The corners are already in world space, so the offset is in world units; a transform on the
    // stack would be applied twice.
    Max2DMatrix::DrawTriangle(corner(t[i]), corner(t[i + 1]), corner(t[i + 2]), offset, z);
  }
  gl::End();
  gl::PopMatrix();
}
