/*
 * Looks at the reachable controls every tenth frame and turns them into a text of paths and
 * rectangles. Comparing that text with the last look shows whether the screen is at rest, and
 * comparing it with the last checked one shows whether it is new. Findings gather per scene name
 * until the report is written.
 */
#include "app/LayoutAudit.h"

#include <fmt/format.h>

#include "engine/core/RunReport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutCheck.h"

using namespace engine;

namespace {
// Frames between looks at the controls; a layout unchanged over one look is at rest.
constexpr int kLookEvery = 10;

// Rounds to whole units, so movement smaller than the rounding leaves the layout text unchanged
// and counts as standing still.
std::string Describe(const Rect& r) {
  return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", r.x, r.y, r.width, r.height);
}
}  // namespace

void LayoutAudit::OnSceneLoaded(Scene& scene) {
  sceneName_ = scene.name();
  frame_ = 0;
  lastLayout_.clear();
  checkedLayout_.clear();
  if (!scenes_.count(sceneName_)) sceneOrder_.push_back(sceneName_);
  // Creates the entry even when no screen gets checked, because WriteReport looks each name up
  // with at(). A scene loaded again keeps its earlier findings.
  scenes_[sceneName_];
}

void LayoutAudit::OnFrameEnd() {
  if (++frame_ % kLookEvery != 0 || !Engine::Exists()) return;
  const Scene& scene = Engine::Current().scene();
  const std::vector<LayoutCheck::Control> controls = LayoutCheck::ReachableControls(scene);
  std::string layout;
  for (const auto& c : controls) layout += c.path + " " + Describe(c.rect) + "\n";
  const bool atRest = layout == lastLayout_;
  lastLayout_ = layout;
  if (!atRest || layout == checkedLayout_) return;
  checkedLayout_ = layout;
  SceneFindings& found = scenes_[sceneName_];
  ++found.screensChecked;
  for (const auto& f : LayoutCheck::Check(controls, Canvas::ScreenSize())) {
    std::string line = fmt::format("{}: {}", LayoutCheck::ProblemName(f.problem), f.element);
    if (!f.other.empty()) line += " and " + f.other;
    // The key leaves out the rectangle, so a problem that turns up again at another position is
    // listed once per scene.
    if (!found.seen.insert(line).second) continue;
    found.problems.push_back(line + " (" + Describe(f.rect) + ")");
  }
}

void LayoutAudit::WriteReport() const {
  const Vec2 screen = Canvas::ScreenSize();
  nlohmann::json scenes = nlohmann::json::object();
  int problems = 0;
  for (const std::string& name : sceneOrder_) {
    const SceneFindings& f = scenes_.at(name);
    scenes[name] = {{"screensChecked", f.screensChecked}, {"problems", f.problems}};
    problems += static_cast<int>(f.problems.size());
  }
  RunReport::Set("layout", {{"screen", fmt::format("{:.0f}x{:.0f}", screen.x, screen.y)},
                            {"minTargetPixels", LayoutCheck::kMinTargetFraction * screen.y},
                            {"problems", problems},
                            {"scenes", scenes}});
}
