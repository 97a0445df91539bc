/*
 * Registers a sub-scene's fields by name with the engine's reflection; the struct has no behaviour
 * of its own, and DemoSelection reads and updates it.
 */
#include "scenery/DemoScene.h"

ENGINE_REGISTER_STRUCT(DemoScene) {
  r.Field("center", &DemoScene::center);
  r.Field("tracked", &DemoScene::tracked);
  r.Field("cameraSize", &DemoScene::cameraSize);
  r.Field("distance", &DemoScene::distance);
  r.Field("controller", &DemoScene::controller);
  r.Field("UI", &DemoScene::UI);
  r.Field("prefab", &DemoScene::prefab);
  r.Field("information", &DemoScene::information);
  r.Field("background", &DemoScene::background);
  r.Field("backgroundAlpha", &DemoScene::backgroundAlpha);
}
