/*
 * Registers the part references under their field names; nothing runs here, and TankWeapons copies
 * two of them in its OnCreate.
 */
#include "battle/TankParts.h"

#include "battle/TankWeapons.h"

ENGINE_REGISTER(TankParts) {
  r.Field("info", &TankParts::info);
  r.Field("firePoint", &TankParts::firePoint);
  r.Field("shootEffect", &TankParts::shootEffect);
  r.Field("gun", &TankParts::gun);
  r.Field("body", &TankParts::body);
  r.Field("tankWeapons", &TankParts::tankWeapons);
  r.Field("catPlace", &TankParts::catPlace);
}
