/*
 * Holds the one shared catalogue slot; installing replaces the previous catalogue, so pointers
 * from Current should not be kept across an Install.
 */
#include "engine/core/SceneCatalog.h"

namespace engine {
namespace {
std::shared_ptr<const SceneCatalog>& Installed() {
  static std::shared_ptr<const SceneCatalog> catalog;
  return catalog;
}
}  // namespace

const SceneCatalog* SceneCatalog::Current() { return Installed().get(); }
void SceneCatalog::Install(std::shared_ptr<const SceneCatalog> catalog) { Installed() = std::move(catalog); }

}  // namespace engine
