#pragma once
// The properties animation curves can drive, by name: "Transform.localPosition.x",
// "SpriteRenderer.color.a", "SceneObject.active", "SpriteRenderer.sprite"...
// Components add their own with Register. A name that is not registered but reads
// "Type.field" or "Type.field.c" for a reflected component field of type float, int,
// bool, Vec2, Vec3 or Color (c: x, y, z or r, g, b, a) is driven through reflection.
#include <functional>
#include <string>

namespace engine {

class SceneObject;
class AnimationCurve;

struct AnimatedProperty {
  // Discrete values (flags, frame indices) switch at once and are never blended.
  bool discrete = false;
  // Reads the current value; false when the object lacks what the property needs.
  std::function<bool(SceneObject& target, float& value)> get;
  // Writes a value; `curve` carries the asset list of frame curves. False when the
  // object lacks what the property needs.
  std::function<bool(SceneObject& target, float value, const AnimationCurve& curve)> set;
};

namespace AnimatedProperties {
void Register(const std::string& name, AnimatedProperty property);
// The property of that name (registered, or made from a reflected field); null if none.
const AnimatedProperty* Find(const std::string& name);
}  // namespace AnimatedProperties

}  // namespace engine
