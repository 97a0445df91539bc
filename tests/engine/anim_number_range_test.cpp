// Animation files with numbers too large for the float or int that holds them: each such
// number is refused with an error naming the file, the rest of the file still loads, and
// the refused value keeps its default.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <variant>

#include "engine/anim/AnimationStateMachine.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A clip's curve rising from 1 to 2 over one second.
const std::string kCurve = R"("curves": [{"property": "Transform.localScale.x", "keys": [[0, 1], [1, 2]]}])";

// One state "Idle" playing clip "Clip" (with the members `clip`), and a second layer;
// `state`, `layer2`, `parameter` and `transition` are spliced in to break one number at a time.
std::string Controller(const std::string& clip, const std::string& state = "", const std::string& layer2 = "",
                       const std::string& parameter = "", const std::string& transition = "") {
  // Apart from `clip`, which fills a whole object, each insert lands after an existing member, so
  // non-empty text must begin with a comma. Passing `, "speed": -1e300` as `state` gives {"name":
  // "Idle", "clip": "Clip", "speed": -1e300}. "Idle" must stay the first state of the first layer,
  // because ClipOf and the checks look it up by index.
  return R"({"parameters": [{"name": "Speed", "type": "Float")" + parameter + R"(}],
             "clips": {"Clip": {)" + clip + R"(}},
             "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Clip")" + state + R"(},
                                                   {"name": "Other"}],
                         "transitions": [{"from": "Idle", "to": "Other", "conditions":
                                          [{"parameter": "Speed", "mode": "Greater")" + transition + R"(}]}]},
                        {"name": "Top", "states": [{"name": "Still"}])" + layer2 + R"(}]})";
}

struct RangeCase {
  // Also the source of the test's name, so it must stay unique once spaces are stripped.
  const char* what;
  std::string json;
  // Returns void because the ASSERT macros need that. A failed ASSERT inside it leaves the check,
  // not the calling test.
  std::function<void(const AnimationStateMachine&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RangeCase. Without it, a failure would show the case as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.what; }

// Dereferences the clip pointer unchecked; the test asserts that it is set before it runs a check.
const AnimationClip& ClipOf(const AnimationStateMachine& c) { return *c.layers.at(0).states.at(0).clip; }

class AnimationNumberRange : public ::testing::TestWithParam<RangeCase> {};

}  // namespace

TEST_P(AnimationNumberRange, IsRefusedWithAnErrorNamingTheFile) {
  const RangeCase& c = GetParam();
  // Must be created before FromJson runs, or the errors logged while loading would be missed.
  LogCapture log;
  const Json json = Json::parse(c.json);
  auto controller = AnimationStateMachine::FromJson(json, "anim/Huge.json");
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->layers.size(), 2u) << "the rest of the file loads";
  // Fatal on purpose: the checks go on to dereference this clip.
  ASSERT_TRUE(controller->layers[0].states.at(0).clip);
  EXPECT_GE(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("anim/Huge.json"));
  c.check(*controller);
}

// Each case puts one bad number in an otherwise sound file. 1e300 is valid JSON and fits a double,
// but is far above the largest float, about 3.4e38. The checks expect one of two results: a key is
// dropped, taking its curve along if no key is left, or a field falls back to its default. For the
// clip length that fallback is 1, the time of the last key in kCurve.
INSTANTIATE_TEST_SUITE_P(
    BrokenFiles, AnimationNumberRange,
    ::testing::Values(
        RangeCase{"key time", Controller(R"("curves": [{"property": "Transform.localScale.x",
                                               "keys": [[1e300, 5], [0, 1]]}])"),
                  [](const AnimationStateMachine& c) {
                    ASSERT_EQ(ClipOf(c).curves.size(), 1u);
                    // The key at 1e300 is gone and [0, 1] remains, so one bad key does not cost
                    // the whole curve.
                    EXPECT_EQ(ClipOf(c).curves[0].keys().size(), 1u) << "only the sound key";
                  }},
        RangeCase{"key value", Controller(R"("curves": [{"property": "Transform.localScale.x",
                                               "keys": [{"time": 0, "value": -1e300}]}])"),
                  [](const AnimationStateMachine& c) { EXPECT_TRUE(ClipOf(c).curves.empty()); }},
        RangeCase{"clip length", Controller(kCurve + R"(, "length": 1e300)"),
                  [](const AnimationStateMachine& c) { EXPECT_EQ(ClipOf(c).length, 1) << "the last key's time"; }},
        RangeCase{"event time", Controller(kCurve + R"(, "events": [{"time": 1e300, "function": "Boom"}])"),
                  [](const AnimationStateMachine& c) { EXPECT_EQ(ClipOf(c).length, 1); }},
        RangeCase{"whole event argument", Controller(kCurve + R"(, "events": [{"time": 0.5, "function": "Boom",
                                                          "argument": 12345678901234}])"),
                  [](const AnimationStateMachine& c) {
                    ASSERT_EQ(ClipOf(c).events.size(), 1u);
                    // 12345678901234 is above the largest 32-bit int, 2147483647. The event itself
                    // stays and its argument is left empty, rather than cut down to some other
                    // number.
                    EXPECT_TRUE(std::holds_alternative<std::monostate>(ClipOf(c).events[0].argument));
                  }},
        RangeCase{"real event argument", Controller(kCurve + R"(, "events": [{"time": 0.5, "function": "Boom",
                                                         "argument": 1e300}])"),
                  [](const AnimationStateMachine& c) {
                    ASSERT_EQ(ClipOf(c).events.size(), 1u);
                    EXPECT_TRUE(std::holds_alternative<std::monostate>(ClipOf(c).events[0].argument));
                  }},
        RangeCase{"parameter default", Controller(kCurve, "", "", R"(, "default": 1e300)"),
                  [](const AnimationStateMachine& c) { EXPECT_EQ(c.parameters.at(0).defaultValue, 0); }},
        RangeCase{"state speed", Controller(kCurve, R"(, "speed": -1e300)"),
                  [](const AnimationStateMachine& c) { EXPECT_EQ(c.layers[0].states[0].speed, 1); }},
        RangeCase{"layer weight", Controller(kCurve, "", R"(, "weight": 1e300)"),
                  [](const AnimationStateMachine& c) { EXPECT_EQ(c.layers[1].weight, 1); }},
        RangeCase{"condition threshold", Controller(kCurve, "", "", "", R"(, "threshold": 1e300)"),
                  [](const AnimationStateMachine& c) {
                    // The file lists transitions on the layer, but after loading they are found on
                    // the state they start from, here "Idle".
                    ASSERT_EQ(c.layers[0].states[0].transitions.size(), 1u);
                    // The condition is kept with a threshold of 0. Dropping it instead would make
                    // at(0) throw.
                    EXPECT_EQ(c.layers[0].states[0].transitions[0].conditions.at(0).threshold, 0);
                  }}),
    [](const ::testing::TestParamInfo<RangeCase>& info) {
      std::string name;
      // GoogleTest does not accept spaces in test names, so "key time" becomes "keytime". The cast
      // matters because isalnum is undefined for negative char values.
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });
