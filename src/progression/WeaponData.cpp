/*
 * Registers the weapon record's fields by name, marking the displayed name and the rocket template
 * as required.
 */
#include "progression/WeaponData.h"

ENGINE_REGISTER(WeaponData) {
  r.Field("rocketName", &WeaponData::rocketName).Required();
  r.Field("speed", &WeaponData::speed);
  r.Field("rocket", &WeaponData::rocket).Required();
  r.Field("icon", &WeaponData::icon);
  r.Field("baseCost", &WeaponData::baseCost);
  r.Field("costMultiplier", &WeaponData::costMultiplier);
  r.Field("damageMultuplier", &WeaponData::damageMultuplier);
}
