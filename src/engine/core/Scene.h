#pragma once
// The objects of the loaded scene and their lifecycle: creation, enabling, start, the
// per-frame steps, and destruction at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name = "Untitled", int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // A new active object in this scene (under `parent` when given).
  SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  // Takes an object tree made outside any scene and runs its lifecycle steps.
  void Adopt(const std::shared_ptr<SceneObject>& root);

  const std::vector<std::shared_ptr<SceneObject>>& objects() const { return objects_; }
  SceneObject* Find(const std::string& name) const;  // first active object so named
  SceneObject* FindTagged(const std::string& tag) const;
  std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (!o->alive() || (!includeInactive && !o->activeInTree())) continue;
      if (T* c = o->Get<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (!o->alive() || (!includeInactive && !o->activeInTree())) continue;
      for (T* c : o->GetAll<T>()) out.push_back(c);
    }
    return out;
  }

  // Marks an object (with its children) or a component for destruction at the end of
  // the frame, or after `delay` seconds of game time.
  void Destroy(Object* target, float delay = 0);
  void DestroyAllNow();  // scene unload: every object goes at once
  // Frees an object tree that never joined a scene (a template), without steps.
  static void ReleaseDetachedTree(SceneObject& root);

  // Frame steps, called by the engine's loop in its order.
  void RunStarts();
  void RunFixedSteps();
  void RunFrameSteps();
  void RunLateFrameSteps();
  void RunCameraRendered(Camera& camera);
  void ProcessDestroyQueue();
  // Visits every live, started, enabled component on an active object.
  void ForEachActive(const std::function<void(Component&)>& fn);

  // Bookkeeping used by SceneObject and Component.
  void OnComponentAdded(Component& c);
  void QueueStart(Component& c);

 private:
  void DestroyNow(Object* target);
  void DestroyObjectTree(SceneObject& o);
  void ReleaseComponent(Component& c);
  template <class F>
  void RunStep(F&& step);

  std::string name_;
  int buildIndex_;
  std::vector<std::shared_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;  // updated in order; null slots compacted later
  std::vector<Component*> startQueue_;
  std::vector<std::weak_ptr<Object>> destroyQueue_;
  bool compactPending_ = false;
};

}  // namespace engine
