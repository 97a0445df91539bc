/*
 * Builds scene objects and decides when their components are created and enabled. An object from
 * New has no scene, so Attach only stores components until Scene::Adopt sets scene_ and runs their
 * steps; from then on Attach and PropagateActivation run them. The created_ and enableCalled_
 * flags, shared with Scene, are set before the matching step is called, so a step that re-enters
 * this code does not trigger itself again. Layer and tag names sit in static tables used by the
 * functions at the end.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

ENGINE_REGISTER(SceneObject) {
  r.Field("tag", &SceneObject::tag);
  r.Field("layer", &SceneObject::layer);
}

SceneObject::SceneObject() = default;

// The transform must be the first component: Scene takes the front of components_ as the transform
// to keep when it destroys an object.
std::shared_ptr<SceneObject> SceneObject::New(const std::string& name) {
  auto o = std::make_shared<SceneObject>();
  o->name = name;
  auto t = std::make_shared<Transform>();
  o->transform_ = t.get();
  t->owner_ = o;
  o->components_.push_back(std::move(t));
  return o;
}

bool SceneObject::activeInTree() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->object().active_) return false;
  return true;
}

// Compares the state of the whole parent chain, not just this flag. Under an inactive parent,
// switching a child on goes from false to false, so no step runs until the parent is activated.
void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  bool was = activeInTree();
  active_ = active;
  bool now = activeInTree();
  if (was != now && scene_ && alive()) PropagateActivation(now);
}

void SceneObject::PropagateActivation(bool becameActive) {
  for (size_t i = 0; i < components_.size(); ++i) {
    // This copy keeps the component alive through its own steps, and the index stays usable if a
    // step adds components.
    std::shared_ptr<Component> c = components_[i];
    if (!c->alive()) continue;
    if (becameActive) {
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
      }
      if (c->enabled_ && !c->enableCalled_ && c->alive() && activeInTree()) {
        c->enableCalled_ = true;
        c->OnEnable();
        if (scene_) scene_->QueueStart(*c);
      }
    } else if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
  // Children copy: steps above may reparent or create objects.
  std::vector<Transform*> kids = transform_->children();
  // A child whose own flag is off was inactive before and stays so, so its whole branch is
  // skipped.
  for (Transform* child : kids)
    if (child->object().active_ && child->object().alive()) child->object().PropagateActivation(becameActive);
}

void SceneObject::Attach(std::shared_ptr<Component> c) {
  Component& ref = *c;
  c->owner_ = std::static_pointer_cast<SceneObject>(shared_from_this());
  // Stored before any step runs, so OnCreate can already find this component and its siblings
  // through Get.
  components_.push_back(std::move(c));
  if (!scene_) return;
  scene_->OnComponentAdded(ref);
  // On an inactive object, creation is left to PropagateActivation, which tests created_ on the
  // first activation.
  if (!activeInTree()) return;
  ref.created_ = true;
  ref.OnCreate();
  if (ref.enabled_ && ref.alive() && !ref.enableCalled_ && activeInTree()) {
    ref.enableCalled_ = true;
    ref.OnEnable();
    scene_->QueueStart(ref);
  }
}

Component* SceneObject::Add(const TypeInfo& type) {
  if (!type.create || !type.IsA(Component::StaticType())) {
    Log::Error("cannot add a component of type {}", type.name);
    return nullptr;
  }
  auto obj = type.create();
  auto c = std::static_pointer_cast<Component>(obj);
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

Component* SceneObject::AddComponentCopy(const Component& source) {
  const TypeInfo& type = source.Type();
  if (type.IsA(Transform::StaticType()) || !type.create || !type.IsA(Component::StaticType())) {
    Log::Error("cannot copy a component of type {}", type.name);
    return nullptr;
  }
  auto c = std::static_pointer_cast<Component>(type.create());
  if (!type.suppliedByEngine) {
    // Settings go in before the creation step, as a scene load would set them; the enabled
    // flag stays the kind's default until the component is attached.
    const FieldInfo* enabledField = Behaviour::StaticType().FindField("enabled");
    for (auto [t, f] : type.AllFields())
      if (f != enabledField) f->copy(t->fromObject(const_cast<Component*>(&source)), t->fromObject(c.get()));
  }
  Component* raw = c.get();
  Attach(std::move(c));
  if (raw->alive()) raw->SetEnabledInternal(source.enabled());
  return raw;
}

Component* SceneObject::Get(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->Type().IsA(type)) return c.get();
  return nullptr;
}

// Turns an object into its first component that passes the test, or a component into its owning
// object. A component is not swapped for a sibling, and without a match the result is null.
std::shared_ptr<Object> AdaptReference(const std::shared_ptr<Object>& o, bool (*wanted)(Object*)) {
  if (auto* so = dynamic_cast<SceneObject*>(o.get())) {
    for (const auto& c : so->components())
      if (wanted(c.get())) return c;
  } else if (auto* c = dynamic_cast<Component*>(o.get()); c && c->HasOwner() && wanted(&c->object())) {
    return c->object().shared_from_this();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
namespace {
std::map<int, std::string>& LayerNames() {
  static std::map<int, std::string> names = {{0, "Default"}};
  return names;
}
}  // namespace

int Layers::Find(const std::string& name) {
  // The map is walked in rising order, so a name registered for two layers gives the lower number.
  for (auto& [i, n] : LayerNames())
    if (n == name) return i;
  return -1;
}
std::string Layers::Name(int layer) {
  auto it = LayerNames().find(layer);
  return it == LayerNames().end() ? std::string() : it->second;
}
void Layers::Register(int layer, const std::string& name) {
  // Mask gives each layer one bit of an int, which limits the numbers to 32.
  if (layer < 0 || layer > 31) {
    Log::Error("layer \"{}\": number {} is outside 0..31", name, layer);
    return;
  }
  LayerNames()[layer] = name;
}

namespace {
std::vector<std::string>& TagNames() {
  static std::vector<std::string> names = {"Untagged"};
  return names;
}
}  // namespace

void Tags::Register(const std::string& tag) {
  if (!IsKnown(tag)) TagNames().push_back(tag);
}
bool Tags::IsKnown(const std::string& tag) {
  return std::find(TagNames().begin(), TagNames().end(), tag) != TagNames().end();
}
// With "Default" at 0 and another name at 3, the mask is 1 | 8 = 9. Unknown names add no bit, so a
// list of only unknown names gives 0.
int Layers::Mask(std::initializer_list<const char*> names) {
  int m = 0;
  for (const char* n : names) {
    int l = Find(n);
    if (l >= 0) m |= 1 << l;
  }
  return m;
}

}  // namespace engine
