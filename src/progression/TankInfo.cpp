/*
 * Registers the tank record's fields under the names its data uses; tankName and prefab are the
 * two marked required.
 */
#include "progression/TankInfo.h"

ENGINE_REGISTER(TankInfo) {
  r.Field("tankName", &TankInfo::tankName).Required();
  r.Field("icon", &TankInfo::icon);
  r.Field("cost", &TankInfo::cost);
  r.Field("hp", &TankInfo::hp);
  r.Field("fuel", &TankInfo::fuel);
  r.Field("prefab", &TankInfo::prefab).Required();
  r.Field("available", &TankInfo::available);
  r.Field("bought", &TankInfo::bought);
}
