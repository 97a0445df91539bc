#pragma once
// One animated value over time: keyframes (time, value) and how to pass between them.
#include <string>
#include <vector>

namespace engine {

enum class CurveInterpolation {
  Linear,  // straight line between neighbouring keys
  Step,    // holds each key's value until the next key
  Smooth,  // eases out of each key and into the next (flat at every key)
};

struct Keyframe {
  float time = 0;
  float value = 0;
};

class AnimationCurve {
 public:
  // What the curve drives: a child path below the animated object ("" is the object
  // itself, "Turret/Barrel" a grandchild) and a registered property name.
  std::string path;
  std::string property;
  CurveInterpolation interpolation = CurveInterpolation::Linear;
  // Asset paths for curves whose values are indices (sprite frames).
  std::vector<std::string> assets;

  // Adds a key, keeping keys sorted by time (a key at an existing time replaces it).
  void AddKey(float time, float value);
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  // Time of the last key (0 for an empty curve).
  float duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  // The value at `time`: the first key's value before it, the last key's after it.
  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
