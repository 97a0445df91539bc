/*
 * Builds the ring of clouds once at start: a holder placed at this object's position, then the
 * clouds as its children, each given its starting angle, distance and speed. From then on each
 * Cloud moves itself around the holder, so changing the ranges here later does not affect clouds
 * already made.
 */
#include "scenery/DemoClouds.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "scenery/Cloud.h"

using namespace engine;

ENGINE_REGISTER(DemoClouds) {
  r.Field("cloudsCount", &DemoClouds::cloudsCount);
  r.Field("cloudRange", &DemoClouds::cloudRange);
  r.Field("speedRange", &DemoClouds::speedRange);
  r.Field("cloudDistance", &DemoClouds::cloudDistance);
  r.Field("scale", &DemoClouds::scale);
  r.Field("zOffset", &DemoClouds::zOffset);
  r.Field("sprites", &DemoClouds::sprites);
  r.Field("cloudsParent", &DemoClouds::cloudsParent);
  r.Field("cloudsList", &DemoClouds::cloudsList);
}

void DemoClouds::OnStart() {
  Scene* scene = object().scene();
  if (!scene) return;
  SceneObject* parent = scene->CreateObject("Clouds", &transform());
  parent->transform().SetPosition(transform().position());
  cloudsParent = Ref<SceneObject>(parent);
  if (cloudsCount > 0 && sprites.empty())
    Log::Warning("DemoClouds on \"{}\" has no cloud sprites; the clouds are invisible", object().name);
  for (int i = 0; i < cloudsCount; ++i) {
    SceneObject* o = scene->CreateObject("Cloud " + std::to_string(i), &parent->transform());
    o->transform().SetPosition(parent->transform().position());
    auto* renderer = o->Add<SpriteRenderer>();
    // The upper bound is excluded, so with 3 sprites the index is 0, 1 or 2.
    if (!sprites.empty()) renderer->sprite = sprites[Random::RangeExclusive(0, int(sprites.size()))];
    auto* cloud = o->Add<Cloud>();
    cloud->distance = cloudRange.Pick() + float(cloudDistance);
    // With 4 clouds the angles are 0, 90, 180 and 270; the float casts keep the division from
    // truncating to 0.
    cloud->rotation = float(i) / float(cloudsCount) * 360.0f;
    cloud->parent = Ref<Transform>(&parent->transform());
    cloud->zOffset = zOffset;
    cloud->speed = speedRange.Pick();
    o->transform().SetLocalScale({scale, scale, 1});
    cloudsList.push_back(Ref<Cloud>(cloud));
  }
}
