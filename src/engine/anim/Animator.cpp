/*
 * Plays a state machine on a scene object: it advances each layer's state, takes transitions,
 * blends the sampled curves and writes the results to the object and its children. Rebind flattens
 * the curves of all clips into one list of bindings, one for each path and property, and sampling
 * and blending work on arrays indexed by that list. Advance moves time and queues clip events,
 * Apply writes the values, and FireEvents then calls the methods, so handlers see the new pose.
 * Public calls go through EnsureReady where they need bound data, so a changed controller is
 * picked up on next use.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

// Clip events call methods by registered name, so an event can name one of these, such as
// SetTrigger with the trigger's name as its argument.
ENGINE_REGISTER(Animator) {
  r.Field("controller", &Animator::controller);
  r.Field("speed", &Animator::speed);
  r.Field("realTime", &Animator::realTime);
  r.Method("SetTrigger", &Animator::SetTrigger);
  r.Method("ResetTrigger", &Animator::ResetTrigger);
  r.Method("Rebind", &Animator::Rebind);
}

namespace {
const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  return "?";
}
}  // namespace

// ---------------------------------------------------------------------------
// Set-up.

void Animator::EnsureReady() {
  // Compares the controller now set with the one bound, so assigning another one restarts the
  // animator with fresh parameters and states.
  if (!ready_ || boundController_ != controller.shared()) Rebind();
}

// Discards parameter values, playing positions and queued events, then starts each layer in its
// default state. Without a controller the lists stay empty, which the layer range checks elsewhere
// rely on.
void Animator::Rebind() {
  ready_ = true;
  boundController_ = controller.shared();
  parameters_.clear();
  bindings_.clear();
  curveBindings_.clear();
  layers_.clear();
  pendingEvents_.clear();
  if (!boundController_) return;
  const AnimationStateMachine& c = *boundController_;
  for (const auto& def : c.parameters) parameters_.push_back({def.type, def.defaultValue});

  // Indexed by layer, state and curve; the stored number is a position in `bindings_`.
  curveBindings_.resize(c.layers.size());
  for (size_t l = 0; l < c.layers.size(); ++l) {
    const AnimatorLayer& layer = c.layers[l];
    curveBindings_[l].resize(layer.states.size());
    for (size_t s = 0; s < layer.states.size(); ++s) {
      const auto& clip = layer.states[s].clip;
      if (!clip) continue;
      for (const AnimationCurve& curve : clip->curves) {
        // Curves with the same path and property share a binding, whichever clip or layer they
        // come from. If Idle and Hit both move "Barrel" along x, both store the same index, which
        // lets Apply blend them.
        std::string key = curve.path + "|" + curve.property;
        auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.key == key; });
        int index = static_cast<int>(it - bindings_.begin());
        if (it == bindings_.end()) {
          Binding b;
          b.key = key;
          // An unknown property still gets a binding, with null here, so each curve keeps its
          // index; Apply skips it when writing.
          b.property = AnimatedProperties::Find(curve.property);
          // Points into the clip, which `boundController_` keeps alive. Bindings must therefore be
          // cleared when that controller is let go.
          b.curve = &curve;
          if (!b.property) Warn("property|" + curve.property, "no animatable property \"" + curve.property + "\"");
          bindings_.push_back(std::move(b));
        }
        curveBindings_[l][s].push_back(index);
      }
    }
  }
  // Missing children are not reported yet, as they may still be created before OnStart looks
  // again.
  ResolveTargets(false);
  layers_.resize(c.layers.size());
  // Enter looks the state up through `boundController_` and may queue events at time 0, so the
  // controller and `layers_` must be set up first.
  for (size_t l = 0; l < c.layers.size(); ++l) Enter(static_cast<int>(l), layers_[l].current, c.layers[l].defaultState, 0);
}

void Animator::ResolveTargets(bool report) {
  if (!HasOwner()) return;
  for (Binding& b : bindings_) {
    // Targets already found are kept, so calling this again only retries the missing ones.
    if (b.target) continue;
    // Takes the text before the first bar: "Barrel|Transform.localPosition.x" gives "Barrel". An
    // empty path means the animated object itself.
    const std::string path = b.key.substr(0, b.key.find('|'));
    Transform* t = path.empty() ? &transform() : transform().Find(path);
    if (t) b.target = Ref<SceneObject>(&t->object());
    else if (report) Warn("path|" + path, "no child \"" + path + "\" to animate");
  }
}

void Animator::Warn(const std::string& key, const std::string& message) {
  // Each key is logged once for this animator, so a problem met in every frame doesn't flood the
  // log. Rebind doesn't clear the set.
  if (!warned_.insert(key).second) return;
  Log::Warning("Animator on \"{}\": {}", HasOwner() ? object().name : name, message);
}

void Animator::OnStart() {
  EnsureReady();
  ResolveTargets(true);  // children made by other components' creation steps are here now
  // Shows the default state's first pose at once, then fires the events queued on entry.
  Apply();
  FireEvents();
}

void Animator::OnFrame() { Advance(realTime ? Time::realFrameSeconds() : Time::frameSeconds()); }

void Animator::OnDestroyed() {
  // Bindings go before the controller because they point into its clips.
  bindings_.clear();
  pendingEvents_.clear();
  boundController_.reset();
}

// ---------------------------------------------------------------------------
// Parameters.

Animator::ParameterValue* Animator::FindParameter(const std::string& paramName, AnimatorParameterType type) {
  // Shared by the setters and getters. The result points into `parameters_`, so it must not be
  // kept past a Rebind. A missing controller, unknown name or wrong type gives null and one
  // warning; setters then do nothing and getters return zero or false.
  EnsureReady();
  if (!boundController_) {
    Warn("controller", "has no controller; parameter \"" + paramName + "\" is ignored");
    return nullptr;
  }
  int index = boundController_->FindParameter(paramName);
  if (index < 0) {
    Warn("param|" + paramName, "no parameter \"" + paramName + "\"");
    return nullptr;
  }
  ParameterValue& p = parameters_[index];
  // Types must match exactly: reading an Int with GetFloat is refused, not converted.
  if (p.type != type) {
    Warn("type|" + paramName, "parameter \"" + paramName + "\" is a " + TypeName(p.type) + ", not a " + TypeName(type));
    return nullptr;
  }
  return &p;
}

void Animator::SetFloat(const std::string& n, float value) {
  if (auto* p = FindParameter(n, AnimatorParameterType::Float)) p->value = value;
}
void Animator::SetInteger(const std::string& n, int value) {
  if (auto* p = FindParameter(n, AnimatorParameterType::Int)) p->value = value;
}
void Animator::SetBool(const std::string& n, bool value) {
  if (auto* p = FindParameter(n, AnimatorParameterType::Bool)) p->value = value ? 1 : 0;
}
// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it.
void Animator::SetTrigger(const std::string& n) {
  if (auto* p = FindParameter(n, AnimatorParameterType::Trigger)) p->value = 1;
}
void Animator::ResetTrigger(const std::string& n) {
  if (auto* p = FindParameter(n, AnimatorParameterType::Trigger)) p->value = 0;
}
float Animator::GetFloat(const std::string& n) {
  auto* p = FindParameter(n, AnimatorParameterType::Float);
  return p ? static_cast<float>(p->value) : 0.0f;
}
int Animator::GetInteger(const std::string& n) {
  auto* p = FindParameter(n, AnimatorParameterType::Int);
  return p ? static_cast<int>(p->value) : 0;
}
bool Animator::GetBool(const std::string& n) {
  auto* p = FindParameter(n, AnimatorParameterType::Bool);
  return p && p->value != 0;
}
// Reading a trigger does not use it up.
bool Animator::GetTrigger(const std::string& n) {
  auto* p = FindParameter(n, AnimatorParameterType::Trigger);
  return p && p->value != 0;
}
// Asks the controller directly, without binding or warning, so it can be const and used as a
// probe.
bool Animator::HasParameter(const std::string& n) const {
  const AnimationStateMachine* c = controller.get();
  return c && c->FindParameter(n) >= 0;
}

// ---------------------------------------------------------------------------
// State queries.

int Animator::layerCount() const { return controller.get() ? static_cast<int>(controller->layers.size()) : 0; }

// Null for a layer or state out of range, so callers can test the result instead of checking
// indices first.
const AnimatorState* Animator::StateOf(int layer, const Playback& p) const {
  if (!boundController_ || layer < 0 || layer >= static_cast<int>(boundController_->layers.size())) return nullptr;
  const auto& states = boundController_->layers[layer].states;
  return p.state >= 0 && p.state < static_cast<int>(states.size()) ? &states[p.state] : nullptr;
}

std::string Animator::GetCurrentStateName(int layer) {
  EnsureReady();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const AnimatorState* s = StateOf(layer, layers_[layer].current);
  return s ? s->name : std::string();
}

bool Animator::IsInState(const std::string& stateName, int layer) { return GetCurrentStateName(layer) == stateName; }

float Animator::GetNormalizedTime(int layer) {
  EnsureReady();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  const AnimatorState* s = StateOf(layer, layers_[layer].current);
  // Not wrapped for loops: 2.5 seconds into a one-second clip gives 2.5, so the whole part counts
  // finished passes.
  return s ? static_cast<float>(layers_[layer].current.time / s->length()) : 0.0f;
}

bool Animator::IsInTransition(int layer) {
  EnsureReady();
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].transitioning;
}

std::string Animator::GetNextStateName(int layer) {
  if (!IsInTransition(layer)) return {};
  const AnimatorState* s = StateOf(layer, layers_[layer].next);
  return s ? s->name : std::string();
}

// ---------------------------------------------------------------------------
// Playing.

float Animator::StateSpeed(const AnimatorState& s) {
  // A state speed of 2 with a parameter value of 0.5 plays at normal speed.
  float multiplier = s.speedParameter.empty() ? 1.0f : GetFloat(s.speedParameter);
  return s.speed * multiplier;
}

void Animator::Enter(int layer, Playback& p, int state, double time) {
  p.state = state;
  p.time = time;
  const AnimatorState* s = StateOf(layer, p);
  // Starting part-way in skips the events at the clip's start.
  if (!s || !s->clip || time > 0) return;
  // Events at the clip's very start fire on entry.
  std::vector<const AnimationEvent*> due;
  // The range leaves out its lower end, so it must begin below 0 to include events at time 0.
  // AdvancePlayback goes on from 0 exclusive, so they don't fire twice.
  s->clip->CollectEvents(-1.0, 0.0, due);
  for (const AnimationEvent* e : due) pendingEvents_.push_back({e->function, e->argument});
}

void Animator::AdvancePlayback(int layer, Playback& p, float seconds) {
  const AnimatorState* s = StateOf(layer, p);
  if (!s) return;
  double before = p.time;
  p.time += static_cast<double>(seconds) * StateSpeed(*s);
  // Time that stands still or runs backwards fires no events.
  if (!s->clip || p.time <= before) return;
  std::vector<const AnimationEvent*> due;
  // The old time is excluded and the new one included: an event at 0.5 fires in the step from 0.4
  // to 0.5 and not again in the next. Events are queued, as a handler could change the layers
  // while they are being advanced.
  s->clip->CollectEvents(before, p.time, due);
  for (const AnimationEvent* e : due) pendingEvents_.push_back({e->function, e->argument});
}

// All conditions must hold. An empty list holds too, which is how transitions with only an exit
// time work.
bool Animator::ConditionsHold(const StateTransition& t) {
  for (const TransitionCondition& c : t.conditions) {
    int index = boundController_->FindParameter(c.parameter);
    if (index < 0) return false;
    double v = parameters_[index].value;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v != 0; break;
      case ConditionMode::IfNot: ok = v == 0; break;
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      // Both sides are rounded, so a threshold of 2.6 compares as 3.
      case ConditionMode::Equals: ok = std::lround(v) == std::lround(c.threshold); break;
      case ConditionMode::NotEqual: ok = std::lround(v) != std::lround(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called only once a transition is taken, so a trigger whose other conditions fail stays set for a
// later check.
void Animator::ConsumeTriggers(const StateTransition& t) {
  for (const TransitionCondition& c : t.conditions) {
    int index = boundController_->FindParameter(c.parameter);
    if (index >= 0 && parameters_[index].type == AnimatorParameterType::Trigger) parameters_[index].value = 0;
  }
}

// Takes at most one transition: any-state ones first, then the state's own, each in list order, so
// earlier entries win.
bool Animator::TryTransition(int layer) {
  const AnimatorLayer& def = boundController_->layers[layer];
  const Playback& cur = layers_[layer].current;
  const AnimatorState* state = StateOf(layer, cur);
  if (!state) return false;
  // Unwrapped like GetNormalizedTime, so an exit time stays passed once reached. At 1.5 seconds of
  // a two-second clip this is 0.75, which satisfies an exit time of 0.7.
  float normalized = static_cast<float>(cur.time / state->length());
  auto ready = [&](const StateTransition& t) {
    return (!t.hasExitTime || normalized >= t.exitTime) && ConditionsHold(t);
  };
  for (const StateTransition& t : def.anyStateTransitions) {
    // Without this, a bool that stays true would restart the target state at every check.
    if (t.to == cur.state && !t.canTransitionToSelf) continue;
    if (ready(t)) {
      StartTransition(layer, t);
      return true;
    }
  }
  for (const StateTransition& t : state->transitions)
    if (ready(t)) {
      StartTransition(layer, t);
      return true;
    }
  return false;
}

void Animator::StartTransition(int layer, const StateTransition& t) {
  // Done before the early return below, so cuts and cross-fades both use up their triggers.
  ConsumeTriggers(t);
  LayerRun& run = layers_[layer];
  // A cut replaces the current state at once. It also keeps zero durations away from the division
  // in Apply.
  if (t.duration <= 0) {
    run.transitioning = false;
    Enter(layer, run.current, t.to, 0);
    return;
  }
  // Values that the destination animates but the source does not fade in from here.
  run.startValues.assign(bindings_.size(), 0);
  run.startKnown.assign(bindings_.size(), 0);
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    // Reads the live value from the target; where that fails, the flag stays 0 and Apply doesn't
    // use the stored number.
    if (b.target && b.property && b.property->get) run.startKnown[i] = b.property->get(*b.target, run.startValues[i]);
  }
  run.transitioning = true;
  run.elapsed = 0;
  run.duration = t.duration;
  // The source stays in `current` and keeps playing while `next` starts from 0.
  Enter(layer, run.next, t.to, 0);
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  EnsureReady();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    Warn("layer|" + std::to_string(layer), "no layer " + std::to_string(layer));
    return;
  }
  // A valid layer index implies a bound controller, as `layers_` is empty without one.
  int state = boundController_->layers[layer].FindState(stateName);
  if (state < 0) {
    Warn("state|" + stateName, "no state \"" + stateName + "\"");
    return;
  }
  LayerRun& run = layers_[layer];
  // Drops a running cross-fade; the named state takes over with no blend.
  run.transitioning = false;
  // Turns the normalized time into seconds: 0.5 in a two-second clip starts at 1 second.
  Enter(layer, run.current, state, normalizedTime * boundController_->layers[layer].states[state].length());
  Apply();
  FireEvents();
}

void Animator::Advance(float seconds) {
  EnsureReady();
  if (!boundController_) return;
  // The animator's speed also scales cross-fades: at speed 2, a 0.2-second fade takes 0.1 seconds.
  float dt = seconds * speed;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    LayerRun& run = layers_[l];
    AdvancePlayback(l, run.current, dt);
    if (run.transitioning) {
      // Both states advance during a fade, so both can queue events.
      AdvancePlayback(l, run.next, dt);
      run.elapsed += dt;
      if (run.elapsed >= run.duration) {
        // The copy keeps the time reached during the fade, so the new state goes on without a
        // jump.
        run.current = run.next;
        run.transitioning = false;
      }
    }
    // A running fade cannot be interrupted by another transition, but one that ended just now
    // allows a check in the same step.
    if (!run.transitioning) TryTransition(l);
  }
  Apply();
  FireEvents();
}

// ---------------------------------------------------------------------------
// Sampling and writing.

void Animator::SampleState(int layer, const Playback& p, std::vector<float>& values,
                           std::vector<uint8_t>& known) const {
  const AnimatorState* s = StateOf(layer, p);
  if (!s || !s->clip) return;
  // Playing time only counts on; the clip wraps or holds it for sampling.
  float t = s->clip->ClipTime(p.time);
  // Rebind stored one index for each curve in clip order, so entry `c` belongs to curve `c`.
  // Values the clip doesn't animate keep their flag at 0.
  const auto& indices = curveBindings_[layer][p.state];
  for (size_t c = 0; c < indices.size(); ++c) {
    values[indices[c]] = s->clip->curves[c].Evaluate(t);
    known[indices[c]] = 1;
  }
}

// Samples each layer, blends its fade, lays the layers over each other in order and writes what
// changed. The flag arrays tell a value of 0 from a value nobody animates.
void Animator::Apply() {
  if (!boundController_) return;
  const size_t n = bindings_.size();
  final_.assign(n, 0);
  finalKnown_.assign(n, 0);
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    const LayerRun& run = layers_[l];
    a_.assign(n, 0);
    aKnown_.assign(n, 0);
    SampleState(l, run.current, a_, aKnown_);
    if (run.transitioning) {
      b_.assign(n, 0);
      bKnown_.assign(n, 0);
      SampleState(l, run.next, b_, bKnown_);
      float w = math::ClampUnit(run.elapsed / run.duration);
      for (size_t i = 0; i < n; ++i) {
        bool discrete = bindings_[i].property && bindings_[i].property->discrete;
        if (discrete) {
          // Flags and frame indices can't be mixed, so they switch halfway through the fade.
          if (bKnown_[i] && w >= 0.5f) a_[i] = b_[i], aKnown_[i] = 1;
        } else if (bKnown_[i]) {
          // Fades from the source state's value, else from the one recorded when the fade began,
          // else uses the destination's at once. From 0 to 10, 0.05 seconds into a 0.2-second fade
          // gives 2.5. Values only the source animates are left as they are.
          float from = aKnown_[i] ? a_[i] : (run.startKnown.size() > i && run.startKnown[i] ? run.startValues[i] : b_[i]);
          a_[i] = math::LerpUnclamped(from, b_[i], w);
          aKnown_[i] = 1;
        }
      }
    }
    float weight = l == 0 ? 1.0f : math::ClampUnit(boundController_->layers[l].weight);
    for (size_t i = 0; i < n; ++i) {
      // A layer that doesn't animate a value leaves the result of the layers below it.
      if (!aKnown_[i]) continue;
      bool discrete = bindings_[i].property && bindings_[i].property->discrete;
      // The first layer to supply a value sets it in full, whatever its weight, as there is
      // nothing to blend with. Later layers mix in: 10 below and 20 above at weight 0.25 give
      // 12.5. Discrete values are replaced from weight 0.5 up.
      if (!finalKnown_[i] || (discrete && weight >= 0.5f)) final_[i] = a_[i];
      else if (!discrete) final_[i] = math::LerpUnclamped(final_[i], a_[i], weight);
      finalKnown_[i] = 1;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    Binding& b = bindings_[i];
    if (!finalKnown_[i] || !b.property || !b.target) continue;
    float v = b.property->discrete ? std::round(final_[i]) : final_[i];
    // An unchanged value is not written again, so other code's change to the property lasts until
    // the animated value moves.
    if (b.written && v == b.lastWritten) continue;
    b.lastWritten = v;
    b.written = true;
    if (!b.property->set(*b.target, v, *b.curve) && !b.reported) {
      b.reported = true;
      Warn("target|" + b.key, "\"" + b.target->name + "\" lacks what \"" + b.curve->property + "\" animates");
    }
  }
}

void Animator::FireEvents() {
  if (pendingEvents_.empty() || !HasOwner() || !alive()) return;
  std::vector<PendingEvent> events;
  // Empties the queue before calling anything, since a handler may call Play, which queues and
  // fires events of its own.
  events.swap(pendingEvents_);
  for (const PendingEvent& e : events) {
    // A copy taken anew for each event: handlers may add or remove components during the loop, and
    // the shared pointers keep the listed ones in memory.
    std::vector<std::shared_ptr<Component>> receivers = object().components();
    bool received = false;
    // Each component with the method gets the call, not just the first. Whether it is alive is
    // tested just before its turn, as an earlier receiver may have destroyed it.
    for (const auto& c : receivers)
      if (c->alive() && HasMethod(*c, e.function)) {
        InvokeByName(*c, e.function, e.argument);
        received = true;
      }
    if (!received) Warn("event|" + e.function, "no component has a method \"" + e.function + "\" for an animation event");
  }
}

}  // namespace engine
