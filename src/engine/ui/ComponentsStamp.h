#pragma once
// A fingerprint of an object's components (which ones, in which order; instance ids are never
// reused), so that what was looked up among them can be kept until they change.
#include <bit>
#include <cstdint>

#include "engine/core/SceneObject.h"

namespace engine {

inline uint64_t ComponentsStamp(const SceneObject& object) {
  uint64_t h = object.components().size();
  for (const auto& c : object.components())
    h = std::rotl(h, 17) ^ c->InstanceId();
  return h;
}

}  // namespace engine
