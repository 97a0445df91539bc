#include "app/ShowcaseTour.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "destruction/FractaController.h"
#include "engine/core/Log.h"
#include "engine/input/InputInjector.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectPlacement.h"
#include "scenery/ControllWheel.h"
#include "scenery/DemoSelection.h"

using namespace engine;

namespace {

// 0.95 to the power of 160 is about 0.0003, so some 0.03 % of the camera's way is left.
constexpr int kSettleFrames = 160;  // the camera eases 5 % a frame: after 160 frames it is there
constexpr int kStrokeFrames = 40;

using Path = std::function<Vec2(float t)>;  // a gesture in the sub-scene's frame, t in 0..1

// Screen point of a point given relative to the current sub-scene's centre.
Vec2 ScreenOf(Vec2 local) {
  DemoSelection* s = DemoSelection::instance.get();
  Camera* camera = Camera::Primary();
  if (!s || !camera || s->sceneID < 0 || s->sceneID >= int(s->scenes.size())) return {};
  const DemoScene& scene = s->scenes[size_t(s->sceneID)];
  Vec3 c = scene.center ? scene.center->position() : Vec3{};
  Vec3 p = camera->WorldToScreen({c.x + local.x, c.y + local.y, 0});
  return {p.x, p.y};
}

Button* FindButton(SceneObject* panel, const std::string& name) {
  if (!panel) return nullptr;
  for (Button* b : panel->GetAllInChildren<Button>())
    if (b->object().name == name) return b;
  return nullptr;
}

// Returns names instead of pointers because the presses happen in later steps, which look the
// button up again. The rfind from position 0 accepts a match at the very start only.
std::vector<std::string> ButtonsStartingWith(SceneObject* panel, const std::string& prefix) {
  std::vector<std::string> out;
  if (!panel) return out;
  for (Button* b : panel->GetAllInChildren<Button>(true))
    if (b->object().name.rfind(prefix, 0) == 0) out.push_back(b->object().name);
  return out;
}

FractaController* CurrentController() {
  DemoSelection* s = DemoSelection::instance.get();
  // Id 0 is the overview, which has no tools to use, so it counts as no controller.
  if (!s || s->sceneID <= 0 || s->sceneID >= int(s->scenes.size())) return nullptr;
  const DemoScene& scene = s->scenes[size_t(s->sceneID)];
  return scene.controller ? scene.controller->Get<FractaController>() : nullptr;
}

// The overview's panel (0), a sub-scene's control panel (id) or its information panel (-id).
SceneObject* PanelOf(int id) {
  DemoSelection* s = DemoSelection::instance.get();
  if (!s) return nullptr;
  if (id == 0) return s->UI.get();
  // For id 3 this gives the control panel of scenes[3], for -3 its information panel. An id past
  // the end gives null, which FindButton accepts.
  const int n = std::abs(id);
  if (n >= int(s->scenes.size())) return nullptr;
  return id > 0 ? s->scenes[size_t(n)].UI.get() : s->scenes[size_t(n)].information.get();
}

// A press on the button's centre, released the next frame, the way a finger taps it.
bool Tap(int id, const std::string& name, int frame) {
  if (frame == 0) {
    Button* b = FindButton(PanelOf(id), name);
    if (!b) {
      Log::Warning("ShowcaseTour: no button \"{}\" on panel {}", name, id);
      // A missing button ends the step instead of holding it, so the tour goes on without it.
      return true;
    }
    auto* r = b->Get<RectPlacement>();
    Vec2 at = r ? r->screenRect().center() : Vec2{};
    InputInjector::Press(kMousePointerId, at);
    return false;
  }
  if (frame == 1) InputInjector::Release(kMousePointerId);
  // Frame 0 presses, frame 1 releases, and the step ends on frame 3, leaving the button time to
  // react before the next step.
  return frame >= 3;
}

// A drag along `path` over `frames` frames, the button held throughout.
bool Drag(const Path& path, int frames, int frame) {
  // With 20 frames, the press is on frame 0, the moves on 1 to 20, the release on 21, and the step
  // ends on 23. The last move is at t = 1, so the stroke reaches its end before the button is let
  // go.
  if (frame == 0) InputInjector::Press(kMousePointerId, ScreenOf(path(0)));
  else if (frame <= frames) InputInjector::Move(kMousePointerId, ScreenOf(path(float(frame) / float(frames))));
  else if (frame == frames + 1) InputInjector::Release(kMousePointerId);
  return frame > frames + 2;
}

// Clicks, each a press and a release a frame later, a few frames apart.
bool Clicks(const std::vector<Vec2>& points, int frame) {
  // Each point takes six frames: move, press, release and three idle ones. Five points therefore
  // end the step on frame 30, and an empty list ends it at once. The mouse arrives a frame before
  // the press.
  const int each = 6;
  size_t k = size_t(frame / each);
  if (k >= points.size()) return true;
  int f = frame % each;
  if (f == 0) {
    InputInjector::MoveMouse(ScreenOf(points[k]));
  } else if (f == 1) {
    InputInjector::Press(kMousePointerId, ScreenOf(points[k]));
  } else if (f == 2) {
    InputInjector::Release(kMousePointerId);
  }
  return false;
}

// Runs from (-7, 2.6) to (7, -1.6), relative to the sub-scene's centre like the other paths.
Vec2 Diagonal(float t) { return {-7 + 14 * t, 2.6f - 4.2f * t}; }
Vec2 Vertical(float t) { return {-3.5f, 4 - 8 * t}; }
// One and a half sine periods, 1.2 up and down around y = -0.5.
Vec2 Wave(float t) { return {-7 + 14 * t, -0.5f + 1.2f * std::sin(t * 3 * kPi)}; }
// A full turn of radius 3.3 that begins and ends at (3.3, 0), so the outline closes.
Vec2 Circle(float t) { return {3.3f * std::cos(t * 2 * kPi), 3.3f * std::sin(t * 2 * kPi)}; }
// Four teeth on a line falling from (-6, 2) to (6, -2). At t = 0.125 the phase is 0.5, which lifts
// the point by 1.2 from y = 1.5 to 2.7.
Vec2 Zigzag(float t) {
  float phase = std::fmod(t * 4, 1.0f);
  return {-6 + 12 * t, 2 - 4 * t + (phase < 0.5f ? phase : 1 - phase) * 2.4f};
}
const std::vector<Vec2> kPunches{{-4.5f, 0.5f}, {0, 0}, {3.5f, -0.5f}, {-2, -2.5f}, {5, 1.5f}};
const std::vector<Vec2> kStamps{{-5, 1}, {-3.8f, -1}, {3, 0.5f}, {4.5f, -1.2f}, {-4.5f, -0.2f}};

}  // namespace

