// Polygon paths turned into Box2D chain loops and convex pieces.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/OutlineTracer.h"
#include "engine/physics/PolygonShapes.h"

namespace engine {
namespace {

// Box2D bodies are static unless the definition says otherwise, and a static body would not move
// in the stepping checks. The world owns the body and frees it, so callers just let the world go
// out of scope.
b2Body* DynamicBodyAtOrigin(b2World& world) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  return world.CreateBody(&def);
}

// Corner i lies at angle 2 * pi * i / corners, and clockwise order comes from negating the angle,
// so both directions start at the rightmost point. The corners lie on the circle, which makes the
// polygon's area a little smaller than that of the true disc.
Path Circle(Vec2 centre, float radius, int corners, bool counterClockwise = true) {
  Path p;
  for (int i = 0; i < corners; ++i) {
    // The product is formed from left to right, so the division by corners is done in floating
    // point; writing i / corners on its own would truncate to zero.
    const float a = 2 * kPi * i / corners * (counterClockwise ? 1 : -1);
    p.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
  }
  return p;
}

// Counterclockwise as long as x0 < x1 and y0 < y1.
Path Rectangle(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// A comb: a bar along the bottom with teeth pointing up (deeply concave).
Path Comb(int teeth) {
  // The bar is 2 * teeth - 1 wide and 1 high, and each tooth is 1 wide and rises 2 above it.
  // Comb(4) thus has an area of 7 + 4 * 2 = 15.
  Path p = {{0, 0}, {float(2 * teeth - 1), 0}};
  // The teeth are walked from right to left, which keeps the outline counterclockwise after the
  // bottom edge has run to the right.
  for (int t = teeth - 1; t >= 0; --t) {
    p.push_back({float(2 * t + 1), 3});
    p.push_back({float(2 * t), 3});
    // No gap follows the leftmost tooth: the closing edge from (0, 3) back to (0, 0) is its left
    // side.
    if (t > 0) {
      p.push_back({float(2 * t), 1});
      p.push_back({float(2 * t - 1), 1});
    }
  }
  return p;
}

// Even corners lie at the outer radius and odd ones at the inner, half a point's angle apart, so
// each inner corner is a concave notch when inner is small enough.
Path Star(int points, float inner, float outer) {
  Path p;
  for (int i = 0; i < 2 * points; ++i) {
    const float a = kPi * i / points;
    p.push_back(Vec2(std::cos(a), std::sin(a)) * (i % 2 ? inner : outer));
  }
  return p;
}

// A traced picture: a disc with craters bitten out of its rim and two bubbles inside.
std::vector<Path> TracedRock() {
  const int size = 160;
  std::vector<uint8_t> alpha(size * size, 0);
  auto inside = [](float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Each texel is tested at its centre, not at its corner.
      const float px = x + 0.5f, py = y + 0.5f;
      // The first two bites are centred about 61 and 72 texels from the disc's centre, so they cut
      // through the rim at 70. The last two lie about 28 away with small radii and stay wholly
      // inside as holes.
      bool solid = inside(px, py, 80, 80, 70) && !inside(px, py, 140, 90, 30) && !inside(px, py, 40, 20, 25) &&
                   !inside(px, py, 60, 100, 12) && !inside(px, py, 100, 60, 9);
      alpha[y * size + x] = solid ? 255 : 0;
    }
  OutlineTraceSettings s;
  s.pivot = {80, 80};
  s.pixelsPerUnit = 32;
  return OutlineTracer().Trace({alpha.data(), size, size}, s);
}

// Every turn between consecutive edges must go left or straight on. The tolerance is scaled by
// both edge lengths, so it limits the sine of the turning angle and treats tiny and large pieces
// alike. The final area check rejects outlines that enclose nothing or wind clockwise.
bool IsConvexCounterClockwise(const Path& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    if (Vec2::Cross(b - a, c - b) < -1e-6f * (b - a).Length() * (c - b).Length()) return false;
  }
  return SignedArea(p) > 0;
}

// This is the mean of the corners, not the centre of area. For a convex piece with some area it
// still falls inside, which is all the caller needs. The path must not be empty, because the sum
// is divided by its size.
Vec2 Centroid(const Path& p) {
  Vec2 sum;
  for (const Vec2& v : p) sum += v;
  return sum / float(p.size());
}

// Hole areas are added rather than subtracted, so this relies on GroupOutlines returning holes
// clockwise, with negative area, even when the input wound them the other way. The plate with two
// holes gives about 40 - 3.06 - 4 = 32.94.
double SolidArea(const std::vector<Path>& paths) {
  double area = 0;
  for (const OutlineShape& s : GroupOutlines(paths)) {
    area += SignedArea(s.outer);
    for (const Path& h : s.holes) area += SignedArea(h);
  }
  return area;
}

// Even-odd rule, independent of winding: the middle of the ring with an island lies in three paths
// and is solid, while the gap around the island lies in two and is not.
bool InSolid(Vec2 p, const std::vector<Path>& paths) {
  int depth = 0;
  for (const Path& path : paths) depth += PointInPath(p, path);
  return depth % 2 == 1;
}

// The checks complement each other: the centroid test finds a piece lying in a hole, and the area
// sum falls with a gap and rises with an overlap, which looking at pieces singly would not show.
TEST(ConvexPieces, CoverThePolygonMinusItsHolesWithConvexPiecesOfAtMostEightCorners) {
  struct Case {
    const char* name;
    std::vector<Path> paths;
  };
  const std::vector<Case> cases = {
      {"square", {Rectangle(0, 0, 2, 2)}},
      {"comb", {Comb(6)}},
      {"star", {Star(7, 0.4f, 2)}},
      {"clockwise circle", {Circle({1, 1}, 3, 40, false)}},
      {"plate with two holes", {Rectangle(0, 0, 10, 4), Circle({2.5f, 2}, 1, 16, false), Rectangle(6, 1, 8, 3)}},
      {"ring with an island", {Circle({}, 5, 48), Circle({}, 3, 32), Circle({}, 1, 12)}},
      {"traced rock", TracedRock()},
  };
  for (const Case& c : cases) {
    LogCapture log;
    const std::vector<Path> pieces = BuildConvexPieces(c.paths);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.name;
    double area = 0;
    for (const Path& piece : pieces) {
      EXPECT_LE(piece.size(), size_t(b2_maxPolygonVertices)) << c.name;
      EXPECT_GE(piece.size(), 3u) << c.name;
      EXPECT_TRUE(IsConvexCounterClockwise(piece)) << c.name;
      EXPECT_TRUE(InSolid(Centroid(piece), c.paths)) << c.name;
      area += SignedArea(piece);
    }
    // The tolerance is relative, one part in ten thousand of the expected area, because the cases
    // differ widely in size.
    EXPECT_NEAR(area, SolidArea(c.paths), 1e-4 * SolidArea(c.paths)) << c.name;
  }
}

TEST(ConvexPieces, MakeABodyWithTheMassOfItsArea) {
  b2World world({0, -10});
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  b2PolygonShape floor;
  floor.SetAsBox(50, 1);
  ground->CreateFixture(&floor, 0);

  b2BodyDef def;
  def.type = b2_dynamicBody;
  // The comb's bottom edge is at local y = 0, so the body starts with its underside 4 above the
  // floor's top.
  def.position = {0, 5};
  b2Body* body = world.CreateBody(&def);
  b2FixtureDef fixture;
  fixture.density = 2;
  fixture.friction = 0.8f;
  const std::vector<Path> comb = {Comb(4)};
  const int created = AddConvexPieces(body, fixture, comb, {0.5f, 0.5f}, {-1, 0});
  EXPECT_GT(created, 1);
  // The returned count must equal the number of fixtures really attached, found by walking the
  // body's list.
  EXPECT_EQ(created, [&] { int n = 0; for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n; return n; }());
  // Scaling by 0.5 both ways quarters the area: 15 * 0.25 = 3.75, times density 2 gives a mass of
  // 7.5. Overlapping pieces would be counted twice here.
  EXPECT_NEAR(body->GetMass(), 2 * SignedArea(comb[0]) * 0.25, 1e-3);

  // Five simulated seconds; the fall takes about 0.9 of them, which leaves time to settle and fall
  // asleep.
  for (int i = 0; i < 300; ++i) world.Step(1 / 60.0f, 8, 3);
  EXPECT_NEAR(body->GetPosition().y, 1, 0.05);  // resting on the floor's top at y = 1
  EXPECT_FALSE(body->IsAwake());
}

TEST(ChainLoops, OuterBoundariesRunCounterClockwiseAndHolesClockwise) {
  struct Case {
    const char* name;
    Vec2 scale;
  };
  // A negative scale on one axis reverses the winding, so the direction has to be settled with the
  // scale taken into account.
  const Case cases[] = {{"plain", {1, 1}}, {"mirrored", {-1, 1}}, {"upside down", {2, -0.5f}}};
  for (const Case& c : cases) {
    // Both given in the wrong winding, with a doubled corner and a near-duplicate corner.
    Path outer = Rectangle(0, 0, 10, 10);
    std::reverse(outer.begin(), outer.end());
    outer.insert(outer.begin() + 1, outer[1]);
    // The outline now has six corners: (0, 10), (10, 10) twice, (10.001, 10), (10, 0) and (0, 0).
    // The two extra ones must be merged away to leave four.
    outer.insert(outer.begin() + 3, outer[2] + Vec2(0.001f, 0));
    const std::vector<Path> paths = {outer, Circle({5, 5}, 2, 20, true)};
    const std::vector<Path> loops = BuildChainLoops(paths, c.scale, {3, 4});
    ASSERT_EQ(loops.size(), 2u) << c.name;
    EXPECT_EQ(loops[0].size(), 4u) << c.name;
    EXPECT_GT(SignedArea(loops[0]), 0) << c.name;
    EXPECT_LT(SignedArea(loops[1]), 0) << c.name;
    // The scale factors multiply to 1 in magnitude in all three cases, so the expected area is 100
    // each time.
    EXPECT_NEAR(SignedArea(loops[0]), 100 * std::fabs(c.scale.x * c.scale.y), 1e-3) << c.name;
    // Compared exactly, so merging must keep the true corner and not its neighbour 0.001 away.
    // Upside down, (10, 10) becomes (23, -1).
    const Vec2 corner = {10 * c.scale.x + 3, 10 * c.scale.y + 4};
    EXPECT_NE(std::find(loops[0].begin(), loops[0].end(), corner), loops[0].end()) << c.name;
  }
}

TEST(ChainLoops, ABallInsideTheHoleOfAStaticRingStaysInsideAndOneOutsideStaysOutside) {
  b2World world({0, -10});
  b2BodyDef ringDef;
  b2Body* ring = world.CreateBody(&ringDef);
  b2FixtureDef fixture;
  fixture.friction = 0.3f;
  // The solid part lies between radius 3 and radius 5, and each of the two boundaries becomes one
  // chain.
  ASSERT_EQ(AddChainLoops(ring, fixture, {Circle({}, 5, 64), Circle({}, 3, 48)}), 2);

  auto dropBall = [&](Vec2 at, Vec2 velocity) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.angularDamping = 2;  // so that it settles instead of rocking for ever
    def.position = {at.x, at.y};
    def.linearVelocity = {velocity.x, velocity.y};
    b2Body* ball = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.4f;
    ball->CreateFixture(&circle, 1);
    return ball;
  };
  b2Body* inside = dropBall({0, 1}, {6, 9});
  b2Body* outside = dropBall({0, 8}, {0, -5});
  float outsideLowest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    world.Step(1 / 60.0f, 8, 3);
    // A ball of radius 0.4 touching the wall has its centre 2.6 from the middle; the limit of 2.65
    // allows for slight penetration. Checking after every step also catches a ball that slips out
    // and comes back.
    ASSERT_LT(inside->GetPosition().Length(), 3 - 0.35f) << "step " << i;
    // This tracks the distance from the ring's centre, not the height, so a ball that rolls off
    // and falls past the ring does not upset it.
    outsideLowest = std::min(outsideLowest, outside->GetPosition().Length());
  }
  EXPECT_GT(outsideLowest, 5 + 0.35f);
  EXPECT_NEAR(inside->GetPosition().y, -2.6f, 0.05f);  // resting at the bottom of the hole
}

