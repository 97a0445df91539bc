#pragma once
// Draws the mesh of the object's MeshFilter with the renderer's material (its main texture,
// offset and scale apply), carried by the object's transform.
#include <vector>

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  ENGINE_TYPE(MeshRenderer, Renderer)

 public:
  bool HasBounds() const override;
  // From the mesh's vertices as they are now (a mesh's own bounds may be stale).
  Bounds bounds() const override;
  void Render(RenderContext& context) override;

 private:
  const Mesh* CurrentMesh() const;
  std::vector<WorldVertex> vertices_;
  std::vector<uint32_t> indices_;
};

// Carries a mesh into world vertices and indices (missing texture coordinates are (0, 0),
// missing colours white, negative indices dropped with their triangle).
void MeshToWorld(const Mesh& mesh, const Mat4& localToWorld, std::vector<WorldVertex>& vertices,
                 std::vector<uint32_t>& indices);

}  // namespace engine
