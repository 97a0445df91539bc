#pragma once
// A call written in scene data: a target (a component, or an object), a method name and an
// optional argument, invoked by name through reflection. Buttons' click lists and event
// triggers hold lists of these.
//
//   {"target": {"ref": 12}, "method": "PlayerShoot"}
//   {"target": {"ref": 4}, "component": "LevelLoader", "method": "LoadLevel", "argument": 2}
//   {"target": {"ref": 7}, "method": "SetActive", "argument": false}
//
// On an object target the method goes to the component of type `component` when given,
// else to the first component that has the method; "SetActive" with a bool argument on an
// object without such a method shows or hides the object. The argument is a bool, a whole
// number, a real number, a string, {"ref": id} (an object or component of the file) or
// {"asset": path}. A target that is gone or lacks the method logs a message and is skipped.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

struct CallArgument {
  MethodArg value;
};

template <>
struct FieldCodec<CallArgument> {
  static constexpr const char* kName = "argument";
  static constexpr bool kRefs = true;
  static void Read(const DataReader& d, CallArgument& v, LoadContext& c);
  static void Write(const CallArgument& v, DataWriter w);
  static void Remap(CallArgument& v, const RemapFn& fn);
  static void Clear(CallArgument& v);
};

struct CallBinding {
  ENGINE_STRUCT(CallBinding)
  Ref<Object> target;
  std::string component;
  std::string method;
  CallArgument argument;

  // Calls the method; false (with a logged message naming `owner`) when it could not.
  bool Invoke(const std::string& owner = "") const;
};

// Calls every binding in order; `owner` names the caller in messages.
void InvokeAll(const std::vector<CallBinding>& bindings, const std::string& owner);

}  // namespace engine
