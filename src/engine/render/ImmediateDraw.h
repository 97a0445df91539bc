#pragma once
// Immediate-mode drawing into the target being rendered: while a camera renders (its
// after-render steps) or inside the render module's overlay passes, primitives go straight
// into that target, in call order.
//
//   material.Use(0);
//   ImmediateDraw::PushMatrix();
//   ImmediateDraw::MultiplyMatrix(transform.localToWorldMatrix());
//   ImmediateDraw::Begin(ImmediateDraw::Quads);
//   ImmediateDraw::TexCoord(0, 0); ImmediateDraw::Vertex(-1, -1, 0.1f); ...
//   ImmediateDraw::End();
//   ImmediateDraw::PopMatrix();
//
// Inside a camera render the model-view matrix starts as the camera's view and the
// projection is the camera's, so vertices are in world space and the near and far planes cut
// what lies outside the camera's depth slab. Quads take every four vertices (two triangles),
// triangles every three. Calls made with no target are ignored (with one warning per frame).
#include "engine/render/Material.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

namespace engine::ImmediateDraw {

enum Primitive { Triangles, Quads };

// True while a target is set up for immediate drawing.
bool IsActive();
// The target being drawn into, or null.
Texture* CurrentTarget();

// Matrices: PushMatrix saves both the model-view and the projection matrix, PopMatrix
// restores them; MultiplyMatrix multiplies the model-view matrix on the right.
void PushMatrix();
void PopMatrix();
void MultiplyMatrix(const Mat4& matrix);
void ResetModelView();
// Projection mapping (0, 0) to the bottom-left and (1, 1) to the top-right of the viewport
// (depth −1..100), with an identity model-view.
void UseUnitProjection();
// The same in viewport pixels.
void UsePixelProjection();
void SetProjection(const Mat4& projection);
Mat4 modelView();
Mat4 projection();

// Used by Material::Use: later primitives draw with a copy of this material's values.
void SetMaterial(const Material& material);

void Begin(Primitive primitive);
void TexCoord(float u, float v);
inline void TexCoord(Vec2 uv) { TexCoord(uv.x, uv.y); }
void SetColor(Color color);
void Vertex(float x, float y, float z);
inline void Vertex(Vec3 v) { Vertex(v.x, v.y, v.z); }
void End();

// Sets up a target for immediate drawing while it lives (scopes nest; the innermost wins).
class TargetScope {
 public:
  TargetScope(Texture& target, const Mat4& projection, const Mat4& view, const PixelRect& viewport);
  ~TargetScope();
  TargetScope(const TargetScope&) = delete;
  TargetScope& operator=(const TargetScope&) = delete;
};

}  // namespace engine::ImmediateDraw