TEST(PolygonShapes, DegeneratePathsAreSkippedWithAWarningAndTheWorldKeepsStepping) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Path path;
  };
  // The cases fail in different ways: too few distinct corners, no area, or NaN. The small square
  // has sides of 0.002, below Box2D's linear slop of 0.005, and the spike runs out to x = 2 and
  // back along itself.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"two corners", {{0, 0}, {1, 0}}},
      {"one repeated corner", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"within the slop", {{0, 0}, {0.002f, 0}, {0.002f, 0.002f}, {0, 0.002f}}},
      {"spike", {{0, 0}, {2, 0}, {1, 0}}},
      {"not finite", {{0, 0}, {nan, 1}, {1, nan}}},
  };
  for (const Case& c : cases) {
    b2World world({0, -10});
    b2Body* body = DynamicBodyAtOrigin(world);
    b2FixtureDef fixture;
    fixture.density = 1;
    LogCapture log;
    EXPECT_EQ(AddChainLoops(body, fixture, {c.path}), 0) << c.name;
    EXPECT_EQ(AddConvexPieces(body, fixture, {c.path}), 0) << c.name;
    // One warning from each of the two calls, so neither drops the path silently and neither
    // reports it twice.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2) << c.name;
    for (int i = 0; i < 10; ++i) world.Step(1 / 60.0f, 8, 3);
  }
}

