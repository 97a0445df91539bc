/*
 * Turns the states of the scene's virtual cameras into one view and writes it to the rig's own
 * object. UpdateRig refreshes groups and cameras before it chooses the live one, then starts,
 * advances or ends a blend. output_ holds the last view: Write applies it, and a new blend can
 * start from it when the old camera cannot serve as the source.
 */
#include "engine/core/SceneObject.h"
#include "engine/rig/CameraRig.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/rig/StateDrivenCamera.h"
#include "engine/rig/TargetGroup.h"

namespace engine {

ENGINE_REGISTER_NESTED_STRUCT(CameraRig, Blend) {
  r.Field("style", &CameraRig::Blend::style);
  r.Field("time", &CameraRig::Blend::time);
}
ENGINE_REGISTER_NESTED_STRUCT(CameraRig, CustomBlend) {
  r.Field("from", &CameraRig::CustomBlend::from);
  r.Field("to", &CameraRig::CustomBlend::to);
  r.Field("blend", &CameraRig::CustomBlend::blend);
}
ENGINE_REGISTER(CameraRig) {
  EnumNames::Register(typeid(CameraRig::BlendStyle), {"Cut", "Linear", "EaseIn", "EaseOut", "EaseInOut"});
  r.Field("defaultBlend", &CameraRig::defaultBlend);
  r.Field("customBlends", &CameraRig::customBlends);
  r.Field("ignoreTimeScale", &CameraRig::ignoreTimeScale);
}

namespace {
// Maps linear progress to eased progress. At t = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and
// EaseInOut 0.15625; Cut is at its end from the start.
float Ease(CameraRig::BlendStyle style, float t) {
  t = math::ClampUnit(t);
  switch (style) {
    case CameraRig::BlendStyle::Cut: return 1;
    case CameraRig::BlendStyle::Linear: return t;
    case CameraRig::BlendStyle::EaseIn: return t * t;
    case CameraRig::BlendStyle::EaseOut: return 1 - (1 - t) * (1 - t);
    case CameraRig::BlendStyle::EaseInOut: return t * t * (3 - 2 * t);
  }
  return t;
}

// Empty for no camera, so that a blend from nothing still matches "*".
std::string CameraName(const VirtualCamera* c) { return c && c->HasOwner() ? c->object().name : std::string(); }
}  // namespace

// Linear in time, before easing; the check on the time also keeps the division from zero.
float CameraRig::blendProgress() const {
  if (!blending_ || blend_.time <= 0) return 1;
  return math::ClampUnit(elapsed_ / blend_.time);
}

CameraRig::Blend CameraRig::BlendBetween(const VirtualCamera* from, const VirtualCamera* to) const {
  const std::string a = CameraName(from), b = CameraName(to);
  // The most specific match wins: both names, then one of them, then the default.
  const CustomBlend* best = nullptr;
  // Starts below 0 so that a "*" to "*" entry, which scores 0, still beats the default.
  int bestScore = -1;
  for (const CustomBlend& c : customBlends) {
    bool fromOk = c.from == "*" || c.from == a, toOk = c.to == "*" || c.to == b;
    if (!fromOk || !toOk) continue;
    // A named source outweighs a named target: "A" to "*" scores 2, "*" to "B" 1, "A" to "B" 3.
    // Equal scores keep the earlier entry.
    int score = (c.from != "*" ? 2 : 0) + (c.to != "*" ? 1 : 0);
    if (score > bestScore) best = &c, bestScore = score;
  }
  return best ? best->blend : defaultBlend;
}

VirtualCamera* CameraRig::ChooseLive() const {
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
  // Choosers come first, so at equal priority their camera beats a free one, unless the free one
  // is live already.
  for (StateDrivenCamera* s : choosers) consider(s->SelectedCamera(), s->priority);
  for (VirtualCamera* c : scene->FindAll<VirtualCamera>()) {
    if (!c->enabled()) continue;
    bool managed = false;
    // A managed camera is left out even while its chooser selects another one or none; a disabled
    // chooser manages nothing here.
    for (StateDrivenCamera* s : choosers) managed = managed || s->Manages(*c);
    if (!managed) consider(c, c->priority);
  }
  return best;
}

void CameraRig::UpdateRig(float dt) {
  Scene* scene = HasOwner() ? object().scene() : nullptr;
  if (!scene) return;
  Camera* camera = Get<Camera>();
  float aspect = camera ? camera->aspect()
                        : static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));

  // Groups move before the cameras, so that a camera reading their transforms gets this frame's
  // place.
  for (TargetGroup* g : scene->FindAll<TargetGroup>())
    if (g->enabled()) g->UpdatePosition();
  // Every enabled camera is updated, not just the live one: the choice below may switch to any of
  // them, and a blend may still read the old one.
  for (VirtualCamera* c : scene->FindAll<VirtualCamera>())
    if (c->enabled()) c->UpdateCamera(dt, aspect);

  VirtualCamera* next = ChooseLive();
  if (next != live_.get()) {
    Blend b = BlendBetween(live_.get(), next);
    // The first view ever shown is cut to, as there is nothing yet to blend from.
    if (hasOutput_ && next && b.style != BlendStyle::Cut && b.time > 0) {
      // Blending from a blend freezes the view as it is; otherwise the old camera keeps moving.
      fromIsFrozen_ = blending_ || !live_;
      // Kept even when the old camera goes on moving: it stands in if that camera is destroyed
      // during the blend.
      fromFrozen_ = output_;
      from_ = fromIsFrozen_ ? Ref<VirtualCamera>() : live_;
      blend_ = b;
      // The frame of the switch adds no time, so the blend begins exactly at its source view.
      elapsed_ = 0;
      blending_ = true;
    } else {
      blending_ = false;
    }
    // Set only now, because the blend lookup and from_ above need the previous camera.
    live_ = Ref<VirtualCamera>(next);
  } else if (blending_) {
    elapsed_ += dt;
    // The frame that reaches the end shows the target itself, not an eased value near it.
    if (elapsed_ >= blend_.time) blending_ = false;
  }

  // output_ survives this, so a camera that appears later can blend from the view left standing.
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

// Skips writes that change nothing. Rolls are compared by their shortest difference, so 360 and 0
// degrees count as equal.
void CameraRig::Write() {
  Transform& t = transform();
  if (t.position() != output_.position) t.SetPosition(output_.position);
  if (std::fabs(math::DeltaAngle(t.rotation().ZDegrees(), output_.rotationZ)) > 1e-4f)
    t.SetRotation(Quat::FromZDegrees(output_.rotationZ));
  if (Camera* camera = Get<Camera>()) camera->halfHeight = output_.halfHeight;
}

void CameraRig::OnLateFrame() { UpdateRig(ignoreTimeScale ? Time::realFrameSeconds() : Time::frameSeconds()); }

}  // namespace engine
