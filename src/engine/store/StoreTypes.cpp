#include "engine/store/StoreTypes.h"

namespace engine::store {

void RegisterTypes(TypeRegistry& /*registry*/) {}

}  // namespace engine::store
