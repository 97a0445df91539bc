// The autoplay bot learns from where its shots came down how far the flown range is from
// the previewed one. A landing on the fired path teaches it (at the landing's own height:
// the roof of a tank, a pit beyond it); a landing off that path met something else and
// teaches nothing, and no run of landings drives the factor far from 1.
#include <gtest/gtest.h>

#include "app/AutoplayBot.h"
#include "engine/physics/Physics.h"

using engine::Vec2;

namespace {
// Where the drag-free path from `from` with `v` is after `t` seconds.
Vec2 PathAt(Vec2 from, Vec2 v, float t) {
  const float g = engine::Physics::gravity().y;
  return {from.x + v.x * t, from.y + v.y * t + 0.5f * g * t * t};
}
}  // namespace

TEST(AutoplayBot, LearnsTheRangeOnlyFromLandingsOnTheFiredPath) {
  const Vec2 from{-9, -1};
  const Vec2 v{9, 9};
  struct Case {
    const char* what;
    Vec2 landing;
    float least, most;  // the factor afterwards
  };
  const float down = 2.2f;  // seconds: on the way down
  const Vec2 landed = PathAt(from, v, down);
  const Case cases[] = {
      {"on the path", landed, 0.99f, 1.01f},
      {"on the path, deep in a pit beyond", PathAt(from, v, down + 0.5f), 0.99f, 1.01f},
      {"a little further than the path at that height", landed + Vec2{0.5f, 0}, 1.005f, 1.05f},
      {"a little shorter", landed - Vec2{0.5f, 0}, 0.95f, 0.995f},
      {"a loose piece of ground near the shooter", {from.x + 4, from.y + 0.5f}, 1.0f, 1.0f},
      {"the battlefield's edge, far off the path", {30, -1}, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    AutoplayBot bot;
    bot.NoteShot(1, from, v);
    bot.NoteLanding(c.landing);
    EXPECT_GE(bot.RangeFactor(1), c.least) << c.what;
    EXPECT_LE(bot.RangeFactor(1), c.most) << c.what;
    EXPECT_FLOAT_EQ(bot.RangeFactor(0), 1.0f) << c.what << ": the other side learns nothing";
  }
}

TEST(AutoplayBot, ARunOfLongLandingsKeepsTheFactorNearOne) {
  AutoplayBot bot;
  const Vec2 from{10, -1};
  const Vec2 v{-9, 9};
  const Vec2 end = PathAt(from, v, 2.2f);
  for (int i = 0; i < 200; ++i) {
    bot.NoteShot(0, from, v);
    bot.NoteLanding(end + Vec2{-0.6f, 0});  // each a little beyond the path
  }
  EXPECT_GT(bot.RangeFactor(0), 1.2f) << "it learns";
  EXPECT_LE(bot.RangeFactor(0), 1.0f / 0.6f + 1e-4f) << "but never far";
}
