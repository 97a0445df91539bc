/*
 * Registers the names of the anchors for reflection, listed in the order in which the enum
 * declares them.
 */
#include "engine/ui/TextAnchor.h"

#include "engine/core/Reflection.h"

namespace engine {

void RegisterTextAnchorNames() {
  EnumNames::Register(typeid(TextAnchor), {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
}

}  // namespace engine
