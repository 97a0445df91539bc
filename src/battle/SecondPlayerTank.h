#pragma once
// The tank of the second player in a two-player match: the next tank the player owns after
// the first player's tank, in catalogue order (wrapping round); when the player owns no
// other tank, simply the next tank of the catalogue, so that the two sides can be told
// apart. A tank is owned when it costs nothing or its " unlocked" key is set. A catalogue
// of one tank gives that tank to both.
#include "engine/core/Object.h"
#include "progression/TankInfo.h"

class TanksManager;

engine::Ref<TankInfo> SecondPlayerTank(const TanksManager& catalogue, const TankInfo* firstPlayersTank);
