/*
 * Control enters through the methods registered by name, which change sceneID and the visible
 * panels at once, and through OnFrame, which then eases the camera and backgrounds toward whatever
 * sceneID names. SetScene and ResetScene both end in Show; ResetCurrentScene first swaps the
 * content for a fresh copy of its template and then goes the same way. OnStart fills empty slots
 * from the content's children, since the camera moves only when both center and tracked are set.
 * sceneID may hold a number outside the list, so code that indexes scenes with it checks the range
 * first.
 */
#include "scenery/DemoSelection.h"

#include <algorithm>
#include <cmath>

#include "destruction/FractaController.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace engine;

Ref<DemoSelection> DemoSelection::instance;

// The names "SetTool" and "SetLayer" are also what MarkChoice compares with a button's
// call.method, so a rename here must be made in its callers too, or no button is marked.
ENGINE_REGISTER(DemoSelection) {
  r.Field("UI", &DemoSelection::UI);
  r.Field("sceneID", &DemoSelection::sceneID);
  r.Field("scenes", &DemoSelection::scenes);
  r.Method("SetScene", &DemoSelection::SetScene);
  r.Method("ResetScene", &DemoSelection::ResetScene);
  r.Method("ResetCurrentScene", &DemoSelection::ResetCurrentScene);
  r.Method("SetLayer", &DemoSelection::SetLayer);
  r.Method("SetTool", &DemoSelection::SetTool);
  r.Method("OpenInfo", &DemoSelection::OpenInfo);
  r.Method("DisableInfo", &DemoSelection::DisableInfo);
}

namespace {
void SetActive(const Ref<SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}
}  // namespace

namespace {
// The camera eases 5 % of the way a frame, which alone would never arrive: the view would
// keep creeping sideways for seconds, under the player's first cuts. Near the end it moves
// at least kLeastStep world units a frame and then stands exactly on its aim.
constexpr float kLeastStep = 0.03f;
constexpr float kTurnArrived = 0.99999f;  // |dot| of two rotations less than ~0.5 degree apart

Vec2 EaseToward(Vec2 from, Vec2 to) {
  const Vec2 d = to - from;
  const float left = d.Length();
  const float step = std::max(DemoSelection::kEase * left, kLeastStep);
  return left <= step ? to : from + d * (step / left);
}

float EaseToward(float from, float to) { return EaseToward(Vec2{from, 0}, Vec2{to, 0}).x; }

// The content's children "Pivot" and "Controller" fill the slots that name them.
void FindParts(DemoScene& s, bool replace) {
  // Without `replace` only empty slots are filled, so a reference already set is kept and
  // otherwise the first child of that name wins; with `replace` the last one wins.
  if (!s.center) return;
  for (Transform* child : s.center->children()) {
    const std::string& name = child->object().name;
    if (name == "Pivot" && (replace || !s.tracked)) s.tracked = Ref<Transform>(child);
    if (name == "Controller" && (replace || !s.controller)) s.controller = Ref<SceneObject>(&child->object());
  }
}
}  // namespace

void DemoSelection::OnStart() {
  instance = Ref<DemoSelection>(this);
  Physics::SetGravity({0, 0});
  // Content placed from a template in the scene file cannot be referenced by id.
  for (DemoScene& s : scenes) FindParts(s, false);
}

void DemoSelection::SetScene(int id) {
  // This must run before Show, which overwrites sceneID: the sub-scene being left is the one to
  // rebuild.
  if (id == 0 && sceneID > 0) ResetCurrentScene();
  Show(id, true);
}

// Information panels stay as they are, so rebuilding a sub-scene does not reopen a panel the
// player has closed.
void DemoSelection::ResetScene(int id) { Show(id, false); }

void DemoSelection::Show(int id, bool touchInformation) {
  sceneID = id;
  const int n = int(scenes.size());
  // All are hidden first and the current ones shown afterwards, so a panel that two sub-scenes
  // share ends up visible. An id outside the list leaves everything hidden.
  for (int i = 1; i < n; ++i) {
    SetActive(scenes[size_t(i)].controller, false);
    SetActive(scenes[size_t(i)].UI, false);
    if (touchInformation) SetActive(scenes[size_t(i)].information, false);
  }
  if (id > 0 && id < n) {
    DemoScene& s = scenes[size_t(id)];
    SetActive(s.controller, true);
    SetActive(s.UI, true);
    if (touchInformation) SetActive(s.information, true);
  }
  SetActive(UI, id == 0);
  // A panel shows what its sub-scene's controller is set to.
  if (FractaController* controller = CurrentController()) {
    MarkChoice("SetTool", static_cast<int>(controller->destructionType));
    MarkChoice("SetLayer", chosenLayer_);
  }
}

