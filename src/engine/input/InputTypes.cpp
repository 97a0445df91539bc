#include "engine/input/InputTypes.h"

namespace engine::input {

void RegisterTypes(TypeRegistry& /*registry*/) {}

}  // namespace engine::input
