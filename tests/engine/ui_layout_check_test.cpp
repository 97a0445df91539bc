// The layout check on a small screen of controls at 1280 x 720 (canvas units are pixels,
// centre (640, 360); the smallest target is 11.3% of 720 = 81.4 px).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutCheck.h"

using namespace engine;
using namespace engine::testing;

namespace {

std::string Button(const char* name, int x, int y, int w, int h, const char* children = "") {
  return fmt::format(R"({{"name": "{}", "components": [{{"type": "RectPlacement", "offset": [{}, {}], "extraSize": [{}, {}]}},
    {{"type": "Image"}}, {{"type": "Button"}}], "children": [{}]}})",
                     name, x, y, w, h, children);
}

class LayoutCheckTest : public UiSceneTest {
 protected:
  std::vector<std::string> Findings() {
    Frame();
    std::vector<std::string> out;
    for (const auto& f : LayoutCheck::CheckScene(engine_->scene(), {1280, 720}))
      out.push_back(std::string(LayoutCheck::ProblemName(f.problem)) + " " + f.element + (f.other.empty() ? "" : " " + f.other));
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(LayoutCheckTest, FindsControlsOffTheScreenOverlappingOrTooSmall) {
  Load(R"({"objects": [{"name": "Events", "components": [{"type": "EventSystem"}]}, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
       Button("Fine", -400, 0, 200, 100) + "," +
       Button("Edge", 600, 0, 200, 100) + "," +         // right half past the edge
       Button("Tiny", 0, -250, 200, 60) + "," +          // 60 px high
       Button("A", 0, 200, 200, 100) + "," + Button("B", 150, 200, 200, 100) + "," +  // share 50 px
       Button("Touching", -200, 200, 200, 100) + "," +  // meets A's edge only
       Button("Holder", 300, -100, 200, 100, Button("Inner", 0, 0, 100, 100).c_str()) +  // nested: one control
       "]}]}");
  EXPECT_EQ(Findings(), (std::vector<std::string>{"off screen Canvas/Edge", "overlap Canvas/A Canvas/B",
                                                   "too small Canvas/Tiny"}));
}

TEST_F(LayoutCheckTest, ControlsBehindAModalBackdropAreOutOfReach) {
  // The pause panel's backdrop covers the whole screen and takes the pointer: the HUD's
  // button under it cannot be reached, so only the panel's own buttons count.
  Load(R"({"objects": [{"name": "Events", "components": [{"type": "EventSystem"}]}, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
       Button("Hud Button", 0, 0, 300, 100) + R"(,
       {"name": "Backdrop", "components": [{"type": "RectPlacement", "anchorLow": [0, 0], "anchorHigh": [1, 1], "extraSize": [0, 0]},
        {"type": "Image", "receivesPointer": true}], "children": [)" +
       Button("Resume", 0, 0, 300, 100) + "]}]}]}");
  EXPECT_TRUE(Findings().empty());
  // Without the backdrop taking the pointer, the two buttons overlap.
  Find("Backdrop").Get<Image>()->receivesPointer = false;
  EXPECT_EQ(Findings(), (std::vector<std::string>{"overlap Canvas/Hud Button Canvas/Backdrop/Resume"}));
}

}  // namespace
