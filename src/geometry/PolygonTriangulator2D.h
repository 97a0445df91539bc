#pragma once
// The triangulation front end: turns a polygon with holes into a mesh on the plane z = 0.
// Advanced mode insets the outline slightly, drops collinear and nearly coincident points,
// triangulates with the holes respected and gives every vertex a planar texture
// coordinate; Legacy mode ear-clips the outline alone.
#include <memory>

#include "engine/core/Math.h"
#include "geometry/Polygon2D.h"
#include "geometry/PolygonTriangulation.h"

namespace engine {
class Mesh;
}

class PolygonTriangulator2D {
 public:
  using Triangulation = PolygonTriangulation;

  // Inset distance of the preparation step.
  static inline float precision = 0.001f;
  // Rejects polygons whose area is below 0.005.
  static inline bool garbageCollector = true;

  // The mesh, or null (too small, refused by the triangulator, or an unknown mode).
  // Advanced mode normalizes `polygon` and may drop its nearly coincident outline points.
  // Texture coordinates are x / UVScale.x + 0.5 + UVOffset.x (likewise y); a zero scale
  // gives infinite or undefined coordinates, which meshes used only for erasing accept.
  static std::shared_ptr<engine::Mesh> Triangulate(Polygon2D& polygon, engine::Vec2 UVScale, engine::Vec2 UVOffset,
                                                   Triangulation triangulation);

  // Normalizes `polygon` (clockwise outline and holes) and returns its outline with every
  // edge moved precision * multiplier to its right (inwards for 1 on a clockwise outline,
  // outwards for -1 on a clockwise hole). Vertices between collinear edges are dropped.
  static PointListPtr PreparePolygon(Polygon2D& polygon, float multiplier);

  // Removes outline points closer than 0.005 to their successor (never below three points,
  // one warning each), then triangulates the outline with its holes.
  static std::shared_ptr<engine::Mesh> TriangulateAdvanced(Polygon2D& polygon, engine::Vec2 UVScale,
                                                           engine::Vec2 UVOffset);
};
