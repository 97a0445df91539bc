/*
 * Maps property names to the get and set functions through which curves drive scene objects. Find
 * looks in one process-wide table, filled with the built-in properties on first use; a name
 * missing there is built from type reflection by MakeReflected and stored, so that work is done
 * once per name. Names that fail are not stored and are tried again on the next call. Register
 * overwrites an entry in place, so a pointer handed out earlier by Find sees the new functions.
 */
#include "engine/anim/AnimatedProperties.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/JsonData.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

using Registry = std::unordered_map<std::string, AnimatedProperty>;

// Position and colour letters share indices, so "r" and "x" both mean 0. Returns -1 for other
// characters.
int AxisIndex(char c) {
  switch (c) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
    default: return -1;
  }
}

// A component of `T` on the target, read and written through accessors.
template <class T>
AnimatedProperty ComponentProperty(std::function<float(T&)> get, std::function<void(T&, float)> set,
                                   bool discrete = false) {
  AnimatedProperty p;
  p.discrete = discrete;
  p.get = [get](SceneObject& o, float& v) {
    // Looked up on each call instead of being kept, so one property serves many objects and holds
    // no pointer to a component that may go away.
    T* c = o.Get<T>();
    if (!c) return false;
    v = get(*c);
    return true;
  };
  p.set = [set](SceneObject& o, float v, const AnimationCurve&) {
    T* c = o.Get<T>();
    if (!c) return false;
    set(*c, v);
    return true;
  };
  return p;
}

