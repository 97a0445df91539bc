/*
 * Turns controller JSON into a state machine asset and lets the asset cache load controllers and
 * clips from files. ReadJsonAsset yields parsed JSON, and a ControllerReader then fills the asset
 * in place: parameters, then clips, then layers, because states and transitions are checked
 * against what was read before them. A faulty entry is logged and then left out or given a
 * fallback, so the rest still loads. Transitions keep their target as an index into the layer's
 * states, so that list must keep its order once transitions exist.
 */
#include "engine/anim/AnimationStateMachine.h"

#include <algorithm>
#include <map>

#include "engine/anim/JsonField.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace engine {

ENGINE_REGISTER(AnimationStateMachine) {}

namespace {

// Reserved as a transition source, so ReadLayer refuses a state of this name.
constexpr const char* kAnyState = "AnyState";

// Matches the exact, case-sensitive name; on failure `out` keeps its old value.
bool ParseParameterType(const std::string& s, AnimatorParameterType& out) {
  static const std::map<std::string, AnimatorParameterType> kNames = {
      {"Float", AnimatorParameterType::Float}, {"Int", AnimatorParameterType::Int},
      {"Bool", AnimatorParameterType::Bool}, {"Trigger", AnimatorParameterType::Trigger}};
  auto it = kNames.find(s);
  if (it == kNames.end()) return false;
  out = it->second;
  return true;
}

bool ParseMode(const std::string& s, ConditionMode& out) {
  static const std::map<std::string, ConditionMode> kNames = {
      {"If", ConditionMode::If},         {"IfNot", ConditionMode::IfNot},   {"Greater", ConditionMode::Greater},
      {"Less", ConditionMode::Less},     {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual}};
  auto it = kNames.find(s);
  if (it == kNames.end()) return false;
  out = it->second;
  return true;
}

// Whether a condition mode makes sense for a parameter type.
bool ModeFits(ConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case ConditionMode::If:
    // Triggers are held as zero or non-zero just like bools, so the same two tests serve both.
    case ConditionMode::IfNot: return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case ConditionMode::Greater:
    case ConditionMode::Less: return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case ConditionMode::Equals:
    // Equality is kept to ints because the animator rounds both sides before comparing, which
    // would blur floats.
    case ConditionMode::NotEqual: return type == AnimatorParameterType::Int;
  }
  return false;
}

// Holds the state of one read: the asset being filled, the file name for messages, and the clips
// found so far. Use one reader for each controller.
class ControllerReader {
 public:
  ControllerReader(AnimationStateMachine& c, std::string file) : c_(c), file_(std::move(file)) {}

  void Read(const Json& json) {
    if (!json.is_object()) {
      Error("a controller must be a JSON object");
      return;
    }
    // Parameters must come first: speed parameters and transition conditions are looked up in this
    // list while layers are read.
    for (const Json& p : List(json, "parameters")) ReadParameter(p);
    if (json.contains("clips")) {
      if (!json["clips"].is_object()) Error("\"clips\" must map names to clips");
      else
        for (auto it = json["clips"].begin(); it != json["clips"].end(); ++it)
          clips_[it.key()] = AnimationClip::FromJson(it.value(), file_, it.key());
    }
    // Clips are in `clips_` by now, so states can name them whatever the order of keys in the
    // file.
    for (const Json& l : List(json, "layers")) ReadLayer(l);
    if (c_.layers.empty()) Error("the controller has no layers");
  }

 private:
  void Error(const std::string& what) const { Log::Error("{}: {}", file_, what); }
  template <class T>
  T Field(const Json& j, const char* key, T fallback) const {
    return JsonField<T>(j, key, fallback, [this](const std::string& what) { Error(what); });
  }

  const Json& List(const Json& j, const char* key) {
    // Static so that the returned reference stays valid after the call. A missing key gives this
    // empty list silently, while a value of the wrong kind is logged first.
    static const Json kEmpty = Json::array();
    if (!j.contains(key)) return kEmpty;
    if (!j[key].is_array()) {
      Error(std::string("\"") + key + "\" must be a list");
      return kEmpty;
    }
    return j[key];
  }

