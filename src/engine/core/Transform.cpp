/*
 * Works out world values by walking the parent chain at each call, so nothing has to be refreshed
 * when an ancestor moves. World setters convert into the parent's space and end in the local
 * setters, which mark the change with Touch. SetParent changes both sides of a parent link
 * together and relies on those same conversions to hold an object in place.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// Shared by all transforms, so a new stamp is higher than every stamp given out before it.
uint64_t g_stamp = 1;
}

ENGINE_REGISTER(Transform) {
  r.Field("position", &Transform::localPosition_);
  r.Field("rotation", &Transform::localRotation_);
  r.Field("scale", &Transform::localScale_);
}

void Transform::Touch() { stamp_ = ++g_stamp; }

// Taking the highest stamp up the chain lets a moved ancestor show here without visiting its
// descendants.
uint64_t Transform::WorldStamp() const {
  uint64_t s = stamp_;
  for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
  return s;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(Quat r) {
  localRotation_ = r.Normalized();
  Touch();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 m = Mat4::TRS(localPosition_, localRotation_, localScale_);
  for (const Transform* p = parent_; p; p = p->parent_)
    m = Mat4::TRS(p->localPosition_, p->localRotation_, p->localScale_) * m;
  return m;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->localToWorldMatrix().MapPoint(localPosition_);
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->PointToLocal(p) : p);
}

// Under a parent turned 90 degrees about z, a wanted 120 degrees is stored as a local 30.
void Transform::SetRotation(Quat r) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * r : r);
}

// Multiplies axis by axis and leaves the rotations between the levels out.
Vec3 Transform::worldScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s = Vec3::Scale(s, p->localScale_);
  return s;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  // Only a transform with children can be an ancestor of the new parent; a leaf (every object a
  // scene file builds, when it is attached) skips the walk up, so deep trees build in linear time.
  if (parent && !children_.empty() && parent->IsChildOf(*this)) return;  // would make a cycle
  Vec3 wp, ws;
  Quat wr;
  // Read before the links change, because these values depend on the old parent.
  if (keepWorldPose) {
    wp = position();
    wr = rotation();
    ws = worldScale();
  }
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->worldScale() : Vec3::One();
    // A world scale of 6 under a parent scale of 2 becomes a local 3; under a zero scale the world
    // value is stored undivided.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  // Needed when the local values are kept, since the world pose may still have changed.
  Touch();
}

Transform* Transform::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (Transform* c : children_)
    if (c->object().name == head) {
      if (slash == std::string::npos) return c;
      // A failed search below one child goes on to the next sibling of the same name.
      if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  std::erase(c, this);
  // Clamped after the removal: with three children two remain, so an index of 9 becomes 2, the
  // last place.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

}  // namespace engine
