#pragma once
// A named object in a scene: tag, layer, active flag, a transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class SceneObject;
std::shared_ptr<SceneObject> CloneTree(const SceneObject& source);

class SceneObject final : public Object {
  ENGINE_TYPE(SceneObject, Object)

 public:
  SceneObject();
  // Makes an object outside any scene, with its transform.
  static std::shared_ptr<SceneObject> New(const std::string& name);

  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  bool activeSelf() const { return active_; }
  bool activeInTree() const;
  // Activating runs creation (first time) and enabling of the components that become
  // active; deactivating runs their disabling steps.
  void SetActive(bool active);
  bool HasTag(const std::string& t) const { return tag == t; }

  // Adds a component; on an active object in a scene its creation and enabling steps
  // run before this returns.
  template <class T>
  T* Add() {
    auto c = std::make_shared<T>();
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* Add(const TypeInfo& type);
  // Adds a component of `source`'s kind. A game kind takes every registered setting of
  // `source`, references shared; a kind the engine supplies keeps its defaults. The copy's
  // enabled flag then follows the source's through the enabling steps, never by writing the
  // flag. Null (with an error) for the transform or a kind that cannot be created.
  Component* AddComponentCopy(const Component& source);
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* Get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInTree()) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->object().template GetInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetInParents() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->object().template Get<T>()) return c;
    return nullptr;
  }
  Component* Get(const TypeInfo& type) const;

 private:
  friend class Scene;
  friend class Component;
  friend std::shared_ptr<SceneObject> CloneTree(const SceneObject& source);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInTree()) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_->children()) child->object().CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::shared_ptr<Component> c);
  void PropagateActivation(bool becameActive);

  std::vector<std::shared_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  bool active_ = true;
};

template <class T>
T* Component::Get() const {
  return owner_ ? owner_->Get<T>() : nullptr;
}
template <class T>
T* Component::GetInChildren(bool includeInactive) const {
  return owner_ ? owner_->GetInChildren<T>(includeInactive) : nullptr;
}

// Tags and layers: names shared by code and data. The engine knows only layer 0 "Default"
// and the tag "Untagged"; the program registers the rest at start.
namespace Tags {
void Register(const std::string& tag);
bool IsKnown(const std::string& tag);
}  // namespace Tags

namespace Layers {
int Find(const std::string& name);  // -1 when unknown
std::string Name(int layer);
void Register(int layer, const std::string& name);
int Mask(std::initializer_list<const char*> names);
}  // namespace Layers

}  // namespace engine
