/*
 * Keeps keyframes sorted by time without duplicates and interpolates between neighbours. Evaluate
 * depends on both: its binary search needs the order, and distinct times keep its divisor above
 * zero.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

void AnimationCurve::AddKey(float time, float value) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == time) it->value = value;
  else keys_.insert(it, Keyframe{time, value});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  // Past these two exits `time` lies strictly between the first and last key, so the search below
  // finds a key with another before it.
  if (time >= keys_.back().time) return keys_.back().value;
  // First key strictly after `time`; the one before it starts the segment.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float u = (time - a.time) / (b.time - a.time);
  switch (interpolation) {
    case CurveInterpolation::Step: return a.value;
    // Smoothstep: u = 0.25 becomes 0.0625 * 2.5 = 0.15625.
    case CurveInterpolation::Smooth: u = u * u * (3 - 2 * u); break;
    case CurveInterpolation::Linear: break;
  }
  return a.value + (b.value - a.value) * u;
}

}  // namespace engine
