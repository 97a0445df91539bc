/*
 * Declares an object's place in a tree of transforms. Position, rotation and scale are stored as
 * local values; the world values are derived from them and from the parents at each call, and no
 * result is cached. Code that needs several world values of a deep object therefore pays for the
 * walk up each time.
 */
#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Transform final : public Component {
  ENGINE_TYPE(Transform, Component)

 public:
  // Local values.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat r);
  void SetLocalScale(Vec3 s);
  Vec3 localAngles() const { return localRotation_.EulerDegrees(); }
  void SetLocalAngles(Vec3 degrees) { SetLocalRotation(Quat::FromEulerDegrees(degrees)); }

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat r);
  Vec3 angles() const { return rotation().EulerDegrees(); }
  void SetAngles(Vec3 degrees) { SetRotation(Quat::FromEulerDegrees(degrees)); }
  Vec3 worldScale() const;

  // The object's own axes in world space.
  Vec3 right() const { return rotation().Rotate({1, 0, 0}); }
  Vec3 up() const { return rotation().Rotate({0, 1, 0}); }
  Vec3 forward() const { return rotation().Rotate({0, 0, 1}); }
  // Replaces the whole rotation, so any earlier turn about the new axis is lost.
  void SetRight(Vec3 dir) { SetRotation(Quat::FromToRotation({1, 0, 0}, dir)); }
  void SetUp(Vec3 dir) { SetRotation(Quat::FromToRotation({0, 1, 0}, dir)); }

  Mat4 localToWorldMatrix() const;
  // Builds and inverts the matrix on each call; keep the result when mapping many points.
  Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vec3 PointToWorld(Vec3 local) const { return localToWorldMatrix().MapPoint(local); }
  Vec3 PointToLocal(Vec3 world) const { return worldToLocalMatrix().MapPoint(world); }
  // Uses the rotation alone, so scale does not change the length; VectorToWorld goes through the
  // full matrix, which includes scale.
  Vec3 DirectionToWorld(Vec3 local) const { return rotation().Rotate(local); }
  Vec3 DirectionToLocal(Vec3 world) const { return rotation().Inverse().Rotate(world); }
  Vec3 VectorToWorld(Vec3 local) const { return localToWorldMatrix().MapVector(local); }
  Vec3 VectorToLocal(Vec3 world) const { return worldToLocalMatrix().MapVector(world); }

  // The delta is along the world axes, not the object's own.
  void Translate(Vec3 delta) { SetPosition(position() + delta); }
  // Turns about the world z axis.
  void RotateZ(float degrees) { SetRotation(Quat::FromZDegrees(degrees) * rotation()); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool keepWorldPose = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // An index out of range throws std::out_of_range; a negative one converts to a huge unsigned
  // value and throws too.
  Transform* GetChild(int index) const { return children_.at(index); }
  // A reference to the live list: reparenting or reordering a child during a loop over it
  // invalidates the iterators.
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(const std::string& childName) const;  // direct children; "a/b" paths
  Transform* root();
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);

  // Increases whenever this transform or one above it moves (physics syncs by it).
  uint64_t WorldStamp() const;

 private:
  friend class SceneObject;
  friend class Scene;
  void Touch();
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  // Not owning; null for a root. This object must be in the parent's children_ exactly while this
  // is set.
  Transform* parent_ = nullptr;
  // Not owning; the order is the sibling order.
  std::vector<Transform*> children_;
  // Zero until the first change.
  uint64_t stamp_ = 0;
};

}  // namespace engine