void DemoSelection::ResetCurrentScene() {
  if (sceneID < 0 || sceneID >= int(scenes.size())) return;
  DemoScene& s = scenes[size_t(sceneID)];
  if (!s.prefab || !s.center) {
    Log::Warning("DemoSelection: sub-scene {} has no template or content to rebuild", sceneID);
    ResetScene(sceneID);
    return;
  }
  Transform* parent = s.center->parent();
  // The copy takes its place and parent from the old content, so it is spawned before that content
  // is destroyed. Its rotation starts at identity, whatever the old content had turned to.
  SceneObject* copy = Spawn(*s.prefab, s.center->position(), Quat::Identity(), parent);
  Destroy(&s.center->object());
  s.center = Ref<Transform>(&copy->transform());
  // These pointed into the destroyed content. Clearing them leaves a slot empty when the copy has
  // no child of that name, instead of keeping the old reference.
  s.tracked = nullptr;
  s.controller = nullptr;
  FindParts(s, true);
  ResetScene(sceneID);
}

FractaController* DemoSelection::CurrentController() const {
  if (sceneID < 0 || sceneID >= int(scenes.size())) return nullptr;
  const DemoScene& s = scenes[size_t(sceneID)];
  return s.controller ? s.controller->Get<FractaController>() : nullptr;
}

void DemoSelection::SetLayer(int layerID) {
  if (FractaController* controller = CurrentController()) controller->SetLayerType(layerID);
  chosenLayer_ = layerID;
  MarkChoice("SetLayer", layerID);
}

void DemoSelection::SetTool(int tool) {
  if (FractaController* controller = CurrentController()) controller->SetDestructionType(tool);
  MarkChoice("SetTool", tool);
}

void DemoSelection::MarkChoice(const std::string& method, int value) {
  if (sceneID < 1 || sceneID >= int(scenes.size()) || !scenes[size_t(sceneID)].UI) return;
  for (Button* button : scenes[size_t(sceneID)].UI->GetAllInChildren<Button>(true)) {
    Image* picture = button->Get<Image>();
    if (!picture) continue;
    for (const CallBinding& call : button->onClick) {
      if (call.method != method) continue;
      const int* argument = std::get_if<int>(&call.argument.value);
      const bool chosen = argument && *argument == value;
      const auto paint = [&](Graphic* g, Color chosenColor) {
        // try_emplace stores a colour only at the first visit, before this method has painted the
        // graphic, so a button that was gold can return to its own colour later.
        const Color own = ownColors_.try_emplace(g, g->color).first->second;
        g->color = chosen ? chosenColor : own;
      };
      paint(picture, kChosenColor);
      if (Text* label = button->object().GetInChildren<Text>(true)) paint(label, kChosenLabelColor);
    }
  }
}

void DemoSelection::OpenInfo(int id) {
  if (id >= 1 && id < int(scenes.size())) SetActive(scenes[size_t(id)].information, true);
}

void DemoSelection::DisableInfo() {
  for (size_t i = 1; i < scenes.size(); ++i) SetActive(scenes[i].information, false);
}

void DemoSelection::OnFrame() {
  if (sceneID < 0 || sceneID >= int(scenes.size())) return;
  const DemoScene& current = scenes[size_t(sceneID)];
  // The information panel gives way to the objects it may cover: a press in the sub-scene
  // itself (not on a panel) closes it; Info opens it again.
  if (sceneID > 0 && current.information && current.information->activeSelf() && Input::MousePressed(0) &&
      !EventSystem::IsPointerOverAnyUI())
    current.information->SetActive(false);
  Camera* camera = Camera::Primary();
  if (camera && current.center && current.tracked) {
    Vec3 c = current.center->position();
    Vec3 t = current.tracked->position();
    // The pivot's direction from the centre decides both where the camera stands and how it is
    // turned. A pivot straight above the centre gives 90 degrees: the aim lies `distance` units
    // above the centre and the turn is 0.
    float rot = std::atan2(t.y - c.y, t.x - c.x);
    Vec2 aim{c.x + current.distance * std::cos(rot), c.y + current.distance * std::sin(rot)};
    camera->halfHeight = EaseToward(camera->halfHeight, current.cameraSize);
    Transform& ct = camera->transform();
    const Quat turn = Quat::FromZDegrees((rot - kPi / 2) * 57.29578f);
    // A quaternion and its negative are the same rotation, hence the absolute value. Close to the
    // target the turn is set exactly, as easing alone would never reach it.
    ct.SetRotation(std::abs(Quat::Dot(ct.rotation(), turn)) > kTurnArrived ? turn
                                                                         : Quat::Nlerp(ct.rotation(), turn, kEase));
    Vec3 p = ct.position();
    Vec2 at = EaseToward(Vec2{p.x, p.y}, aim);
    ct.SetPosition({at.x, at.y, -10});
  }
  for (int i = 1; i < int(scenes.size()); ++i) {
    DemoScene& s = scenes[size_t(i)];
    // After leaving a sub-scene its opacity runs 1, 0.95, 0.9025 and on toward 0; the entered one
    // climbs toward 1 at the same rate.
    s.backgroundAlpha = (1 - kEase) * s.backgroundAlpha + (i == sceneID ? kEase : 0);
    if (i != sceneID && s.background) s.background->color.a = s.backgroundAlpha;
  }
  // Written after the loop so that a background shared with another sub-scene shows the current
  // one's opacity. The overview's is set last and is always opaque.
  if (current.background) current.background->color.a = current.backgroundAlpha;
  if (!scenes.empty() && scenes[0].background) scenes[0].background->color.a = 1;
}
