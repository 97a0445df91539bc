/*
 * Places the object on a circle around its transform's parent from the current angle, then
 * advances the angle for the next frame.
 */
#include "scenery/Cloud.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace engine;

ENGINE_REGISTER(Cloud) {
  r.Field("rotation", &Cloud::rotation);
  r.Field("distance", &Cloud::distance);
  r.Field("zOffset", &Cloud::zOffset);
  r.Field("speed", &Cloud::speed);
  r.Field("parent", &Cloud::parent);
}

void Cloud::OnFrame() {
  Transform& t = transform();
  const float radians = rotation * 0.017453292f;
  Vec3 centre = t.parent() ? t.parent()->position() : Vec3{};
  t.SetPosition({centre.x + distance * std::cos(radians), centre.y + distance * std::sin(radians), centre.z + zOffset});
  // At rotation 90 the object is straight above the centre and gets a turn of 0 degrees.
  t.SetRotation(Quat::FromZDegrees(rotation - 90));
  rotation += speed * Time::frameSeconds();
}
