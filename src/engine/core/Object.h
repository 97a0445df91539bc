#pragma once
// Base of everything the engine hands out by reference (scene objects, components,
// assets) and the `Ref<T>` handle.
//
// A `Ref` keeps the object's memory alive, so plain data stays readable after the
// object was destroyed; the handle itself then tests false, like an empty slot.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class TypeInfo;

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  bool alive() const { return !destroyed_; }
  uint64_t InstanceId() const { return id_; }
  virtual const TypeInfo& Type() const;
  static const TypeInfo& StaticType();

 protected:
  friend class Scene;
  friend class SceneObject;
  bool destroyed_ = false;

 private:
  uint64_t id_;
};

template <class T>
class Ref {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(std::shared_ptr<T> p) : ptr_(std::move(p)) {}
  // From a raw pointer to an object owned by a shared_ptr (every engine object is).
  Ref(T* raw) {
    if (raw) ptr_ = std::shared_ptr<T>(raw->shared_from_this(), raw);
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.shared()) {}

  // True while the object exists and has not been destroyed.
  explicit operator bool() const { return ptr_ && ptr_->alive(); }
  // Access works after destruction too: the memory is kept until the last Ref goes.
  T* operator->() const { return ptr_.get(); }
  T& operator*() const { return *ptr_; }
  T* get() const { return ptr_.get(); }
  const std::shared_ptr<T>& shared() const { return ptr_; }
  bool IsEmpty() const { return !ptr_; }
  void Reset() { ptr_.reset(); }

  template <class U>
  Ref<U> As() const { return Ref<U>(std::dynamic_pointer_cast<U>(ptr_)); }

  bool operator==(const Ref& o) const { return ptr_ == o.ptr_; }
  bool operator==(std::nullptr_t) const { return !static_cast<bool>(*this); }
  bool operator==(const T* o) const { return ptr_.get() == o; }

 private:
  std::shared_ptr<T> ptr_;
};

// True when `o` is null or destroyed.
inline bool IsGone(const Object* o) { return !o || !o->alive(); }

}  // namespace engine