ShowcaseTour::ShowcaseTour(std::filesystem::path shotBase) : shotBase_(std::move(shotBase)) {}

void ShowcaseTour::OnFrameEnd() {
  if (finished_) return;
  DemoSelection* selection = DemoSelection::instance.get();
  // The selection must be alive and part of the current scene; until then the tour waits without
  // planning anything.
  if (!selection || !DemoSelection::instance || selection->object().scene() != &Engine::Current().scene()) return;
  if (!planned_) {
    Plan(*selection);
    planned_ = true;
  }
  if (current_ >= steps_.size()) {
    finished_ = true;
    return;
  }
  const bool done = steps_[current_](frameInStep_++);
  // Steps planned by this one run right after it, in the order they were planned.
  if (!inserts_.empty()) {
    // Done after the step has returned: growing steps_ while one of its functions runs could
    // destroy that function's captures. Inserting right behind the current step puts a tool's
    // gesture before the next tool's tap. A step that plans others must return true in the same
    // call, or it would plan them again next frame.
    steps_.insert(steps_.begin() + long(current_) + 1, inserts_.begin(), inserts_.end());
    inserts_.clear();
  }
  if (done) {
    ++current_;
    frameInStep_ = 0;
  }
}

void ShowcaseTour::Plan(DemoSelection& selection) {
  steps_.push_back([](int frame) { return frame >= 30; });  // the first frames settle the scene
  Shot("00_Overview");
  // Starts at 1 because entry 0 is the overview. With five entries the sub-scene pictures are
  // numbered 01 to 04 and the closing overview gets 05.
  for (int id = 1; id < int(selection.scenes.size()); ++id) {
    const auto& scene = selection.scenes[size_t(id)];
    PlanSubScene(id, scene.center ? scene.center->object().name : fmt::format("Scene {}", id));
  }
  steps_.push_back([](int frame) { return frame >= kSettleFrames; });
  Shot(fmt::format("{:02}_Overview_after", selection.scenes.size()));
}

