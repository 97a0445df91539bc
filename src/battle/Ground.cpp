#include "battle/Ground.h"

#include "engine/core/InstanceSlot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace engine;

Ref<Ground> Ground::instance;

ENGINE_REGISTER(Ground) { r.Field("shapeController", &Ground::shapeController); }

void Ground::OnCreate() {
  // A second live ground gives up its slot claim but still finds its shape.
  TakeInstanceSlot(instance, this);

  shapeController = Ref<SpriteShapeController>(Get<SpriteShapeController>());
  spline = shapeController ? &shapeController->spline : nullptr;
  // A copy that gave up the slot (the terrain's components move to its baked picture) is
  // going anyway: only the ground in the slot reports a missing shape.
  if (!spline && instance.get() == this) Log::Warning("Ground: \"{}\" has no sprite shape controller; it cannot deform", object().name);
}

void Ground::Deform(Vec3 center, float radius, Ref<Collider> expCollider) {
  if (!shapeController || !spline || !expCollider) return;
  const Transform& t = transform();
  for (int i = 0; i < spline->GetPointCount(); ++i) {
    const Vec3 local = spline->GetPosition(i);
    // The control points are in the shape's own frame; the collider is tested in the world.
    if (!expCollider->OverlapPoint(t.PointToWorld(local).xy())) continue;
    spline->SetPosition(i, {local.x, local.y - radius, 0});
  }
}
