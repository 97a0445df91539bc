#include "geometry/GeometryTypes.h"

namespace geometry {

void RegisterTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace geometry