void ShowcaseTour::PlanSubScene(int id, const std::string& name) {
  // A name such as "Scene 2" becomes "Scene_2", giving the label "02_Scene_2_before".
  std::string label = name;
  for (char& c : label)
    if (c == ' ') c = '_';
  // The id is captured by value, since the step runs long after this method has returned.
  steps_.push_back([id](int frame) { return Tap(0, fmt::format("Scene {}", id), frame); });
  steps_.push_back([](int frame) { return frame >= kSettleFrames; });
  // Like a visitor who has read it: the information panel is closed before the tools are used.
  steps_.push_back([id](int frame) {
    DemoSelection* s = DemoSelection::instance.get();
    return Tap(-id, "Close", frame) || !s;
  });
  steps_.push_back([](int frame) { return frame >= 5; });
  Shot(fmt::format("{:02}_{}_before", id, label));
  // The tool and layer buttons are read when the sub-scene is open.
  steps_.push_back([this, id](int) {
    // PlanTool fills inserts_, so all tools are played before the wait and the picture that follow
    // in steps_.
    for (const std::string& button : ButtonsStartingWith(PanelOf(id), "Tool ")) PlanTool(id, button);
    return true;
  });
  steps_.push_back([](int frame) { return frame >= 150; });  // pieces fall, meteors land
  Shot(fmt::format("{:02}_{}", id, label));
  steps_.push_back([id](int frame) { return Tap(id, "Back", frame); });
  steps_.push_back([](int frame) { return frame >= kSettleFrames / 2; });
}

void ShowcaseTour::PlanTool(int id, const std::string& button) {
  // The tap is a step of its own, so the destruction type below is read after the tool button has
  // been pressed.
  inserts_.push_back([id, button](int frame) { return Tap(id, button, frame); });
  inserts_.push_back([this, id](int) {
    FractaController* controller = CurrentController();
    // Without a controller the tool gets no gesture and the tour continues.
    if (!controller) return true;
    std::vector<Step> gesture;
    const auto& center = DemoSelection::instance->scenes[size_t(id)].center;
    const bool wheel = center && center->GetInChildren<ControllWheel>();
    // Space goes down before the gesture and stays down through it; the matching KeyUp below
    // depends on the same wheel flag, so the key is not left held.
    if (wheel) gesture.push_back([](int) { InputInjector::KeyDown(KeyCode::Space); return true; });
    switch (controller->destructionType) {
      case FractaController::DestructionType::LinearCut:
        // Two separate strokes of 20 frames each, with the button released in between.
        gesture.push_back([](int f) { return Drag(Diagonal, kStrokeFrames / 2, f); });
        gesture.push_back([](int f) { return Drag(Vertical, kStrokeFrames / 2, f); });
        break;
      case FractaController::DestructionType::ComplexCut:
        gesture.push_back([](int f) { return Drag(Wave, kStrokeFrames, f); });
        break;
      case FractaController::DestructionType::Polygon:
        gesture.push_back([](int f) { return Clicks(kPunches, f); });
        break;
      case FractaController::DestructionType::Modifier:
        gesture.push_back([](int f) { return Clicks(kStamps, f); });
        break;
      case FractaController::DestructionType::PolygonBrush:
        if (!ButtonsStartingWith(PanelOf(id), "Layer ").empty()) {
          // Layer 2 alone, then layer 3 alone, then every layer: each stroke reaches other satellites.
          for (const char* layer : {"Layer 2", "Layer 3", "Layer All"}) {
            std::string name = layer;
            gesture.push_back([id, name](int f) { return Tap(id, name, f); });
            gesture.push_back([](int f) { return Drag(Circle, kStrokeFrames / 2, f); });
          }
        } else {
          gesture.push_back([](int f) { return Drag(Circle, kStrokeFrames, f); });
        }
        break;
      case FractaController::DestructionType::ComplexBrush:
        gesture.push_back([](int f) { return Drag(Zigzag, kStrokeFrames, f); });
        break;
    }
    if (wheel) gesture.push_back([](int f) {
      if (f < 60) return false;  // keep spinning a while after the cut
      InputInjector::KeyUp(KeyCode::Space);
      return true;
    });
    // A short pause so that one tool's effect can begin before the next tool is tapped.
    gesture.push_back([](int frame) { return frame >= 20; });
    inserts_.insert(inserts_.end(), gesture.begin(), gesture.end());
    return true;
  });
}

void ShowcaseTour::Shot(const std::string& label) {
  steps_.push_back([this, label](int) {
    auto* render = Engine::Current().GetModule<RenderModule>();
    if (!render) return true;
    std::filesystem::path file =
        shotBase_.parent_path() / fmt::format("{}_{}.png", shotBase_.stem().string(), label);
    // The pictures' folder (the data directory's "screenshots" on a first run) is made when
    // missing; a folder that cannot be made shows as failed screenshots.
    std::error_code ec;
    if (!shotBase_.parent_path().empty()) std::filesystem::create_directories(shotBase_.parent_path(), ec);
    render->CaptureFrame(file.string());
    ++shotsTaken_;
    return true;
  });
}
