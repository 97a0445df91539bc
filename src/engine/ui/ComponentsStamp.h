#pragma once
// A fingerprint of an object's components (which ones, of which types, in which order), so
// that what was looked up among them can be kept until they change.
#include <bit>
#include <cstdint>
#include <typeinfo>

#include "engine/core/SceneObject.h"

namespace engine {

inline uint64_t ComponentsStamp(const SceneObject& object) {
  uint64_t h = object.components().size();
  for (const auto& c : object.components())
    h = std::rotl(h, 13) ^ reinterpret_cast<uintptr_t>(c.get()) ^ (reinterpret_cast<uintptr_t>(&typeid(*c)) << 7);
  return h;
}

}  // namespace engine
