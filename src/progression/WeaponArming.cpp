/*
 * Registers the carrier's weapon slot under its field name.
 */
#include "progression/WeaponArming.h"

ENGINE_REGISTER(WeaponCarrier) { r.Field("weapon", &WeaponCarrier::weapon); }
