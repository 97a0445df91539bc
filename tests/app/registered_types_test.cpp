// Every type the game's data names is registered, both in a test program and in the game
// program itself: programs link their libraries' files through the generated start-up lists,
// so a registration the list misses would leave a scene or record unreadable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "RunProgram.h"
#include "engine/core/Reflection.h"
#include "engine/data/SceneLoader.h"

using namespace engine;
using nlohmann::json;

namespace {

// The "type" of every object in `j` (components of scenes and templates, records).
void CollectTypes(const json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (auto it = j.find("type"); it != j.end() && it->is_string()) out.insert(it->get<std::string>());
    for (const auto& [key, value] : j.items()) CollectTypes(value, out);
  } else if (j.is_array()) {
    for (const auto& e : j) CollectTypes(e, out);
  }
}

// Type names of the data folders that hold scenes, templates and records (the animation
// folder's "type" keys name parameter kinds, not registered types).
std::set<std::string> TypesNamedInTheData() {
  std::set<std::string> types;
  const std::filesystem::path assets = CRATERED_ASSET_DIR;
  for (const auto& e : std::filesystem::recursive_directory_iterator(assets)) {
    if (e.path().extension() != ".json") continue;
    if (std::filesystem::relative(e.path(), assets).begin()->string() == "anim") continue;
    std::ifstream in(e.path());
    json j = json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << e.path();
    CollectTypes(j, types);
  }
  return types;
}

}  // namespace

TEST(RegisteredTypes, EveryTypeTheDataNamesIsRegistered) {
  std::set<std::string> types = TypesNamedInTheData();
  ASSERT_GT(types.size(), 20u);
  for (const std::string& t : types) EXPECT_NE(TypeRegistry::Find(t), nullptr) << t;
}

TEST(RegisteredTypes, TheProgramLoadsEveryBuildSceneWithoutErrors) {
  BuildList::Reload();
  ASSERT_GT(BuildList::Count(), 0);
  const auto dir =
      std::filesystem::temp_directory_path() / ("cratered_registered_types_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  for (int i = 0; i < BuildList::Count(); ++i) {
    const auto report = dir / ("scene" + std::to_string(i) + ".json");
    ASSERT_EQ(RunProgram("--headless --frames 3 --scene " + std::to_string(i) + " --data-dir " + (dir / "d").string() +
                         " --report " + report.string()),
              0)
        << BuildList::PathOf(i);
    std::ifstream in(report);
    json r = json::parse(in, nullptr, false);
    EXPECT_EQ(r.value("errors", -1), 0) << BuildList::PathOf(i);
  }
  std::filesystem::remove_all(dir);
}
