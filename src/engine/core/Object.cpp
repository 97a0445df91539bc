/*
 * Numbers each Object from an atomic counter starting at 1, and registers the root TypeInfo on the
 * first StaticType() call.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Reflection.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++) {}
Object::~Object() = default;

const TypeInfo& Object::StaticType() {
  static TypeInfo& t = TypeRegistry::RegisterRoot("Object");
  return t;
}
const TypeInfo& Object::Type() const { return StaticType(); }

}  // namespace engine
