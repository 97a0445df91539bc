/*
 * Checks animation curves and clips: the value a curve gives at a time, how a clip is read from
 * JSON, and which events fire as playback time moves. The curve table samples one shared four-key
 * curve, pairing an interpolation mode and a time with the expected value. The JSON tests pass
 * parsed text to FromJson and then read the clip's fields, once with sound input and once with
 * broken parts, where the log capture has to exist before loading starts. The event and wrapping
 * tests skip JSON and set length, loop and events by hand.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

AnimationCurve Curve(CurveInterpolation mode) {
  AnimationCurve c;
  c.interpolation = mode;
  // In time order the keys are (0, 0), (1, 10), (2, 10), (3, -2): a rise, a flat stretch and a
  // fall. The expected values hold only if AddKey sorts by time.
  c.AddKey(3, -2);  // out of order on purpose
  c.AddKey(0, 0);
  c.AddKey(1, 10);
  c.AddKey(2, 10);
  return c;
}

struct CurveCase {
  CurveInterpolation mode;
  float time;
  float expected;
};

class CurveEvaluation : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluation, ValueAtTime) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(Curve(c.mode).Evaluate(c.time), c.expected, 1e-5f) << "t=" << c.time;
}

// Linear at 2.5 is half-way from 10 to -2, so 4. Smooth matches t * t * (3 - 2t): at 0.25 that is
// 0.0625 * 2.5 = 0.15625, and times the rise of 10 gives 1.5625.
INSTANTIATE_TEST_SUITE_P(
    KeysAndBetween, CurveEvaluation,
    ::testing::Values(
        // Before the first key and after the last: held.
        CurveCase{CurveInterpolation::Linear, -1, 0}, CurveCase{CurveInterpolation::Linear, 9, -2},
        // At keys: the key's value, whatever the interpolation.
        CurveCase{CurveInterpolation::Linear, 1, 10}, CurveCase{CurveInterpolation::Step, 1, 10},
        CurveCase{CurveInterpolation::Smooth, 3, -2},
        // Between keys.
        CurveCase{CurveInterpolation::Linear, 0.5f, 5}, CurveCase{CurveInterpolation::Linear, 2.5f, 4},
        CurveCase{CurveInterpolation::Linear, 1.5f, 10}, CurveCase{CurveInterpolation::Step, 0.99f, 0},
        CurveCase{CurveInterpolation::Step, 2.99f, 10},
        // Smooth eases out of one key and into the next: a quarter of the way in time
        // covers 15.625 % of the way in value; half-way is half-way.
        CurveCase{CurveInterpolation::Smooth, 0.25f, 1.5625f}, CurveCase{CurveInterpolation::Smooth, 0.5f, 5},
        CurveCase{CurveInterpolation::Smooth, 0.75f, 8.4375f}));

TEST(AnimationCurve, KeyAtAnExistingTimeReplacesIt) {
  AnimationCurve c;
  c.AddKey(0, 1);
  c.AddKey(1, 2);
  c.AddKey(1, 5);
  ASSERT_EQ(c.keys().size(), 2u);
  EXPECT_EQ(c.Evaluate(1), 5);
  EXPECT_EQ(c.duration(), 1);
}

TEST(AnimationClip, ReadsCurvesEventsAndLengthFromJson) {
  Json j = Json::parse(R"({
    "loop": true,
    "curves": [
      {"path": "Barrel", "property": "Transform.localPosition.y", "interpolation": "Step", "keys": [[0, 0], [0.75, 2]]},
      {"property": "SpriteRenderer.color.a", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]}
    ],
    "events": [{"time": 0.9, "function": "Late", "argument": 3}, {"time": 0.1, "function": "Early", "argument": "hi"}]
  })");
  auto clip = AnimationClip::FromJson(j, "test.json", "Blink");
  EXPECT_EQ(clip->name, "Blink");
  EXPECT_TRUE(clip->loop);
  ASSERT_EQ(clip->curves.size(), 2u);
  EXPECT_EQ(clip->curves[0].path, "Barrel");
  EXPECT_EQ(clip->curves[0].interpolation, CurveInterpolation::Step);
  // This curve names no interpolation. Half-way from 1 to 0 gives 0.5, which rules out Step as the
  // default, since Step would still hold 1.
  EXPECT_EQ(clip->curves[1].Evaluate(0.25f), 0.5f);
  // The JSON gives no length, so the latest time counts: the last key is at 0.75 and the last
  // event at 0.9.
  EXPECT_FLOAT_EQ(clip->length, 0.9f);  // the last key or event
  ASSERT_EQ(clip->events.size(), 2u);
  EXPECT_EQ(clip->events[0].function, "Early");  // sorted by time
  // std::get throws if the variant holds another type, so this checks the stored type as well as
  // the value.
  EXPECT_EQ(std::get<std::string>(clip->events[0].argument), "hi");
  EXPECT_EQ(std::get<int>(clip->events[1].argument), 3);
}

TEST(AnimationClip, BrokenPartsAreReportedAndTheRestLoads) {
  LogCapture log;
  Json j = Json::parse(R"({
    "length": "long",
    "curves": [
      {"keys": [[0, 1]]},
      {"property": "Transform.localScale.x", "interpolation": "Bouncy", "keys": [[0, 1], "x", [1, 2, 3], [2, 3]]},
      {"property": "Transform.localScale.y", "keys": []}
    ],
    "events": [{"time": 0.5}, {"time": 7, "function": "Never"}]
  })");
  auto clip = AnimationClip::FromJson(j, "broken.json", "Broken");
  // The first curve has no property and the third has no keys, so the localScale.x curve is the
  // one left.
  ASSERT_EQ(clip->curves.size(), 1u);
  // "x" and [1, 2, 3] are dropped; [0, 1] and [2, 3] stay.
  EXPECT_EQ(clip->curves[0].keys().size(), 2u);
  EXPECT_EQ(clip->curves[0].interpolation, CurveInterpolation::Linear);
  // "long" is not a number, so the length is worked out from the contents: the event at 7 lies
  // past the last key at 2.
  EXPECT_EQ(clip->length, 7);
  EXPECT_GE(log.Count(LogLevel::Error), 6);
  EXPECT_TRUE(log.Contains("broken.json"));
  EXPECT_TRUE(log.Contains("Broken"));
}

// Sorting the names makes the tests compare which events fire and how often, but not their order.
// Repeated names are kept.
std::vector<std::string> Fired(const AnimationClip& clip, double from, double to) {
  std::vector<const AnimationEvent*> out;
  clip.CollectEvents(from, to, out);
  std::vector<std::string> names;
  for (auto* e : out) names.push_back(e->function);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AnimationClip, EventsFireOncePerPass) {
  AnimationClip clip;
  clip.length = 1;
  clip.events = {{0, "start", {}}, {0.5f, "middle", {}}, {1, "end", {}}};
  using V = std::vector<std::string>;

  clip.loop = false;
  // The range leaves out `from` and includes `to`, so an event at 0 needs a range that begins
  // below 0.
  EXPECT_EQ(Fired(clip, -1, 0), V{"start"});  // entering the state
  EXPECT_EQ(Fired(clip, 0, 5), (V{"end", "middle"}));
  // "middle" sits exactly on `from` and belongs to the range that ended there. This keeps
  // back-to-back ranges from firing it twice.
  EXPECT_EQ(Fired(clip, 0.5, 0.75), V{});

  clip.loop = true;
  // Two passes after entry: the end of each pass and the start of the next coincide.
  EXPECT_EQ(Fired(clip, 0, 2), (V{"end", "end", "middle", "middle", "start", "start"}));
  // In the third pass, 2.4 to 2.6 is clip time 0.4 to 0.6, which contains 0.5. The reversed range
  // below fires nothing.
  EXPECT_EQ(Fired(clip, 2.4, 2.6), V{"middle"});
  EXPECT_EQ(Fired(clip, 2.6, 2.4), V{});
}

TEST(AnimationClip, ClipTimeWrapsLoopsAndHoldsOnceClips) {
  AnimationClip clip;
  clip.length = 2;
  clip.loop = true;
  // Two full passes of 2 are taken off: 5.5 - 4 = 1.5. Without looping, the time is clamped to the
  // range 0 to 2 instead.
  EXPECT_FLOAT_EQ(clip.ClipTime(5.5), 1.5f);
  clip.loop = false;
  EXPECT_FLOAT_EQ(clip.ClipTime(5.5), 2.0f);
  EXPECT_FLOAT_EQ(clip.ClipTime(-1), 0.0f);
}

}  // namespace
