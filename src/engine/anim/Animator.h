#pragma once
// Plays an AnimationStateMachine on its object: holds the parameter values, runs each
// layer's state machine in the frame step, samples the clips (cross-fading during
// transitions) into the animated properties and calls the clips' events by name on
// the components of its object.
//
// Each frame the current state's transitions (any-state ones first) are checked after
// time has advanced; the first whose conditions hold (and whose exit time has come)
// starts, consuming the triggers it tested. A cross-fade in progress is not interrupted:
// what is set meanwhile is seen when it ends. A property is written only when its
// animated value changes, so code may move an object that a state holds still. Events
// fire once per pass of a clip, after the frame's values are written; during a
// cross-fade both states fire theirs.
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatedProperties.h"
#include "engine/anim/AnimationStateMachine.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Behaviour {
  ENGINE_TYPE(Animator, Behaviour)

 public:
  Ref<AnimationStateMachine> controller;
  float speed = 1;            // multiplies every state's speed
  bool realTime = false;  // advance by real time (menus that play while the game is paused)

  // Parameters. Names the controller does not declare (or declares with another type)
  // are reported once each as warnings and otherwise ignored; getters then return 0/false.
  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name);
  int GetInteger(const std::string& name);
  bool GetBool(const std::string& name);
  bool GetTrigger(const std::string& name);  // true while set and not yet consumed
  bool HasParameter(const std::string& name) const;

  // State queries (layer 0 unless told). Empty names when there is no controller.
  int layerCount() const;
  std::string GetCurrentStateName(int layer = 0);
  bool IsInState(const std::string& stateName, int layer = 0);
  // Passes of the current state's clip so far: 0.5 is half-way through the first.
  float GetNormalizedTime(int layer = 0);
  bool IsInTransition(int layer = 0);
  std::string GetNextStateName(int layer = 0);  // the state being faded to; empty if none

  // Jumps to a state at once (no cross-fade), at a normalised time.
  void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
  // Advances by `seconds` (the frame step does this with the frame time).
  void Advance(float seconds);
  // Re-reads the controller: parameters to their defaults, layers to their default
  // states, animated objects found again by path.
  void Rebind();

  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  struct ParameterValue {
    AnimatorParameterType type;
    double value = 0;  // ints exactly; bools and triggers 0 or 1
  };
  struct Binding {
    std::string key;  // path + "|" + property
    Ref<SceneObject> target;
    const AnimatedProperty* property = nullptr;
    const AnimationCurve* curve = nullptr;  // the first curve bound here (its asset list)
    float lastWritten = 0;
    bool written = false;
    bool reported = false;
  };
  struct Playback {
    int state = -1;
    double time = 0;  // clip seconds since the state was entered (unwrapped)
  };
  struct LayerRun {
    Playback current;
    Playback next;
    bool transitioning = false;
    float elapsed = 0;
    float duration = 0;
    std::vector<float> startValues;  // property values when the transition began
    std::vector<uint8_t> startKnown;
  };
  struct PendingEvent {
    std::string function;
    MethodArg argument;
  };

  void EnsureReady();
  void ResolveTargets(bool report);
  ParameterValue* FindParameter(const std::string& name, AnimatorParameterType type);
  void Warn(const std::string& key, const std::string& message);
  const AnimatorState* StateOf(int layer, const Playback& p) const;
  float StateSpeed(const AnimatorState& s);
  void Enter(int layer, Playback& p, int state, double time);
  void AdvancePlayback(int layer, Playback& p, float seconds);
  bool ConditionsHold(const StateTransition& t);
  void ConsumeTriggers(const StateTransition& t);
  bool TryTransition(int layer);
  void StartTransition(int layer, const StateTransition& t);
  void SampleState(int layer, const Playback& p, std::vector<float>& values, std::vector<uint8_t>& known) const;
  void Apply();
  void FireEvents();

  std::shared_ptr<AnimationStateMachine> boundController_;
  bool ready_ = false;
  std::vector<ParameterValue> parameters_;
  std::vector<Binding> bindings_;
  // Binding index of every curve: [layer][state][curve].
  std::vector<std::vector<std::vector<int>>> curveBindings_;
  std::vector<LayerRun> layers_;
  std::vector<PendingEvent> pendingEvents_;
  std::set<std::string> warned_;
  // Scratch buffers reused every frame.
  std::vector<float> final_, a_, b_;
  std::vector<uint8_t> finalKnown_, aKnown_, bKnown_;
};

}  // namespace engine
