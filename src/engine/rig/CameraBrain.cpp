/*
 * Picks which virtual camera is live and drives the transform and Camera on its own object from
 * it, once per late frame. Each update refreshes target groups, then virtual cameras, then chooses
 * the live one by priority; a change of choice either cuts or starts a timed blend. The result is
 * kept in output_, which is written to the scene and also serves as the starting view when a blend
 * is interrupted.
 */
#include "engine/core/SceneObject.h"
#include "engine/rig/CameraBrain.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/rig/StateDrivenCamera.h"
#include "engine/rig/TargetGroup.h"

namespace engine {

ENGINE_REGISTER_NESTED_STRUCT(CameraBrain, Blend) {
  r.Field("style", &CameraBrain::Blend::style);
  r.Field("time", &CameraBrain::Blend::time);
}
ENGINE_REGISTER_NESTED_STRUCT(CameraBrain, CustomBlend) {
  r.Field("from", &CameraBrain::CustomBlend::from);
  r.Field("to", &CameraBrain::CustomBlend::to);
  r.Field("blend", &CameraBrain::CustomBlend::blend);
}
ENGINE_REGISTER(CameraBrain) {
  EnumNames::Register(typeid(CameraBrain::BlendStyle), {"Cut", "Linear", "EaseIn", "EaseOut", "EaseInOut"});
  r.Field("defaultBlend", &CameraBrain::defaultBlend);
  r.Field("customBlends", &CameraBrain::customBlends);
  r.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

namespace {
// Maps blend time to blend weight. At t = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and EaseInOut
// 0.15625; Cut is at the target from the start.
float Ease(CameraBrain::BlendStyle style, float t) {
  t = Mathf::Clamp01(t);
  switch (style) {
    case CameraBrain::BlendStyle::Cut: return 1;
    case CameraBrain::BlendStyle::Linear: return t;
    case CameraBrain::BlendStyle::EaseIn: return t * t;
    case CameraBrain::BlendStyle::EaseOut: return 1 - (1 - t) * (1 - t);
    case CameraBrain::BlendStyle::EaseInOut: return t * t * (3 - 2 * t);
  }
  return t;
}

std::string CameraName(const VirtualCamera* c) { return c && c->HasOwner() ? c->object().name : std::string(); }
}  // namespace

float CameraBrain::blendProgress() const {
  // No running blend counts as finished, and the time test also keeps the division below away from
  // zero.
  if (!blending_ || blend_.time <= 0) return 1;
  return Mathf::Clamp01(elapsed_ / blend_.time);
}

CameraBrain::Blend CameraBrain::BlendBetween(const VirtualCamera* from, const VirtualCamera* to) const {
  const std::string a = CameraName(from), b = CameraName(to);
  // The most specific match wins: both names, then one of them, then the default.
  const CustomBlend* best = nullptr;
  int bestScore = -1;
  for (const CustomBlend& c : customBlends) {
    bool fromOk = c.from == "*" || c.from == a, toOk = c.to == "*" || c.to == b;
    if (!fromOk || !toOk) continue;
    // A named "from" outweighs a named "to": both score 3, "from" alone 2, "to" alone 1, two
    // wildcards 0. The strict comparison below keeps the earlier entry on a tie.
    int score = (c.from != "*" ? 2 : 0) + (c.to != "*" ? 1 : 0);
    if (score > bestScore) best = &c, bestScore = score;
  }
  return best ? best->blend : defaultBlend;
}

VirtualCamera* CameraBrain::ChooseLive() const {
  Scene* scene = HasOwner() ? object().scene() : nullptr;
  if (!scene) return nullptr;
  std::vector<StateDrivenCamera*> choosers;
  for (StateDrivenCamera* s : scene->FindAll<StateDrivenCamera>())
    if (s->enabled()) choosers.push_back(s);
  VirtualCamera* best = nullptr;
  int bestPriority = 0;
  auto consider = [&](VirtualCamera* c, int priority) {
    if (!c) return;
    // Ties keep the camera that is live already, else the first found.
    if (!best || priority > bestPriority || (priority == bestPriority && c == live_.get() && best != live_.get()))
      best = c, bestPriority = priority;
  };
  // Choosers go first, so on equal priority they beat plain cameras unless one of those is already
  // live.
  for (StateDrivenCamera* s : choosers) consider(s->SelectedCamera(), s->priority);
  for (VirtualCamera* c : scene->FindAll<VirtualCamera>()) {
    if (!c->enabled()) continue;
    bool managed = false;
    // A camera managed by an enabled chooser competes only through it, at the chooser's priority.
    // When the chooser is disabled, its cameras compete for themselves.
    for (StateDrivenCamera* s : choosers) managed = managed || s->Manages(*c);
    if (!managed) consider(c, c->priority);
  }
  return best;
}

void CameraBrain::UpdateRig(float dt) {
  Scene* scene = HasOwner() ? object().scene() : nullptr;
  if (!scene) return;
  Camera* camera = GetComponent<Camera>();
  float aspect = camera ? camera->aspect()
                        : static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));

