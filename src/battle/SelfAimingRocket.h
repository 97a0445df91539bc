#pragma once
// A rocket kind of its own for the data; whether a rocket aims itself is decided by its
// rocketType alone.
#include "battle/Rocket.h"

class SelfAimingRocket : public Rocket {
  ENGINE_TYPE(SelfAimingRocket, Rocket)
};
