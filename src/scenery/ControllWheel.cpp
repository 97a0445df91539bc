/*
 * Adds a fixed torque to the object's body in each frame with space held; without a body nothing
 * happens.
 */
#include "scenery/ControllWheel.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Body2D.h"

using namespace engine;

ENGINE_REGISTER(ControllWheel) {}

void ControllWheel::OnFrame() {
  if (!Input::KeyHeld(KeyCode::Space)) return;
  if (auto* body = Get<Body2D>()) body->AddTorque(kTorque);
}
