#pragma once
// A clip: curves that drive properties of an object and its children over time, a
// length, whether it loops, and events that call methods by name at given times.
//
// JSON (inside a controller's "clips", or a file of its own under assets/anim/):
//   {"length": 1, "loop": true,
//    "curves": [{"path": "Barrel", "property": "Transform.localPosition.x",
//                "interpolation": "Linear" | "Step" | "Smooth", "keys": [[0, 0], [0.5, -0.2]],
//                "assets": ["sprites/a.png"]   (frame curves only)}],
//    "events": [{"time": 0.5, "function": "Fire", "argument": 3}]}
// Without "length" the clip lasts until its last key or event.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Reflection.h"

namespace engine {

struct AnimationEvent {
  float time = 0;
  std::string function;  // a method registered on a component of the animated object
  MethodArg argument;    // none, bool, int, float or string
};

class AnimationClip : public Object {
  ENGINE_TYPE(AnimationClip, Object)

 public:
  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  // Reads a clip from JSON; problems are logged naming `file` and the clip, and the
  // rest of the clip loads.
  static std::shared_ptr<AnimationClip> FromJson(const Json& json, const std::string& file, const std::string& name);

  // Events whose time lies in (fromTime, toTime], times counted from the clip's start
  // without wrapping: a looping clip fires its events once in every pass.
  void CollectEvents(double fromTime, double toTime, std::vector<const AnimationEvent*>& out) const;
  // Clip time of an unwrapped playing time: wrapped for loops, held at the end otherwise.
  float ClipTime(double playingTime) const;
};

}  // namespace engine
