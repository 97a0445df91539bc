#pragma once
// A thick polyline: a textured strip through `positions` whose width and colour run from
// their start to their end values along its length. Joints are mitred (mitres longer than
// twice the half-width are cut). Texture u runs along the line (0..1 over the whole length,
// or once per world unit when tiling), v across it (0 on the right side, 1 on the left).
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

enum class LineTextureMode : uint8_t { Stretch, Tile };

class LineRenderer : public Renderer {
  ENGINE_TYPE(LineRenderer, Renderer)

 public:
  std::vector<Vec3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;  // otherwise positions are in the object's local frame
  LineTextureMode textureMode = LineTextureMode::Stretch;

  int positionCount() const { return int(positions.size()); }
  // New points are (0, 0, 0); a negative count gives 0.
  void SetPositionCount(int count);
  void SetPosition(int index, Vec3 position);  // out of range: logged and ignored
  Vec3 GetPosition(int index) const;           // out of range: (0, 0, 0)
  void SetPositions(const std::vector<Vec3>& points) { positions = points; }
  void SetWidth(float start, float end) { startWidth = start; endWidth = end; }
  void SetColors(Color start, Color end) { startColor = start; endColor = end; }

  bool HasBounds() const override { return positions.size() >= 2; }
  Bounds bounds() const override;
  void Render(RenderContext& context) override;

  // The strip in world space: two vertices per point (right side first) and its triangles.
  void BuildStrip(std::vector<WorldVertex>& vertices, std::vector<uint32_t>& indices) const;

 private:
  std::vector<WorldVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