TEST(PolygonShapes, APieceWhoseInertiaBox2DWouldLoseIsLeftOut) {
  // A small triangle 71 units from the body origin: summed about the origin and moved to its
  // centre in single precision, its inertia comes out as zero, which Box2D asserts against.
  const Path far = {{std::bit_cast<float>(0xc28e8d90u), 36},
                    {std::bit_cast<float>(0xc28eb4beu), std::bit_cast<float>(0x42104e5fu)},
                    {std::bit_cast<float>(0xc28ebf3eu), 36}};
  b2World world({0, -10});
  b2Body* body = DynamicBodyAtOrigin(world);
  b2FixtureDef fixture;
  fixture.density = 1;
  LogCapture log;
  EXPECT_EQ(AddConvexPieces(body, fixture, {far}), 0);
  EXPECT_TRUE(log.Contains("too small for their distance"));
  // The same triangle near the origin is kept.
  const Vec2 shift = -far[0];
  // The offset moves the first corner to the origin. The shape is unchanged, so the piece was
  // refused for its distance and not for its size alone.
  EXPECT_EQ(AddConvexPieces(body, fixture, {far}, {1, 1}, shift), 1);
  for (int i = 0; i < 10; ++i) world.Step(1 / 60.0f, 8, 3);
}

TEST(PolygonShapes, SelfCrossingAndSelfTouchingOutlinesGiveUsableShapes) {
  struct Case {
    const char* name;
    Path path;
    bool warns;
  };
  const std::vector<Case> cases = {
      // A pentagram drawn corner to corner: its edges cross each other five times.
      {"pentagram", {{0, 2}, {1.18f, -1.62f}, {-1.9f, 0.62f}, {1.9f, 0.62f}, {-1.18f, -1.62f}}, true},
      // Two squares joined at one corner, drawn as one outline.
      {"bow tie of squares", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, false},
      // A square whose outline runs into a slit and back.
      {"slit", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {2, 1}, {2, 2}, {0, 2}}, false},
  };
  for (const Case& c : cases) {
    b2World world({0, -10});
    b2Body* body = DynamicBodyAtOrigin(world);
    b2FixtureDef fixture;
    fixture.density = 1;
    LogCapture log;
    EXPECT_GT(AddConvexPieces(body, fixture, {c.path}), 0) << c.name;
    EXPECT_GT(AddChainLoops(body, fixture, {c.path}), 0) << c.name;
    // Only edges that really cross count as worth a warning; touching at a corner or running back
    // along a slit does not. Both calls write to the same log, so the check is for some warnings,
    // not a number.
    EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.warns) << c.name;
    for (int i = 0; i < 60; ++i) world.Step(1 / 60.0f, 8, 3);
    // Bad mass or inertia would spread into the position as NaN or infinity.
    EXPECT_TRUE(std::isfinite(body->GetPosition().y)) << c.name;
  }
}

