/*
 * Adds the object base, both component classes, the scene object and the transform to the registry
 * passed in, keeping no state itself.
 */
#include "engine/core/CoreTypes.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine::core {

void RegisterTypes(TypeRegistry& registry) {
  registry.Register<Object>();
  registry.Register<Behaviour>();
  registry.Register<Component>();
  registry.Register<SceneObject>();
  registry.Register<Transform>();
}

}  // namespace engine::core
