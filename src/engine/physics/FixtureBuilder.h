#pragma once
// Creates the fixtures of one collider on a Box2D body. Shapes are given either in the
// collider's own units (offset and scale are applied through `toBody`) or directly in the
// body's frame. Shapes Box2D would reject are skipped with a logged warning instead.
#include <box2d/b2_fixture.h>

#include <vector>

#include "engine/physics/Affine2D.h"
#include "engine/shape/PathGeometry.h"

class b2Body;
class b2ChainShape;

namespace engine {

class FixtureBuilder {
 public:
  // `what` names the collider in warnings.
  FixtureBuilder(b2Body& body, const b2FixtureDef& base, const Affine2D& toBody, std::vector<b2Fixture*>& out,
                 const char* what);

  const Affine2D& toBody() const { return toBody_; }
  // Fixtures of the shapes being replaced: a chain loop made again with the very same
  // corners takes its old fixture (with its contacts and broad-phase entries) out of
  // `reusable` instead of a new one.
  void KeepFrom(std::vector<b2Fixture*>& reusable) { reusable_ = &reusable; }
  bool bodyIsDynamic() const;
  bool isTrigger() const { return base_.isSensor; }

  // In the collider's units. A circle's radius grows with the larger axis scale.
  bool AddCircle(Vec2 center, float radius);
  // A rectangle of `size` centred on `center`, rounded by `radius`.
  bool AddBox(Vec2 center, Vec2 size, float radius = 0);
  // Two-sided segments between consecutive points.
  int AddEdges(const std::vector<Vec2>& points);
  // Closed paths, nesting deciding outer boundaries and holes: as one-sided chain loops
  // (solid inside, for bodies without mass) or as convex pieces. A long loop is made of
  // open chains cut where its corners pass from one square cell to the next, joined through
  // their ghost corners, so a change in one place of it rebuilds only the chains there.
  int AddChainLoops(const std::vector<Path>& paths);
  int AddConvexPieces(const std::vector<Path>& paths);

  // In the body's frame.
  bool AddBodyCircle(Vec2 center, float radius);
  // A convex polygon of 3 to 8 corners in any order.
  bool AddBodyPolygon(const Vec2* points, int count, float radius = 0);

 private:
  b2Fixture* Create(const b2Shape& shape);
  b2Fixture* Reuse(const b2ChainShape& chain);
  std::vector<Path> ToBodyFrame(const std::vector<Path>& paths) const;

  b2Body& body_;
  b2FixtureDef base_;
  Affine2D toBody_;
  std::vector<b2Fixture*>& out_;
  const char* what_;
  std::vector<b2Fixture*>* reusable_ = nullptr;
};

}  // namespace engine