TEST(PolygonShapes, AFigureEightIsSplitIntoItsTwoLobes) {
  // Two squares drawn as one outline that crosses itself at (1, 1); the right lobe winds clockwise.
  const Path eight = {{0, 0}, {2, 2}, {3, 2}, {3, 0}, {2, 0}, {0, 2}, {-1, 2}, {-1, 0}};
  for (bool chains : {true, false}) {
    LogCapture log;
    const std::vector<Path> loops = chains ? BuildChainLoops({eight}) : BuildConvexPieces({eight});
    EXPECT_TRUE(log.Contains("crossed themselves")) << chains;
    double area = 0;
    for (const Path& loop : loops) {
      EXPECT_GT(SignedArea(loop), 0) << chains;
      area += SignedArea(loop);
    }
    EXPECT_NEAR(area, 2 * 3.0, 1e-4) << chains;  // each lobe: a 1x2 rectangle and a triangle of 1
    // Each lobe is one chain loop, whereas the number of convex pieces depends on how a lobe is
    // cut.
    if (chains) {
      EXPECT_EQ(loops.size(), 2u);
    }
  }
}

TEST(PolygonShapes, NoBodyOrALockedWorldCreatesNothing) {
  LogCapture log;
  EXPECT_EQ(AddChainLoops(nullptr, b2FixtureDef{}, {Rectangle(0, 0, 1, 1)}), 0);
  EXPECT_EQ(AddConvexPieces(nullptr, b2FixtureDef{}, {Rectangle(0, 0, 1, 1)}), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);

  // Adding shapes from a contact callback, while the world steps.
  struct AddDuringStep : b2ContactListener {
    b2Body* target = nullptr;
    // Stays at -1 until the callback runs, so that a result of 0 means an attempt that created
    // nothing and not a contact that never happened.
    int created = -1;
    void BeginContact(b2Contact*) override {
      // Box2D locks the world during a step, and fixtures cannot be created while it is locked.
      created = AddConvexPieces(target, b2FixtureDef{}, {Rectangle(0, 0, 1, 1)});
    }
  } listener;
  b2World world({0, -10});
  world.SetContactListener(&listener);
  b2BodyDef def;
  b2Body* ground = world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(5, 0.5f);
  ground->CreateFixture(&box, 0);
  def.type = b2_dynamicBody;
  def.position = {0, 1.2f};
  b2Body* falling = world.CreateBody(&def);
  falling->CreateFixture(&box, 1);
  listener.target = falling;
  // Drops the warnings of the null-body calls above, so the last check sees just those from the
  // stepping phase.
  log.Clear();
  // The boxes start 0.2 apart and meet after about 0.2 seconds, or 12 steps; 60 is an upper limit.
  for (int i = 0; i < 60 && listener.created < 0; ++i) world.Step(1 / 60.0f, 8, 3);
  EXPECT_EQ(listener.created, 0);
  EXPECT_TRUE(log.Contains("stepping"));
}

}  // namespace
}  // namespace engine