float& Axis(Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
float& Channel(Color& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

void AddBuiltIns(Registry& r) {
  for (int i = 0; i < 3; ++i) {
    const std::string axis(1, "xyz"[i]);
    // The whole vector is read, one axis changed and the vector handed back through the setter, so
    // separate curves on x and y leave each other's axis alone.
    r["Transform.localPosition." + axis] = ComponentProperty<Transform>(
        [i](Transform& t) { Vec3 p = t.localPosition(); return Axis(p, i); },
        [i](Transform& t, float v) { Vec3 p = t.localPosition(); Axis(p, i) = v; t.SetLocalPosition(p); });
    r["Transform.localScale." + axis] = ComponentProperty<Transform>(
        [i](Transform& t) { Vec3 s = t.localScale(); return Axis(s, i); },
        [i](Transform& t, float v) { Vec3 s = t.localScale(); Axis(s, i) = v; t.SetLocalScale(s); });
  }
  // Rotation about z in degrees: the object is turned about its parent's z axis by the
  // difference, so any tilt it has is kept (and no Euler decomposition can flip it).
  AnimatedProperty rotation = ComponentProperty<Transform>(
      [](Transform& t) { return t.localRotation().ZDegrees(); },
      [](Transform& t, float v) {
        // With the object at 30 degrees and v = 90 the extra turn is 60 degrees. Normalizing keeps
        // rounding errors from building up over many frames.
        Quat q = t.localRotation();
        t.SetLocalRotation((Quat::FromZDegrees(v - q.ZDegrees()) * q).Normalized());
      });
  r["Transform.localRotation.z"] = rotation;
  r["Transform.localAngles.z"] = rotation;

  AnimatedProperty active;
  active.discrete = true;
  active.get = [](SceneObject& o, float& v) {
    v = o.activeSelf() ? 1.0f : 0.0f;
    return true;
  };
  // Exactly 0.5 counts as inactive. The flag belongs to the object itself, so no component is
  // needed and the call succeeds on each object.
  active.set = [](SceneObject& o, float v, const AnimationCurve&) {
    o.SetActive(v > 0.5f);
    return true;
  };
  r["SceneObject.active"] = active;

  for (int i = 0; i < 4; ++i) {
    r[std::string("SpriteRenderer.color.") + "rgba"[i]] = ComponentProperty<SpriteRenderer>(
        [i](SpriteRenderer& s) { return Channel(s.color, i); },
        [i](SpriteRenderer& s, float v) { Channel(s.color, i) = v; });
  }
  r["SpriteRenderer.enabled"] = ComponentProperty<SpriteRenderer>(
      [](SpriteRenderer& s) { return s.enabled() ? 1.0f : 0.0f; },
      [](SpriteRenderer& s, float v) { s.SetEnabled(v > 0.5f); }, true);

  // Sprite frames: the value indexes the curve's asset list.
  AnimatedProperty sprite;
  sprite.discrete = true;
  // No curve is passed in here, so the frame's index cannot be known: the value is a plain 0 and
  // the result only tells whether there is a renderer.
  sprite.get = [](SceneObject& o, float& v) {
    v = 0;
    return o.Get<SpriteRenderer>() != nullptr;
  };
  sprite.set = [](SceneObject& o, float v, const AnimationCurve& curve) {
    auto* s = o.Get<SpriteRenderer>();
    if (!s) return false;
    // Without assets there is no frame to pick; the sprite stays as it is and the call still
    // succeeds.
    if (curve.assets.empty()) return true;
    // Rounded, then held inside the list: with 3 assets, 1.6 gives 2, 7 gives 2 and -1 gives 0.
    int index = std::clamp(static_cast<int>(std::lround(v)), 0, static_cast<int>(curve.assets.size()) - 1);
    s->sprite = Assets::Load<Sprite>(curve.assets[index]);
    return true;
  };
  r["SpriteRenderer.sprite"] = sprite;
}

Registry& Properties() {
  // Built on the first call, so Register also works from static initialisers elsewhere and finds
  // the built-ins already in place to override.
  static Registry r = [] {
    Registry built;
    AddBuiltIns(built);
    return built;
  }();
  return r;
}

// "Type.field" or "Type.field.c" through the type registry.
bool MakeReflected(const std::string& name, AnimatedProperty& out) {
  size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  const TypeInfo* type = TypeRegistry::Find(name.substr(0, dot));
  if (!type || !type->IsA(Component::StaticType())) return false;
  std::string rest = name.substr(dot + 1);
  int channel = -1;
  if (size_t d2 = rest.find('.'); d2 != std::string::npos) {
    // The suffix must be a single known letter: in "color.a" the dot is at 5 and the size is 7,
    // which is 5 + 2.
    if (rest.size() != d2 + 2 || (channel = AxisIndex(rest[d2 + 1])) < 0) return false;
    rest = rest.substr(0, d2);
  }
  const TypeInfo* owner = nullptr;
  const FieldInfo* field = nullptr;
  // The declaring type is kept along with the field, because locate needs it to convert the
  // component pointer.
  for (auto [t, f] : type->AllFields())
    if (f->name == rest) owner = t, field = f;
  if (!field) return false;
  const std::string& kind = field->typeName;
  bool scalar = kind == "float" || kind == "int" || kind == "bool";
  bool vector = kind == "Vec2" || kind == "Vec3" || kind == "Color";
  // A scalar must come without a channel and a vector with one. A float with ".x" compares true
  // with true, a Vec3 without a suffix false with false, and both are refused.
  if (scalar == (channel >= 0) || (!scalar && !vector)) return false;
  // Keeps the index inside the JSON list: ".z" is 2, which a Vec2 refuses and a Vec3 accepts.
  if (vector && channel >= (kind == "Vec2" ? 2 : kind == "Vec3" ? 3 : 4)) return false;

  auto locate = [type, owner](SceneObject& o) -> void* {
    Component* c = o.Get(*type);
    return c ? owner->fromObject(c) : nullptr;
  };
  out.discrete = kind == "bool" || kind == "int";
  out.get = [locate, field, channel](SceneObject& o, float& v) {
    void* p = locate(o);
    if (!p) return false;
    Json j;
    // The field is reached through its JSON form, so one piece of code covers all the supported
    // types.
    field->write(p, WriteJson(j));
    const Json& x = channel >= 0 ? j[channel] : j;
    if (x.is_boolean()) v = x.get<bool>() ? 1.0f : 0.0f;
    else if (!JsonNumber(x, v)) return false;
    return true;
  };
  out.set = [locate, field, channel, kind](SceneObject& o, float v, const AnimationCurve&) {
    void* p = locate(o);
    if (!p) return false;
    Json j;
    if (channel >= 0) {
      // The current value is written out first so that the other channels survive when the whole
      // vector is read back.
      field->write(p, WriteJson(j));
      j[channel] = v;
    } else if (kind == "bool") {
      j = v > 0.5f;
    } else if (kind == "int") {
      // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3.
      j = std::lround(v);
    } else {
      j = v;
    }
    LoadContext ctx;
    field->read(p, ReadJson(j), ctx);
    return true;
  };
  return true;
}

}  // namespace

void AnimatedProperties::Register(const std::string& name, AnimatedProperty property) {
  Properties()[name] = std::move(property);
}

const AnimatedProperty* AnimatedProperties::Find(const std::string& name) {
  Registry& r = Properties();
  if (auto it = r.find(name); it != r.end()) return &it->second;
  AnimatedProperty made;
  if (!MakeReflected(name, made)) return nullptr;
  return &(r[name] = std::move(made));  // element addresses survive rehashing
}

}  // namespace engine
