#pragma once
// A state machine asset: parameters, and layers of states that each play a clip, with
// transitions between them on parameter conditions, exit times and cross-fades.
//
// JSON (assets/anim/*.json):
//   {"parameters": [{"name": "Speed", "type": "Float", "default": 1},
//                   {"name": "Damage", "type": "Trigger"}],     (Float, Int, Bool, Trigger)
//    "clips": {"Idle": {clip}, ...},                            (see AnimationClip.h)
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": "Idle" | "anim/clips/x.json",
//                            "speed": 1, "speedParameter": "Speed"}],
//                "transitions": [{"from": "Idle" | "AnyState", "to": "Hit",
//                                 "conditions": [{"parameter": "Damage", "mode": "If"},
//                                                {"parameter": "Speed", "mode": "Greater", "threshold": 0.1}],
//                                 "hasExitTime": false, "exitTime": 1, "duration": 0.1,
//                                 "canTransitionToSelf": false}]}]}
// Condition modes: If, IfNot (bools and triggers), Greater, Less (floats and ints),
// Equals, NotEqual (ints). Durations are seconds, exit times normalised (1 = the end of
// the clip's first pass).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/JsonFwd.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameterDef {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;  // bools and triggers: non-zero is set
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct StateTransition {
  int to = -1;  // state index in the layer
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;  // seconds of cross-fade
  bool canTransitionToSelf = false;  // transitions from any state only
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be empty: the state animates nothing
  float speed = 1;
  std::string speedParameter;  // a float parameter multiplying the speed; empty: none
  std::vector<StateTransition> transitions;
  // Seconds of one pass (a clipless state counts as one second).
  float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;  // later layers override earlier ones by this much; the first is always 1
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<StateTransition> anyStateTransitions;  // checked before the current state's
  int FindState(const std::string& stateName) const;
};

class AnimationStateMachine : public Object {
  ENGINE_TYPE(AnimationStateMachine, Object)

 public:
  std::vector<AnimatorParameterDef> parameters;
  std::vector<AnimatorLayer> layers;

  // Reads a controller; problems are logged naming `file`, and what is sound still loads.
  static std::shared_ptr<AnimationStateMachine> FromJson(const Json& json, const std::string& file);
  // Loads assets/<path> (the asset loader for controllers).
  static std::shared_ptr<AnimationStateMachine> LoadFile(const std::string& path);

  int FindParameter(const std::string& parameterName) const;  // -1 when absent
};

// Lets the asset cache load state machines and clips (the anim part's registration does it).
void RegisterAnimationLoaders();

}  // namespace engine
