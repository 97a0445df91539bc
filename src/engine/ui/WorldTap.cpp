/*
 * Invokes `tapped` when a finger goes down and later lifts over the owner's sprites. OnFrame
 * remembers for each finger whether its press counted, and Covers tests the sprites' world bounds
 * in x and y, so transparent corners count as well.
 */
#include "engine/ui/WorldTap.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"

namespace engine {

ENGINE_REGISTER(WorldTap) {}

bool WorldTap::Covers(Vec2 screenPoint, const Camera* camera) const {
  if (!camera) camera = Camera::Primary();
  if (!camera || !HasOwner()) return false;
  Vec3 world = camera->ScreenToWorld({screenPoint.x, screenPoint.y, 0});
  for (SpriteRenderer* sprite : object().GetAllInChildren<SpriteRenderer>()) {
    if (!sprite->IsLive() || !sprite->HasBounds()) continue;
    Bounds b = sprite->bounds();
    Vec3 lo = b.min(), hi = b.max();
    if (world.x >= lo.x && world.x <= hi.x && world.y >= lo.y && world.y <= hi.y) return true;
  }
  return false;
}

void WorldTap::OnFrame() {
  for (const Touch& touch : Input::touches()) {
    switch (touch.phase) {
      case TouchPhase::Began:
        // A press over the UI is stored as false, so lifting that finger over a sprite does
        // nothing.
        pressedHere_[touch.fingerId] = !EventSystem::IsPointerOverAnyUI(touch.fingerId) && Covers(touch.position);
        break;
      case TouchPhase::Ended: {
        auto it = pressedHere_.find(touch.fingerId);
        bool wasHere = it != pressedHere_.end() && it->second;
        // Erased before `tapped` runs, so a handler may lead to OnDisable clearing the map.
        if (it != pressedHere_.end()) pressedHere_.erase(it);
        if (wasHere && Covers(touch.position)) tapped.Invoke();
        break;
      }
      case TouchPhase::Canceled:
        pressedHere_.erase(touch.fingerId);
        break;
      default:
        break;
    }
  }
}

// A press from before the disabling cannot complete a tap afterwards.
void WorldTap::OnDisable() { pressedHere_.clear(); }

}  // namespace engine
