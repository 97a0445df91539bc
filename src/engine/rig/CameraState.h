#pragma once
// What a camera shows: where it stands, its roll and its orthographic size. Virtual
// cameras produce states and the camera rig blends them.
#include "engine/core/Math.h"

namespace engine {

struct CameraState {
  Vec3 position;
  float rotationZ = 0;  // degrees
  float halfHeight = 5;

  // `t` from 0 (a) to 1 (b); rolls take the shorter way round.
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    return {Vec3::Lerp(a.position, b.position, t), a.rotationZ + math::DeltaAngle(a.rotationZ, b.rotationZ) * t,
            a.halfHeight + (b.halfHeight - a.halfHeight) * t};
  }
};

}  // namespace engine
