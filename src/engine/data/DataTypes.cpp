#include "engine/data/DataTypes.h"

#include "engine/data/Assets.h"

namespace engine::data {

void RegisterTypes(TypeRegistry& /*registry*/) {
  // Reference fields holding a path load it through the asset cache.
  SetAssetFieldLoader([](const std::string& path, const TypeInfo* wanted, std::type_index cppType) {
    return Assets::Load(path, wanted, cppType);
  });
}

}  // namespace engine::data
