/*
 * Counts frames and acts on the second alone, turning each entry of the hole list into a stamp
 * request, if a texture is set, and then a polygon cut.
 */
#include "scenery/ScriptedErase.h"

#include <cmath>

#include "destruction/Fracta.h"

using namespace engine;

ENGINE_REGISTER(ScriptedErase) {
  r.Field("holes", &ScriptedErase::holes);
  r.Field("stamp", &ScriptedErase::stamp);
  r.Field("stampScale", &ScriptedErase::stampScale);
}

void ScriptedErase::OnFrame() {
  // The first frame's render makes every object's first picture; the requests follow it.
  if (++frames_ != 2) return;
  for (const Vec3& h : holes) {
    // Written as a negation so that a NaN radius is skipped along with zero and negative ones.
    if (!(h.z > 0)) continue;
    if (stamp) Fracta::AddModifierAll(stamp, h.xy(), {h.z * stampScale, h.z * stampScale}, 0);
    auto circle = Polygon2D::New();
    // Corners lie 18 degrees apart (360 / 20), counted from the +x side.
    for (int i = 0; i < kCircleCorners; ++i) {
      const double a = 2 * 3.14159265358979 * i / kCircleCorners;
      circle->AddPoint(h.x + h.z * std::cos(a), h.y + h.z * std::sin(a));
    }
    Fracta::DestroyByPolygonAll(circle);
  }
}