  void ReadParameter(const Json& p) {
    AnimatorParameterDef def;
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
      Error("a parameter needs a \"name\"");
      return;
    }
    def.name = p["name"].get<std::string>();
    if (!ParseParameterType(Field(p, "type", std::string("Float")), def.type)) {
      Error("parameter \"" + def.name + "\": unknown type (Float, Int, Bool or Trigger)");
      return;
    }
    // The first declaration wins. Lookups go by name and return the first match, so a second one
    // could never be reached.
    if (c_.FindParameter(def.name) >= 0) {
      Error("parameter \"" + def.name + "\" is declared twice");
      return;
    }
    if (p.contains("default")) {
      const Json& d = p["default"];
      // Booleans become numbers, so true is stored as 1 and false as 0, whatever the parameter's
      // type.
      if (d.is_boolean()) def.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
      else if (!JsonNumber(d, def.defaultValue))
        Error("parameter \"" + def.name + "\": the default must be a number in range or a boolean");
    }
    c_.parameters.push_back(std::move(def));
  }

  // The controller's own clips win over files. Other names count as asset paths only if they end
  // in ".json" with something before it, hence the length test above 5. A null result leaves the
  // state without a clip, which is allowed.
  std::shared_ptr<AnimationClip> FindClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (name.size() > 5 && name.ends_with(".json")) return Assets::Load<AnimationClip>(name).shared();
    Error("no clip \"" + name + "\"");
    return nullptr;
  }

  void ReadLayer(const Json& l) {
    if (!l.is_object()) {
      Error("a layer must be an object");
      return;
    }
    AnimatorLayer layer;
    // Unnamed layers are numbered by the layers accepted so far, so the first is "Layer 0".
    layer.name = Field(l, "name", std::string("Layer ") + std::to_string(c_.layers.size()));
    // The first layer is the base the others blend onto, so a weight given for it is ignored.
    layer.weight = c_.layers.empty() ? 1.0f : Field(l, "weight", 1.0f);
    for (const Json& s : List(l, "states")) {
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
        Error("layer \"" + layer.name + "\": a state needs a \"name\"");
        continue;
      }
      AnimatorState state;
      state.name = s["name"].get<std::string>();
      if (layer.FindState(state.name) >= 0 || state.name == kAnyState) {
        Error("layer \"" + layer.name + "\": state name \"" + state.name + "\" is taken");
        continue;
      }
      if (s.contains("clip") && s["clip"].is_string()) state.clip = FindClip(s["clip"].get<std::string>());
      state.speed = Field(s, "speed", 1.0f);
      state.speedParameter = Field(s, "speedParameter", std::string());
      if (!state.speedParameter.empty()) {
        // The animator reads this parameter with GetFloat, which refuses other types. Clearing the
        // name makes the state play at its plain speed.
        int p = c_.FindParameter(state.speedParameter);
        if (p < 0 || c_.parameters[p].type != AnimatorParameterType::Float) {
          Error("state \"" + state.name + "\": speed parameter \"" + state.speedParameter + "\" is not a float parameter");
          state.speedParameter.clear();
        }
      }
      layer.states.push_back(std::move(state));
    }
    // A layer without states is dropped whole, since the default state index would point at
    // nothing.
    if (layer.states.empty()) {
      Error("layer \"" + layer.name + "\" has no states");
      return;
    }
    if (l.contains("defaultState")) {
      std::string d = Field(l, "defaultState", std::string());
      int index = layer.FindState(d);
      if (index < 0) Error("layer \"" + layer.name + "\": no default state \"" + d + "\"; the first state is used");
      // FindState gives -1 for an unknown name, which becomes 0, the first state.
      layer.defaultState = std::max(index, 0);
    }
    // Transitions are read after all the states, so they can point forward to a state listed
    // later.
    for (const Json& t : List(l, "transitions")) ReadTransition(layer, t);
    c_.layers.push_back(std::move(layer));
  }

  void ReadTransition(AnimatorLayer& layer, const Json& t) {
    if (!t.is_object()) {
      Error("layer \"" + layer.name + "\": a transition must be an object");
      return;
    }
    std::string from = Field(t, "from", std::string());
    std::string to = Field(t, "to", std::string());
    std::string label = "transition " + from + " -> " + to;
    StateTransition tr;
    tr.to = layer.FindState(to);
    int fromIndex = layer.FindState(from);
    // The target must be a real state; only the source may be the any-state name.
    if (tr.to < 0 || (fromIndex < 0 && from != kAnyState)) {
      Error(label + ": unknown state");
      return;
    }
    tr.hasExitTime = Field(t, "hasExitTime", false);
    tr.exitTime = Field(t, "exitTime", 1.0f);
    // A negative duration becomes 0, which the animator treats as an immediate cut.
    tr.duration = std::max(0.0f, Field(t, "duration", 0.0f));
    tr.canTransitionToSelf = Field(t, "canTransitionToSelf", false);
    for (const Json& c : List(t, "conditions")) {
      TransitionCondition cond;
      cond.parameter = c.is_object() ? Field(c, "parameter", std::string()) : std::string();
      int p = c_.FindParameter(cond.parameter);
      if (p < 0) {
        // The whole transition goes, not just this condition: with one condition fewer it would
        // fire more easily than the file asks.
        Error(label + ": no parameter \"" + cond.parameter + "\"; the transition is left out");
        return;
      }
      if (!ParseMode(Field(c, "mode", std::string("If")), cond.mode) || !ModeFits(cond.mode, c_.parameters[p].type)) {
        Error(label + ": condition mode does not suit parameter \"" + cond.parameter + "\"; the transition is left out");
        return;
      }
      cond.threshold = Field(c, "threshold", 0.0f);
      tr.conditions.push_back(std::move(cond));
    }
    // An empty condition list counts as true, so without an exit time such a transition would fire
    // at the first check.
    if (tr.conditions.empty() && !tr.hasExitTime) {
      Error(label + ": has neither conditions nor an exit time; the transition is left out");
      return;
    }
    // A negative source index can only mean the any-state name here, as other unknown sources were
    // turned away above.
    if (fromIndex < 0) layer.anyStateTransitions.push_back(std::move(tr));
    else layer.states[fromIndex].transitions.push_back(std::move(tr));
  }

  AnimationStateMachine& c_;
  std::string file_;
  // States that name the same clip share one object.
  std::map<std::string, std::shared_ptr<AnimationClip>> clips_;
};

