/*
 * Reads, writes and runs method calls that are stored as data. The codec turns one data value into
 * the argument variant and back, holding objects as Ref<Object> so that they can be remapped or
 * cleared. Invoke picks a receiver from the target, component and method, then hands the variant
 * to InvokeByName. InvokeAll ignores the results, so a call that fails does not stop those after
 * it.
 */
#include "engine/ui/CallBinding.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

ENGINE_REGISTER_STRUCT(CallBinding) {
  r.Field("target", &CallBinding::target);
  r.Field("component", &CallBinding::component);
  r.Field("method", &CallBinding::method);
  r.Field("argument", &CallBinding::argument);
}

// Integers are tested before numbers, so 2 is kept as an int while 2.5 becomes a float. When a
// reference or asset cannot be found, or the form is unknown, an error is reported and `v` keeps
// the value it had.
void FieldCodec<CallArgument>::Read(const DataReader& d, CallArgument& v, LoadContext& c) {
  if (d.IsNull()) v.value = std::monostate{};
  else if (d.IsBool()) v.value = d.AsBool();
  else if (d.IsInteger()) v.value = static_cast<int>(d.AsInteger());
  else if (d.IsNumber()) v.value = static_cast<float>(d.AsNumber());
  else if (d.IsString()) v.value = d.AsString();
  else if (d.Member("ref").IsInteger()) {
    int64_t id = d.Member("ref").AsInteger();
    std::shared_ptr<Object> found = c.Resolve(id);
    if (!found) c.Error("dangling reference to id " + std::to_string(id));
    else v.value = Ref<Object>(found);
  } else if (d.Member("asset").IsString()) {
    std::string path = d.Member("asset").AsString();
    std::shared_ptr<Object> found = LoadAssetForField(path, nullptr, typeid(Object));
    if (!found) c.Error("cannot load asset \"" + path + "\"");
    else v.value = Ref<Object>(found);
  } else {
    c.Error("expected an argument: a bool, number, string, {\"ref\": id} or {\"asset\": path}");
  }
}

void FieldCodec<CallArgument>::Write(const CallArgument& v, DataWriter w) {
  std::visit(
      [&w](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        // The types are compared exactly, so a bool is never written as an integer.
        if constexpr (std::is_same_v<X, std::monostate>) w.Null();
        else if constexpr (std::is_same_v<X, Ref<Object>>) WriteReference(x.get(), w);
        else if constexpr (std::is_same_v<X, bool>) w.Bool(x);
        else if constexpr (std::is_same_v<X, int>) w.Integer(x);
        else if constexpr (std::is_same_v<X, float>) w.Number(x);
        else w.String(x);
      },
      v.value);
}

// Only a reference that holds an object is passed to `fn`; plain values and empty references stay
// as they are.
void FieldCodec<CallArgument>::Remap(CallArgument& v, const RemapFn& fn) {
  if (auto* r = std::get_if<Ref<Object>>(&v.value); r && r->get()) *r = Ref<Object>(fn(r->shared()));
}

void FieldCodec<CallArgument>::Clear(CallArgument& v) {
  if (std::holds_alternative<Ref<Object>>(v.value)) v.value = std::monostate{};
}

namespace {

// With a type name the first living component of exactly that type wins, and whether it has the
// method is not checked here. Without one, having the method is what decides.
Object* PickComponent(SceneObject& o, const std::string& type, const std::string& method) {
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    if (!type.empty() ? c->Type().name == type : HasMethod(*c, method)) return c.get();
  }
  return nullptr;
}

}  // namespace

bool CallBinding::Invoke(const std::string& owner) const {
  // An owner of Button "Play" makes messages start with: Button "Play": call.
  const std::string who = owner.empty() ? std::string("UI call") : owner + ": call";
  if (method.empty()) {
    Log::Error("{} without a method name", who);
    return false;
  }
  if (!target) {
    Log::Warning("{} \"{}\": its target is missing or destroyed", who, method);
    return false;
  }
  Object* receiver = target.get();
  if (auto* o = dynamic_cast<SceneObject*>(receiver)) {
    receiver = PickComponent(*o, component, method);
    if (!receiver) {
      // Reached only when no component took the call, so a component with its own SetActive method
      // goes first. An argument that is not a bool counts as false and hides the object.
      if (method == "SetActive" && component.empty()) {
        const bool* flag = std::get_if<bool>(&argument.value);
        o->SetActive(flag ? *flag : false);
        return true;
      }
      Log::Error("{} \"{}\": object \"{}\" has no {} with that method", who, method, o->name,
                 component.empty() ? std::string("component") : component);
      return false;
    }
  } else if (auto* c = dynamic_cast<Component*>(receiver); c && !component.empty() && c->Type().name != component) {
    // The target is a component of another type than the one named, so the named type is looked
    // for on the same object. A component without an owner has no neighbours to search.
    receiver = c->HasOwner() ? PickComponent(c->object(), component, method) : nullptr;
    if (!receiver) {
      Log::Error("{} \"{}\": no {} next to the target", who, method, component);
      return false;
    }
  }
  return InvokeByName(*receiver, method, argument.value);
}

void InvokeAll(const std::vector<CallBinding>& bindings, const std::string& owner) {
  // A copy: a call may change the list (a button rebinding itself).
  std::vector<CallBinding> calls = bindings;
  for (const CallBinding& b : calls) b.Invoke(owner);
}

}  // namespace engine
