#pragma once
// A polygon made of closed paths in the object's local units (plus the offset). Paths may be
// concave and may nest: a path inside another is a hole, a path inside a hole an island.
// Without a body with mass the outline becomes chain loops that are solid inside; on a
// dynamic body, or as a trigger, it becomes convex pieces. Degenerate paths are skipped with
// a logged warning.
//
// A polygon collider created without paths asks the registered outline provider (the
// rendering side traces the object's sprite). A provider that answers with no paths (a
// sprite with nothing opaque) gets the fallback pentagon scaled by the half width it reports;
// without an answer the collider starts as the unit pentagon.
#include <functional>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class SceneObject;

class PolygonCollider final : public Collider {
  ENGINE_TYPE(PolygonCollider, Collider)

 public:
  using OutlineProvider =
      std::function<bool(SceneObject& object, std::vector<std::vector<Vec2>>& paths, float& halfWidthLocal)>;

  int pathCount() const { return static_cast<int>(paths_.size()); }
  // Extra paths start empty; fewer paths drop the last ones. Rebuilds when enabled.
  void SetPathCount(int count);
  // Path `index`; out of range gives an empty path and a logged error.
  const std::vector<Vec2>& GetPath(int index) const;
  void SetPath(int index, std::vector<Vec2> points);
  const std::vector<std::vector<Vec2>>& paths() const { return paths_; }
  // Replaces every path with one rebuild.
  void SetPaths(std::vector<std::vector<Vec2>> paths);
  // Path 0 (empty when there is none); setting it leaves a single path.
  const std::vector<Vec2>& points() const { return GetPath(0); }
  void SetPoints(std::vector<Vec2> points) { SetPaths({std::move(points)}); }
  int totalPointCount() const;

  // Even-odd over all paths: inside an outer boundary and not inside one of its holes.
  bool OverlapPoint(Vec2 worldPoint) const override;

  // The regular pentagon with corners (0, 1) and (-0.9510565, 0.309017) first, scaled.
  static std::vector<Vec2> FallbackPentagon(float radius);
  // Installs the provider asked for outlines at creation; returns the previous one.
  static OutlineProvider SetOutlineProvider(OutlineProvider provider);

  // Replaces every path by the outline a new collider would get now (traced from the
  // object's current picture, or the fallback), with one rebuild. The collider stays the
  // same object, so references to it hold.
  void Retrace();

  void OnCreate() override;

 protected:
  void BuildShapes(FixtureBuilder& builder) override;
  bool ShapeFieldsChanged() const override { return !SameValue(paths_, builtPaths_); }
  void RememberShapeFields() override { builtPaths_ = paths_; }
  bool DependsOnBodyType() const override { return true; }

 private:
  std::vector<std::vector<Vec2>> TracedPaths() const;
  std::vector<std::vector<Vec2>> paths_;
  std::vector<std::vector<Vec2>> builtPaths_;
};

}  // namespace engine
