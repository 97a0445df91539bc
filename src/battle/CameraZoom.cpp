#include "battle/CameraZoom.h"

#include <vector>

#include "battle/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;

ENGINE_REGISTER(CameraZoom) {
  r.Field("zoomSpeed", &CameraZoom::zoomSpeed);
  r.Field("minZoom", &CameraZoom::minZoom);
  r.Field("maxZoom", &CameraZoom::maxZoom);
  r.Field("canZoom", &CameraZoom::canZoom);
  r.Field("targetCamera", &CameraZoom::targetCamera);
  r.Field("touchStart", &CameraZoom::touchStart);
  r.Method("ActivateZoom", &CameraZoom::ActivateZoom);
  r.Method("DeactivateZoom", &CameraZoom::DeactivateZoom);
  r.Method("Zoom", &CameraZoom::Zoom);
}

namespace {
// The world point under the primary pointer, seen by the main camera.
Vec3 PointerWorld(const Camera& camera) {
  const Vec2 p = Input::mousePosition();
  return camera.ScreenToWorld({p.x, p.y, 0});
}

// The touches held down this frame (lifted ones are still listed for one frame).
std::vector<Touch> HeldTouches() {
  std::vector<Touch> held;
  for (const Touch& t : Input::touches())
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) held.push_back(t);
  return held;
}
}  // namespace

void CameraZoom::ActivateZoom() { canZoom = true; }

void CameraZoom::DeactivateZoom() { canZoom = false; }

void CameraZoom::OnFixedStep() {
  const GameManager* match = GameManager::instance ? GameManager::instance.get() : nullptr;
  if (!match || match->gameState == GameManager::State::Waiting || !canZoom) return;
  const Camera* camera = Camera::Primary();

  if (camera && Input::MousePressed(0)) touchStart = PointerWorld(*camera);

  // The pinch and the wheel add up into one zoom per step: both read the main camera's size,
  // so a second zoom in the same step would undo the first.
  float increment = 0;
  const std::vector<Touch> touches = HeldTouches();
  if (touches.size() == 2) {
    // Distances between the two fingers: where they were (position minus last movement) and now.
    const Vec2 a = touches[0].position, b = touches[1].position;
    const Vec2 before = (a - touches[0].movement) - (b - touches[1].movement);
    const Vec2 now = a - b;
    increment += (now.Length() - before.Length()) * zoomSpeed;
  } else if (camera && targetCamera && Input::MouseHeld(0)) {
    // The grabbed world point stays under the finger.
    const Vec3 drag = touchStart - PointerWorld(*camera);
    Transform& view = targetCamera->transform();
    view.SetPosition(view.position() + drag);
  }
  // Every step, also with the wheel still: the size stays inside the bounds.
  increment += Input::AxisValue("Scroll") * zoomSpeed;
  Zoom(increment);
}

void CameraZoom::Zoom(float increment) {
  if (!targetCamera) return;
  // The main camera shows the rig's blended view; without one the lens itself is the start.
  const Camera* camera = Camera::Primary();
  const float current = camera ? camera->halfHeight : targetCamera->lens.halfHeight;
  targetCamera->lens.halfHeight = math::Clamp(current - increment, minZoom, maxZoom);
}
