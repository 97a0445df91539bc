#include "engine/shape/ShapeTypes.h"

namespace engine::shape {

void RegisterTypes(TypeRegistry& /*registry*/) {}

}  // namespace engine::shape
