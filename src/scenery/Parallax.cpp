/*
 * OnStart records where the layer stands, and each physics step places it anew from that point and
 * the camera's current position, so no rounding error builds up.
 */
#include "scenery/Parallax.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

using namespace engine;

ENGINE_REGISTER(Parallax) {
  r.Field("targetCamera", &Parallax::targetCamera);
  r.Field("parallaxH", &Parallax::parallaxH);
  r.Field("parallaxV", &Parallax::parallaxV);
  r.Field("startPosH", &Parallax::startPosH);
  r.Field("startPosV", &Parallax::startPosV);
  r.Field("distanceH", &Parallax::distanceH);
  r.Field("distanceV", &Parallax::distanceV);
}

void Parallax::OnStart() {
  if (!targetCamera)
    if (Camera* main = Camera::Primary()) targetCamera = Ref<Transform>(&main->transform());
  Vec3 p = transform().position();
  startPosH = p.x;
  startPosV = p.y;
}

void Parallax::OnFixedStep() {
  if (!targetCamera) return;
  Vec3 cam = targetCamera->position();
  // The camera's world position counts, not its motion since the start: start 3, factor 0.5 and
  // camera x 10 give 8.
  distanceH = cam.x * parallaxH;
  distanceV = cam.y * parallaxV;
  Transform& t = transform();
  t.SetPosition({startPosH + distanceH, startPosV + distanceV, t.position().z});
}