// Reads and parses assets/<path>; false (with the error logged) when it cannot.
bool ReadJsonAsset(const std::string& path, Json& out) {
  std::string text;
  if (!ReadAssetFile(Assets::FullPath(path), FileKind::Animation, text)) return false;
  // The last argument turns off exceptions, so bad text comes back as a discarded value.
  out = Json::parse(text, nullptr, false);
  if (out.is_discarded()) {
    Log::Error("{}: not valid JSON", path);
    return false;
  }
  return true;
}

std::shared_ptr<Object> LoadClipFile(const std::string& path) {
  Json j;
  if (!ReadJsonAsset(path, j)) return nullptr;
  return AnimationClip::FromJson(j, path, Assets::NameOf(path));
}

}  // namespace

void RegisterAnimationLoaders() {
  // The lambda converts the typed pointer to the Object pointer that a loader returns;
  // LoadClipFile already returns that type.
  Assets::RegisterLoader(typeid(AnimationStateMachine),
                         [](const std::string& path) -> std::shared_ptr<Object> { return AnimationStateMachine::LoadFile(path); });
  Assets::RegisterLoader(typeid(AnimationClip), LoadClipFile);
}

int AnimatorLayer::FindState(const std::string& stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

// The animator also uses this index for its own parameter values, which it keeps in the same
// order.
int AnimationStateMachine::FindParameter(const std::string& parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// Does not return null: JSON of the wrong shape gives a controller with no layers and logged
// errors.
std::shared_ptr<AnimationStateMachine> AnimationStateMachine::FromJson(const Json& json, const std::string& file) {
  auto c = std::make_shared<AnimationStateMachine>();
  c->name = Assets::NameOf(file);
  ControllerReader(*c, file).Read(json);
  return c;
}

// Null only when the file cannot be read or parsed; problems in the content are left to FromJson.
std::shared_ptr<AnimationStateMachine> AnimationStateMachine::LoadFile(const std::string& path) {
  Json j;
  if (!ReadJsonAsset(path, j)) return nullptr;
  return FromJson(j, path);
}

}  // namespace engine
