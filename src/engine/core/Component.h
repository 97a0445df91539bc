#pragma once
// Components live on scene objects; the frame loop calls their steps.
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Reflection.h"

namespace engine {

class SceneObject;
class Transform;
class Camera;
class Collider;
struct Collision;
class Sequence;

class Component : public Object {
  ENGINE_TYPE(Component, Object)

 public:
  SceneObject& object() const {
    ENGINE_ASSERT(owner_ != nullptr, "a component used before it is attached to an object");
    return *owner_;
  }
  Transform& transform() const;
  bool HasOwner() const { return owner_ != nullptr; }

  // Enabled flag (only behaviours let data and code change it).
  bool enabled() const { return enabled_; }
  // Enabled and on an object that is active in the hierarchy.
  bool IsLive() const;

  // Steps the frame loop calls. Creation and enabling run as soon as the component
  // is added to an active object; start runs before its first frame step.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFixedStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnCameraRendered(Camera&) {}
  virtual void OnContactBegin(const Collision&) {}
  virtual void OnContactEnd(const Collision&) {}
  virtual void OnOverlapBegin(Collider&) {}
  virtual void OnOverlapEnd(Collider&) {}
  virtual void OnDisable() {}
  virtual void OnDestroyed() {}

  // Component lookups on the owner (see SceneObject for the full set).
  template <class T>
  T* Get() const;
  template <class T>
  T* GetInChildren(bool includeInactive = false) const;

  // Calls the registered method `method` after `delay` seconds of game time.
  void CallLater(const std::string& method, float delay);
  void CancelCall(const std::string& method);
  void CancelAllCalls();
  bool IsCallPending(const std::string& method) const;
  // Runs a timed sequence on this component; it ends when the component is destroyed
  // or its object is deactivated.
  void StartSequence(Sequence sequence);
  void StopAllSequences();

 protected:
  bool enabled_ = true;

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Behaviour;
  void SetEnabledInternal(bool enabled);
  std::shared_ptr<SceneObject> owner_;
  bool created_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
};

// A component with an enabled flag that data and code switch.
class Behaviour : public Component {
  ENGINE_TYPE(Behaviour, Component)

 public:
  void SetEnabled(bool enabled) { SetEnabledInternal(enabled); }
};

}  // namespace engine