  // Groups move before the cameras update, so a camera that reads a group's position gets this
  // frame's value.
  for (TargetGroup* g : scene->FindAll<TargetGroup>())
    if (g->enabled()) g->UpdatePosition();
  // Cameras that are not live are updated too, so a newly chosen one has a current state and the
  // old one keeps moving during a blend.
  for (VirtualCamera* c : scene->FindAll<VirtualCamera>())
    if (c->enabled()) c->UpdateCamera(dt, aspect);

  VirtualCamera* next = ChooseLive();
  if (next != live_.get()) {
    Blend b = BlendBetween(live_.get(), next);
    // The first camera ever shown has no earlier view to blend from, so it cuts.
    if (hasOutput_ && next && b.style != BlendStyle::Cut && b.time > 0) {
      // Blending from a blend freezes the view as it is; otherwise the old camera keeps moving.
      fromIsFrozen_ = blending_ || !live_;
      // Stored even when the old camera keeps moving, since it stands in below if from_ no longer
      // resolves.
      fromFrozen_ = output_;
      from_ = fromIsFrozen_ ? Ref<VirtualCamera>() : live_;
      blend_ = b;
      // The first frame of a blend still shows the source view; dt is added from the next update
      // on.
      elapsed_ = 0;
      blending_ = true;
    } else {
      blending_ = false;
    }
    // This may become null. The last output then stays, and a later camera blends from that frozen
    // view.
    live_ = Ref<VirtualCamera>(next);
  } else if (blending_) {
    elapsed_ += dt;
    if (elapsed_ >= blend_.time) blending_ = false;
  }

  if (!live_) return;  // nothing to show: the camera stays where it is
  CameraState target = live_->state();
  if (blending_) {
    CameraState source = fromIsFrozen_ || !from_.get() ? fromFrozen_ : from_->state();
    output_ = CameraState::Lerp(source, target, Ease(blend_.style, elapsed_ / blend_.time));
  } else {
    output_ = target;
  }
  hasOutput_ = true;
  Write();
}

void CameraBrain::Write() {
  Transform& t = transform();
  // Position and rotation are written only when they differ, with the angle compared the short way
  // round so that 0 and 360 degrees count as equal.
  if (t.position() != output_.position) t.SetPosition(output_.position);
  if (std::fabs(Mathf::DeltaAngle(t.rotation().ZDegrees(), output_.rotationZ)) > 1e-4f)
    t.SetRotation(Quat::FromZDegrees(output_.rotationZ));
  if (Camera* camera = GetComponent<Camera>()) camera->orthographicSize = output_.orthographicSize;
}

// The chosen clock drives both the blends and the virtual cameras' own updates.
void CameraBrain::OnLateFrame() { UpdateRig(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace engine
