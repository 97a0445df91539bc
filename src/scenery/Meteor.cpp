/*
 * Turns the first contact into an impact: a cut, an optional stamp, then removal, which happens
 * even when no outline was found.
 */
#include "scenery/Meteor.h"

#include "destruction/Fracta.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "geometry/Polygon2DList.h"

using namespace engine;

ENGINE_REGISTER(Meteor) { r.Field("modifierTexture", &Meteor::modifierTexture); }

void Meteor::OnContactBegin(const Collision&) { Land(); }

void Meteor::Land() {
  // Further contacts or calls after the first landing do nothing, so the hole is cut once.
  if (landed_) return;
  landed_ = true;
  PolygonList polygons = Polygon2DList::CreateFromObject(object());
  if (polygons.empty()) {
    Log::Error("Meteor \"{}\" has no collider outline to cut with", object().name);
  } else {
    // Scaling comes before the move to world space, so the outline grows in the object's own
    // coordinates and not away from the world origin.
    Polygon2DPtr hole = polygons.front()->ToScale({kHoleScale, kHoleScale})->ToWorldSpace(transform());
    Fracta::DestroyByPolygonAll(hole, FractaLayer::Create());
    Vec3 p = transform().position();
    if (modifierTexture)
      Fracta::AddModifierAll(modifierTexture, {p.x, p.y}, {kStampSize, kStampSize}, 0, FractaLayer::Create());
  }
  Destroy(&object());
}
