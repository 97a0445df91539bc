/*
 * Registers the rocket type with the engine, without fields of its own.
 */
#include "battle/SelfAimingRocket.h"

ENGINE_REGISTER(SelfAimingRocket) {}
