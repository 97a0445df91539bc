#pragma once
// The shape of a sprite-shape terrain piece: a closed spline in the object's local frame,
// filled with a texture tiled at a fixed size in world units, and edged with a strip texture
// along its upper edges (edges whose outward normal is within `edgeUpAngle` of straight up).
// Points may change at run time; the geometry is rebuilt when next asked for.
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Spline.h"
#include "engine/render/Texture.h"

namespace engine {

// The built shape, in the object's local frame (z 0).
struct SpriteShapeGeometry {
  std::vector<Vec2> outline;  // counter-clockwise
  std::vector<Vec2> fillVertices, fillUv;
  std::vector<uint32_t> fillIndices;
  std::vector<Vec2> edgeVertices, edgeUv;
  std::vector<uint32_t> edgeIndices;
  bool hasBounds = false;
  Vec2 boundsMin, boundsMax;  // of fill and edges together
};

class SpriteShapeController : public Behaviour {
  ENGINE_TYPE(SpriteShapeController, Behaviour)

 public:
  Spline spline;
  int splineDetail = 16;              // pieces per curved segment
  Ref<Texture> fillTexture;           // none: plain white (tinted by the renderer's colour)
  float fillPixelsPerUnit = 100.0f;   // fill texels per world unit; the texture should repeat
  Ref<Texture> edgeTexture;           // none: no edge strip
  float edgeHeight = 0.5f;            // thickness of the edge strip in world units
  float edgeOffset = 0.5f;            // part of the strip's thickness that lies inside the fill
  float edgeUpAngle = 50.0f;          // degrees from straight up that still count as "up"

  // The geometry for the current points and settings (rebuilt when they changed).
  const SpriteShapeGeometry& geometry() const;
  // Rebuilds at once (after changes made through a reference kept elsewhere).
  void RefreshGeometry() const;

 private:
  struct Key {
    Spline spline;
    int detail = 0;
    float fillPpu = 0, edgeHeight = 0, edgeOffset = 0, edgeUpAngle = 0;
    int fillW = 0, fillH = 0, edgeW = 0, edgeH = 0;
    bool hasEdge = false;
    bool operator==(const Key&) const = default;
  };
  Key CurrentKey() const;
  mutable Key builtKey_;
  mutable bool built_ = false;
  mutable SpriteShapeGeometry geometry_;
};

// Builds the geometry of a shape (used by the controller; exposed for tests and tools).
SpriteShapeGeometry BuildSpriteShapeGeometry(const Spline& spline, int detail, float fillPixelsPerUnit,
                                             const Texture* fillTexture, const Texture* edgeTexture,
                                             float edgeHeight, float edgeOffset, float edgeUpAngle);

}  // namespace engine
