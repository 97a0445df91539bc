/*
 * Keeps a rest position and a shake timer per object; the static setters only change these on the
 * current instance, and the next OnFrame turns them into movement. Calls made before a camera has
 * started do nothing.
 */
#include "battle/ShakeCamera.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace engine;

Ref<ShakeCamera> ShakeCamera::instance;

ENGINE_REGISTER(ShakeCamera) {
  r.Field("position", &ShakeCamera::position);
  r.Field("shake", &ShakeCamera::shake);
}

void ShakeCamera::OnStart() {
  position = transform().position();
  instance = Ref<ShakeCamera>(this);
}

void ShakeCamera::OnFrame() {
  Transform& t = transform();
  Vec3 placed = Vec3::Lerp(t.position(), position, kEase);
  if (shake > 0) {
    shake -= Time::frameSeconds();
    // The jitter ends up in the stored position, so the next frame eases back from the jittered
    // place.
    placed += Vec3{Random::RangeFloat(-kJitter, kJitter), Random::RangeFloat(-kJitter, kJitter), 0};
  }
  t.SetPosition(placed);
}

void ShakeCamera::SetPosition(Vec3 p) {
  if (instance) instance->position = p;
}

void ShakeCamera::Move(Vec3 p) {
  if (instance) instance->position = instance->position + p;
}

void ShakeCamera::SetShake(float s) {
  if (instance) instance->shake = s;
}
