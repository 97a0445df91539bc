#pragma once
// Turns closed polygon paths into Box2D shapes: chain loops for static colliders and convex
// polygons for bodies with mass. Paths may wind either way; nesting decides what is an outer
// boundary and what is a hole (see GroupOutlines).
//
// Every point is first carried into the body's frame as (x * scale.x + offset.x,
// y * scale.y + offset.y), so mirroring scales keep the right orientation. Then each path is
// cleaned (corners closer than minPointDistance, straight corners, non-finite corners), and
// a path that crosses itself is split at its crossings into loops that do not (Box2D does not
// support self-crossing chains), with a logged warning. Paths left with fewer than 3 corners
// or no area are skipped with a logged warning. Nothing here makes Box2D assert.
#include <vector>

#include "engine/shape/OutlineShape.h"

class b2Body;
struct b2FixtureDef;

namespace engine {

struct PolygonShapeSettings {
  // Twice Box2D's linear slop: chain loops need consecutive corners farther apart than the slop.
  float minPointDistance = 0.01f;
  // Convex pieces smaller than this (square units) are left out as slivers.
  float minPieceArea = 0.000025f;
};

// Loops for b2ChainShape::CreateLoop, in the body's frame: outer boundaries counter-clockwise
// and holes clockwise, so that the solid side of every edge (Box2D collides chain edges on
// their right side only) faces outwards from the material. Each shape's outer loop comes
// first, followed by its holes.
std::vector<Path> BuildChainLoops(const std::vector<Path>& paths, Vec2 scale = {1, 1}, Vec2 offset = {},
                                  const PolygonShapeSettings& settings = {});

// Convex pieces for b2PolygonShape::Set, in the body's frame: counter-clockwise, at most
// b2_maxPolygonVertices corners, each one Box2D accepts as it is (corners farther apart than
// the slop, a proper area). They cover the polygons minus their holes, less dropped slivers.
std::vector<Path> BuildConvexPieces(const std::vector<Path>& paths, Vec2 scale = {1, 1}, Vec2 offset = {},
                                    const PolygonShapeSettings& settings = {});

// Create one fixture per loop or piece on `body`, copying `fixtureTemplate` (friction,
// density, filter, sensor flag, user data) for each; return the number of fixtures created.
// A null body or a world in the middle of a step creates nothing and logs a warning.
// AddConvexPieces also leaves out (with a warning) a piece that would leave a dynamic body
// with no rotational inertia, as a small piece far from the body origin can in single
// precision (Box2D asserts on that); keep body origins near their pieces.
// Not preventable here: Box2D 2.4.1's continuous collision can assert in rare float cases
// between shapes of about a tenth of a unit (b2TimeOfImpact, "count < 3").
int AddChainLoops(b2Body* body, const b2FixtureDef& fixtureTemplate, const std::vector<Path>& paths,
                  Vec2 scale = {1, 1}, Vec2 offset = {}, const PolygonShapeSettings& settings = {});
int AddConvexPieces(b2Body* body, const b2FixtureDef& fixtureTemplate, const std::vector<Path>& paths,
                    Vec2 scale = {1, 1}, Vec2 offset = {}, const PolygonShapeSettings& settings = {});

// What b2Body::ResetMassData will find, up to its assertion: whether the body's fixtures,
// with their current densities, give it a positive rotational inertia about its centre of
// mass. Box2D sums their inertia about the body origin and then moves it to the centre in
// single precision; for small pieces far from the origin that can leave zero or less, and
// Box2D asserts. True for bodies that are not dynamic or have fixed rotation. Check it
// before ResetMassData (or before setting a density > 0 on a new fixture).
bool InertiaStaysPositive(const b2Body* body);

}  // namespace engine
