/*
 * Works out what one virtual camera shows. UpdateCamera sizes the lens for a followed group, moves
 * the object toward its target, then copies transform and lens into state_. The size comes first
 * because the screen offset is measured in view heights. Noise is added to state_ alone, so the
 * shake never feeds back into the transform or the next frame's damping.
 */
#include "engine/rig/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/TargetGroup.h"

namespace engine {

ENGINE_REGISTER_NESTED_STRUCT(VirtualCamera, Lens) { r.Field("halfHeight", &VirtualCamera::Lens::halfHeight); }
ENGINE_REGISTER(VirtualCamera) {
  r.Field("priority", &VirtualCamera::priority);
  r.Field("follow", &VirtualCamera::follow);
  r.Field("damping", &VirtualCamera::damping);
  r.Field("screenOffset", &VirtualCamera::screenOffset);
  r.Field("lens", &VirtualCamera::lens);
  r.Field("frameGroup", &VirtualCamera::frameGroup);
  r.Field("framingPadding", &VirtualCamera::framingPadding);
  r.Field("minHalfHeight", &VirtualCamera::minHalfHeight);
  r.Field("maxHalfHeight", &VirtualCamera::maxHalfHeight);
  r.Field("sizeDamping", &VirtualCamera::sizeDamping);
}

namespace {
// Fraction of a gap closed in `dt` by a damper that closes 99 % of it in `time` seconds.
float DampFraction(float time, float dt) {
  // No elapsed time moves nothing, even with a damping time of 0 that would otherwise snap.
  if (time <= 0 || dt <= 0) return dt <= 0 ? 0.0f : 1.0f;
  // With time 1, a step of 0.5 s closes 90 %; two of them leave 1 %, the same as one step of 1 s,
  // so the frame rate does not matter.
  return 1.0f - std::exp(-4.60517f * dt / time);  // ln(100)
}

// A disabled or empty group counts as none, so callers fall back to the plain transform and lens.
const TargetGroup* GroupOf(const Ref<Transform>& t) {
  if (!t) return nullptr;
  const TargetGroup* g = t->object().Get<TargetGroup>();
  return g && g->enabled() && !g->IsEmpty() ? g : nullptr;
}
}  // namespace

CameraNoise* VirtualCamera::noise() const { return HasOwner() ? Get<CameraNoise>() : nullptr; }

float VirtualCamera::FramingSize(float aspect) const {
  const TargetGroup* group = frameGroup ? GroupOf(follow) : nullptr;
  if (!group) return lens.halfHeight;
  Bounds b = group->BoundingBox();
  float a = aspect > 1e-4f ? aspect : 1.0f;
  // Extents of 8 by 3 at aspect 2 need max(3, 4) = 4; a padding of 0.1 makes that 4 / 0.8 = 5.
  float needed = std::max(b.extents.y, b.extents.x / a);
  // The cap keeps the divisor below at 0.1 or more.
  float padding = math::Clamp(framingPadding, 0.0f, 0.45f);
  float lo = std::max(0.01f, minHalfHeight);
  // The upper bound is raised to the lower one, so the range is never inverted.
  return math::Clamp(needed / (1.0f - 2.0f * padding), lo, std::max(lo, maxHalfHeight));
}

void VirtualCamera::UpdateCamera(float frameSeconds, float aspect) {
  if (!HasOwner()) return;
  int frame = Time::frameNumber();
  // A second call in a frame would damp and advance the noise twice.
  if (frame == updatedFrame_) return;
  updatedFrame_ = frame;

  Transform& t = transform();
  if (follow) {
    const TargetGroup* group = GroupOf(follow);
    if (group && frameGroup) {
      float wanted = FramingSize(aspect);
      lens.halfHeight = placed_ ? math::LerpUnclamped(lens.halfHeight, wanted, DampFraction(sizeDamping, frameSeconds))
                                      : wanted;
    }
    Vec3 target = group ? group->Center() : follow->position();
    float h = 2 * lens.halfHeight;
    // With halfHeight 5 and aspect 2, an x offset of 0.25 is 0.25 * 10 * 2 = 5 units: the camera
    // stands that far left of the target.
    Vec2 offset{screenOffset.x * h * aspect, screenOffset.y * h};
    Vec3 here = t.position();
    Vec3 wanted{target.x - offset.x, target.y - offset.y, here.z};
    if (placed_) {
      wanted.x = math::LerpUnclamped(here.x, wanted.x, DampFraction(damping.x, frameSeconds));
      wanted.y = math::LerpUnclamped(here.y, wanted.y, DampFraction(damping.y, frameSeconds));
    }
    if (wanted.x != here.x || wanted.y != here.y) t.SetPosition(wanted);
  }
  // Set without a follow target too, so one assigned later is approached with damping.
  placed_ = true;

  state_.position = t.position();
  state_.rotationZ = t.rotation().ZDegrees();
  state_.halfHeight = lens.halfHeight;
  if (CameraNoise* n = noise(); n && n->enabled()) {
    n->Advance(frameSeconds);
    Vec2 shake = n->positionOffset();
    state_.position.x += shake.x;
    state_.position.y += shake.y;
    state_.rotationZ += n->rotationOffset();
  }
}

}  // namespace engine
