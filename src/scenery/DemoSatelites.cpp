/*
 * Makes one satellite per sprite at start, under a holder placed at this object's position, and
 * leaves the circling to the Cloud component each one gets. Each also gets a Fracta, whose layer
 * depends on its place in the list. With no sprites only the empty holder is made.
 */
#include "scenery/DemoSatelites.h"

#include "destruction/Fracta.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "scenery/Cloud.h"

using namespace engine;

ENGINE_REGISTER(DemoSatelites) {
  r.Field("sprites", &DemoSatelites::sprites);
  r.Field("sateliteDistance", &DemoSatelites::sateliteDistance);
  r.Field("sateliteSpeed", &DemoSatelites::sateliteSpeed);
  r.Field("sateliteParent", &DemoSatelites::sateliteParent);
}

void DemoSatelites::OnStart() {
  Scene* scene = object().scene();
  if (!scene) return;
  SceneObject* parent = scene->CreateObject("Satelites", &transform());
  parent->transform().SetPosition(transform().position());
  sateliteParent = Ref<SceneObject>(parent);
  const size_t n = sprites.size();
  for (size_t i = 0; i < n; ++i) {
    SceneObject* o = scene->CreateObject("Satelite " + std::to_string(i + 1), &parent->transform());
    o->transform().SetPosition(parent->transform().position());
    o->Add<SpriteRenderer>()->sprite = sprites[i];
    auto* cloud = o->Add<Cloud>();
    cloud->distance = sateliteDistance;
    // With 3 sprites the angles are 0, 120 and 240 degrees; n is above 0 whenever the loop body
    // runs.
    cloud->rotation = float(i) / float(n) * 360.0f;
    cloud->parent = Ref<Transform>(&parent->transform());
    cloud->zOffset = kZOffset;
    cloud->speed = sateliteSpeed;
    auto* destructible = o->Add<Fracta>();
    destructible->destructionLayer = i == 0 ? DestructionLayer::Layer2 : DestructionLayer::Layer3;
    o->transform().SetLocalScale({1, 1, 1});
  }
}
