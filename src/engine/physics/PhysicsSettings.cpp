/*
 * Exposes gravity as a registered field and applies its value to the world on creation.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/physics/Physics.h"

namespace engine {

ENGINE_REGISTER(PhysicsSettings) { r.Field("gravity", &PhysicsSettings::gravity); }

void PhysicsSettings::OnCreate() { Physics::SetGravity(gravity); }

}  // namespace engine
