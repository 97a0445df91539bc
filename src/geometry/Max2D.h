#pragma once
// Immediate-mode drawing of textured quads and meshes into the target of the camera that
// is rendering (call only then; calls draw in order), and the kit's shared line materials.
#include "engine/core/Object.h"
#include "engine/core/Math.h"
#include "geometry/Vector2D.h"

namespace engine {
class Material;
class Mesh;
class Transform;
}  // namespace engine

class Max2D {
 public:
  // Created by Check. lineMaterial is the same object as lineNewMaterial.
  static inline engine::Ref<engine::Material> lineMaterial;
  static inline engine::Ref<engine::Material> lineNewMaterial;     // "Textures/LineTexture16"
  static inline engine::Ref<engine::Material> lineLegacyMaterial;  // "Textures/LegacyLineTexture"
  static inline engine::Ref<engine::Material> defaultMaterial;     // flat colour

  // The materials' shader and textures.
  static constexpr const char* kLineShader = "tinted lines";
  static constexpr const char* kFlatShader = "flat colour";
  static constexpr const char* kLineTexture = "Textures/LineTexture16.png";
  static constexpr const char* kLegacyLineTexture = "Textures/LegacyLineTexture.png";

  // Creates the shared materials that are missing. A missing line texture leaves its
  // material without a main texture.
  static void Check();

  // The material's whole texture on the rectangle of half-extents `size` centred on `pos`,
  // turned counter-clockwise by `rot` degrees, at depth z: texture (0, 0) at the corner
  // that is pos - size when unturned.
  static void DrawImage(const engine::Material& material, engine::Vec2 pos, engine::Vec2 size, float rot, float z);
  // The same in the transform's space, centre and corner offsets multiplied by `scale`
  // (null: (1, 1)).
  static void DrawImage(const engine::Transform& transform, const engine::Material& material, engine::Vec2 pos,
                        engine::Vec2 size, float rot, float z, const Vector2D* scale = nullptr);
  // An axis-aligned quad in the transform's space.
  static void DrawImage(const engine::Transform& transform, const engine::Material& material, const Vector2D& pos,
                        const Vector2D& size, float z);
  // Every triangle of `mesh`, each vertex multiplied by `scale` (null: (1, 1)), carried by
  // the transform into world space and moved by `offset`, at depth z. No mesh: nothing.
  static void DrawMesh(const engine::Material& material, const engine::Mesh* mesh, const engine::Transform& transform,
                       const Vector2D& offset, float z, const Vector2D* scale = nullptr);
};
