/*
 * Switches the view by setting one animator bool: ZoomTo() sets it at once, ZoomOut() clears it
 * after a delay.
 */
#include "battle/CameraController.h"

#include "engine/core/InstanceSlot.h"
#include "engine/core/Engine.h"

using namespace engine;

Ref<CameraController> CameraController::instance;

ENGINE_REGISTER(CameraController) {
  r.Field("cameraAnimator", &CameraController::cameraAnimator);
  r.Field("spesificCamera", &CameraController::spesificCamera);
  r.Method("ZoomTo", &CameraController::ZoomTo);
  r.Method("ZoomOut", &CameraController::ZoomOut);
  r.Method("InternalZoomOut", &CameraController::InternalZoomOut);
}

void CameraController::OnCreate() {
  if (!TakeInstanceSlot(instance, this)) return;
}

void CameraController::SetSpecific(bool following) {
  if (cameraAnimator) cameraAnimator->SetBool("Specific", following);
}

void CameraController::ZoomTo(Ref<Transform> target) {
  // Set before the switch, so the view does not start on an earlier target.
  if (spesificCamera) spesificCamera->follow = target;
  SetSpecific(true);
}

// Runs by its registered name, so the string must match the one registered above.
void CameraController::ZoomOut(float wait) { CallLater("InternalZoomOut", wait); }

void CameraController::InternalZoomOut() { SetSpecific(false); }
