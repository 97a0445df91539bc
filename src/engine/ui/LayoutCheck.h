#pragma once
// A check of a screen's user interface as a player meets it: every control a finger can
// reach (an element with a component that takes pointer events: buttons, joysticks, drag
// areas) must lie wholly on the screen, must not overlap another reachable control, and
// must be big enough to hit: its smaller side at least `kMinTargetFraction` of the screen
// height, which is 44 CSS px on a phone screen 390 CSS px high (844 x 390).
//
// A control wholly covered by a later-drawn element that takes the pointer and belongs to
// no control (a modal panel's backdrop) cannot be reached and is left out. Controls inside
// one another (a button on a drag area's child) count as one. Rectangles are screen pixels.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {

class RectPlacement;

namespace LayoutCheck {

inline constexpr float kMinTargetFraction = 0.113f;

enum class Problem { OffScreen, Overlap, TooSmall };
const char* ProblemName(Problem p);

struct Finding {
  Problem problem;
  std::string element;  // the control's path in the scene ("Menu/Menu Options/Play Button")
  std::string other;    // Overlap: the other control's path
  Rect rect;            // the control's rectangle on the screen
};

struct Control {
  std::string path;
  Rect rect;
  const Transform* transform = nullptr;
};

// The reachable controls of the scene's canvases, in drawing order.
std::vector<Control> ReachableControls(const Scene& scene);
// What is wrong with the controls on a screen of `screen` pixels.
std::vector<Finding> Check(const std::vector<Control>& controls, Vec2 screen);
// Both steps on the scene as it is laid out now.
std::vector<Finding> CheckScene(const Scene& scene, Vec2 screen);

// "Menu/Panel/Button": the object's names from the root down.
std::string PathOf(const Transform& t);

}  // namespace LayoutCheck
}  // namespace engine
