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

void FieldCodec<CallArgument>::Read(const Json& j, CallArgument& v, LoadContext& c) {
  if (j.is_null()) v.value = std::monostate{};
  else if (j.is_boolean()) v.value = j.get<bool>();
  else if (j.is_number_integer()) v.value = j.get<int>();
  else if (float f = 0; j.is_number() && NumberAs(j, f)) v.value = f;
  else if (j.is_number()) c.Error("the number is out of range");
  else if (j.is_string()) v.value = j.get<std::string>();
  else if (j.is_object() && j.contains("ref") && j["ref"].is_number_integer()) {
    int64_t id = j["ref"].get<int64_t>();
    std::shared_ptr<Object> found = c.Resolve(id);
    if (!found) c.Error("dangling reference to id " + std::to_string(id));
    else v.value = Ref<Object>(found);
  } else if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
    std::string path = j["asset"].get<std::string>();
    std::shared_ptr<Object> found = LoadAssetForField(path, nullptr, typeid(Object));
    if (!found) c.Error("cannot load asset \"" + path + "\"");
    else v.value = Ref<Object>(found);
  } else {
    c.Error("expected an argument: a bool, number, string, {\"ref\": id} or {\"asset\": path}");
  }
}

Json FieldCodec<CallArgument>::Write(const CallArgument& v) {
  return std::visit(
      [](const auto& x) -> Json {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<X, Ref<Object>>) return x.get() ? Json(x->name) : Json();
        else return x;
      },
      v.value);
}

void FieldCodec<CallArgument>::Remap(CallArgument& v, const RemapFn& fn) {
  if (auto* r = std::get_if<Ref<Object>>(&v.value); r && r->get()) *r = Ref<Object>(fn(r->shared()));
}

void FieldCodec<CallArgument>::Clear(CallArgument& v) {
  if (std::holds_alternative<Ref<Object>>(v.value)) v.value = std::monostate{};
}

namespace {

Object* PickComponent(SceneObject& o, const std::string& type, const std::string& method) {
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    if (!type.empty() ? c->Type().name == type : HasMethod(*c, method)) return c.get();
  }
  return nullptr;
}

}  // namespace

bool CallBinding::Invoke(const std::string& owner) const {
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
