#pragma once
// The online library's registration: the controller of a tank played on another device and
// the menu's online panel. The program calls it once at start, after the scenery's.
#include "engine/core/Reflection.h"

namespace online {

void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace online
