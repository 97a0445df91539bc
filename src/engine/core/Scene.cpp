/*
 * Drives components through creation, enabling, start, frame steps and destruction. Adopt
 * registers a tree and runs creation and enabling, which queues the start; RunStarts drains that
 * queue, and RunStep then visits started components whose enableCalled_ flag is set. Destroy only
 * queues weak references, and ProcessDestroyQueue does the removal. Steps may add or remove
 * components during a walk, so the component lists are walked by index and a removed component
 * leaves a null slot instead of shifting the rest.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyAllNow(); }

// The parent is linked before Adopt, so activeInTree already sees an inactive ancestor and the
// lifecycle steps wait until it is activated.
SceneObject* Scene::CreateObject(const std::string& name, Transform* parent) {
  auto o = SceneObject::New(name);
  if (parent) o->transform().SetParent(parent, false);
  Adopt(o);
  return o.get();
}

void Scene::Adopt(const std::shared_ptr<SceneObject>& root) {
  // Register the whole tree first, then run the lifecycle steps object by object.
  std::vector<SceneObject*> order;
  std::vector<SceneObject*> stack{root.get()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    const auto& kids = o->transform().children();
    // Pushed in reverse so the stack pops children in order: with children A and B, B goes in
    // before A, giving root, A, A's descendants, then B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
  }
  for (SceneObject* o : order) {
    o->scene_ = this;
    objects_.push_back(std::static_pointer_cast<SceneObject>(o->shared_from_this()));
    for (auto& c : o->components_) OnComponentAdded(*c);
  }
  for (SceneObject* o : order) {
    if (!o->alive() || !o->activeInTree()) continue;
    // The size is read again on each pass because a step may add components. Attach has already
    // created and enabled those, and the flags tested below keep their steps from running twice.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      std::shared_ptr<Component> c = o->components_[i];
      if (!c->alive()) continue;
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
      }
      if (c->enabled_ && !c->enableCalled_ && c->alive() && o->activeInTree()) {
        c->enableCalled_ = true;
        c->OnEnable();
        QueueStart(*c);
      }
    }
  }
}

SceneObject* Scene::Find(const std::string& name) const {
  for (const auto& o : objects_)
    if (o->alive() && o->name == name && o->activeInTree()) return o.get();
  return nullptr;
}

SceneObject* Scene::FindTagged(const std::string& tag) const {
  for (const auto& o : objects_)
    if (o->alive() && o->tag == tag && o->activeInTree()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (o->alive() && o->tag == tag && o->activeInTree()) out.push_back(o.get());
  return out;
}

void Scene::OnComponentAdded(Component& c) { components_.push_back(&c); }

// The startQueued_ flag prevents a second entry when a component is disabled and enabled again
// before RunStarts gets to it.
void Scene::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

void Scene::RunStarts() {
  // Components queued by these start steps start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;
    c->startQueued_ = false;
    // A component disabled while waiting is dropped unstarted; with startQueued_ already cleared,
    // its next enabling queues it again.
    if (c->started_ || !c->alive() || !c->enableCalled_) continue;
    c->started_ = true;
    c->OnStart();
  }
  startQueue_.clear();
}

template <class F>
void Scene::RunStep(F&& step) {
  // The count is fixed at entry, so components added by a step wait for the next call: with 5
  // slots at entry, one appended at index 5 is not visited.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->enableCalled_ && c->alive()) step(*c);
  }
}

void Scene::RunFixedSteps() { RunStep([](Component& c) { c.OnFixedStep(); }); }
void Scene::RunFrameSteps() { RunStep([](Component& c) { c.OnFrame(); }); }
void Scene::RunLateFrameSteps() { RunStep([](Component& c) { c.OnLateFrame(); }); }
void Scene::RunCameraRendered(Camera& camera) { RunStep([&](Component& c) { c.OnCameraRendered(camera); }); }
void Scene::ForEachActive(const std::function<void(Component&)>& fn) { RunStep(fn); }

void Scene::Destroy(Object* target, float delay) {
  if (!target || !target->alive()) return;
  // SceneObject keeps a raw pointer to its transform and uses it without a null check, so the
  // transform has to last as long as the object.
  if (dynamic_cast<Transform*>(target)) {
    Log::Error("a transform cannot be destroyed on its own; destroy its object");
    return;
  }
  std::weak_ptr<Object> weak = target->shared_from_this();
  if (delay > 0) {
    // The timer holds only a weak reference, so a target freed earlier is skipped. Otherwise it is
    // destroyed with no delay, which puts it in destroyQueue_.
    Scheduler::Current().After(delay, [this, weak] {
      if (auto o = weak.lock()) Destroy(o.get());
    });
    return;
  }
  destroyQueue_.push_back(weak);
}

void Scene::ProcessDestroyQueue() {
  // Destruction steps may destroy more objects; those go in the same pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    // A target may be queued twice, or go with its parent earlier in this pass; the alive test
    // turns the later entry into a no-op.
    if (auto o = destroyQueue_[i].lock())
      if (o->alive()) DestroyNow(o.get());
  }
  destroyQueue_.clear();
  if (compactPending_) {
    std::erase(components_, nullptr);
    std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& o) { return !o->alive(); });
    compactPending_ = false;
  }
}

void Scene::DestroyNow(Object* target) {
  if (auto* o = dynamic_cast<SceneObject*>(target)) {
    DestroyObjectTree(*o);
    return;
  }
  auto* c = dynamic_cast<Component*>(target);
  if (!c) return;
  // The scene's own lists hold raw component pointers, so the erase below could drop the last
  // reference while the component is still in use.
  std::shared_ptr<Component> keep = std::static_pointer_cast<Component>(c->shared_from_this());
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (c->created_) c->OnDestroyed();
  ReleaseComponent(*c);
  if (c->HasOwner()) std::erase(c->object().components_, keep);
  compactPending_ = true;
}

// Runs after the disable and destroy steps, so scheduler work those steps began for the component
// is cancelled too.
void Scene::ReleaseComponent(Component& c) {
  c.destroyed_ = true;
  Scheduler::Current().CancelAll(c);
  Scheduler::Current().StopAll(c);
  auto it = std::find(components_.begin(), components_.end(), &c);
  if (it != components_.end()) *it = nullptr;
  std::replace(startQueue_.begin(), startQueue_.end(), &c, static_cast<Component*>(nullptr));
  ClearReferences(c);
}

// The disable steps of the whole tree run before the first OnDestroyed, and links are cut only
// after both, so a step can still reach its siblings, parent and children. Clearing enableCalled_
// before OnDisable keeps a nested call from disabling the component again.
void Scene::DestroyObjectTree(SceneObject& root) {
  std::shared_ptr<SceneObject> keepRoot = std::static_pointer_cast<SceneObject>(root.shared_from_this());
  std::vector<std::shared_ptr<SceneObject>> tree;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->alive()) continue;
    tree.push_back(std::static_pointer_cast<SceneObject>(o->shared_from_this()));
    for (Transform* t : o->transform().children()) stack.push_back(&t->object());
  }
  for (auto& o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      auto c = o->components_[i];
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
    }
  for (auto& o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      auto c = o->components_[i];
      if (c->created_ && c->alive()) c->OnDestroyed();
    }
  // Really gone: drop what these objects hold so nothing outlives the scene.
  if (Transform* p = root.transform().parent()) std::erase(p->children_, &root.transform());
  root.transform().parent_ = nullptr;
  for (auto& o : tree) {
    o->destroyed_ = true;
    for (auto& c : o->components_) ReleaseComponent(*c);
    o->transform().children_.clear();
    if (o.get() != &root) o->transform().parent_ = nullptr;
    // Keep the transform so a destroyed object's position stays readable.
    std::shared_ptr<Component> t = o->components_.empty() ? nullptr : o->components_.front();
    o->components_.clear();
    if (t) {
      t->owner_.reset();  // the object keeps its transform; the transform lets go of it
      o->components_.push_back(t);
    }
  }
  compactPending_ = true;
}

// For trees that no scene has registered: there are no list slots to null, but objects and
// components still point at each other, so both sides are cut here.
void Scene::ReleaseDetachedTree(SceneObject& root) {
  std::vector<std::shared_ptr<SceneObject>> tree;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    tree.push_back(std::static_pointer_cast<SceneObject>(o->shared_from_this()));
    for (Transform* t : o->transform().children()) stack.push_back(&t->object());
  }
  for (auto& o : tree) {
    o->destroyed_ = true;
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      ClearReferences(*c);
    }
    o->transform().children_.clear();
    o->transform().parent_ = nullptr;
    std::shared_ptr<Component> t = o->components_.empty() ? nullptr : o->components_.front();
    o->components_.clear();
    if (t) {
      t->owner_.reset();
      o->components_.push_back(t);
    }
  }
}

// Bypasses destroyQueue_ but still runs the disable and destroy steps. Only parentless objects are
// gathered first, since each takes its children with it.
void Scene::DestroyAllNow() {
  std::vector<std::shared_ptr<SceneObject>> roots;
  for (auto& o : objects_)
    if (o->alive() && !o->transform().parent()) roots.push_back(o);
  for (auto& r : roots) DestroyObjectTree(*r);
  // Objects whose parent was outside the scene (rare) go too.
  for (auto& o : objects_)
    if (o->alive()) DestroyObjectTree(*o);
  destroyQueue_.clear();
  startQueue_.clear();
  components_.clear();
  objects_.clear();
  compactPending_ = false;
}

}  // namespace engine
