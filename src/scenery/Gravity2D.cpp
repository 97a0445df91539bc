/*
 * Looks up the body once at start, then each frame pushes it toward the parent, or toward the
 * world origin when there is no parent.
 */
#include "scenery/Gravity2D.h"

#include <cmath>

#include "engine/core/SceneObject.h"

using namespace engine;

ENGINE_REGISTER(Gravity2D) { r.Field("body", &Gravity2D::body); }

void Gravity2D::OnStart() { body = Ref<Body2D>(Get<Body2D>()); }

void Gravity2D::OnFrame() {
  if (!body) return;
  Transform& t = transform();
  Vec3 pos = t.position();
  Vec2 com = body->centerOfMass();
  Vec2 p{pos.x + com.x, pos.y + com.y};
  Vec3 q = t.parent() ? t.parent()->position() : Vec3{};
  // If both points coincide, atan2 gives 0 and the force points right.
  float angle = std::atan2(q.y - p.y, q.x - p.x);
  body->AddForce(Vec2{std::cos(angle), std::sin(angle)} * kPull);
}
