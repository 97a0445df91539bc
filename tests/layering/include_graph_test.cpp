// The library graph runs one way: each folder under src/ (each engine part on its own) may
// include only itself and the folders below it. A new include that reaches upward fails
// here, naming the file and the header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each folder may use directly; what those use is allowed too.
const std::map<std::string, std::vector<std::string>>& DirectUses() {
  static const std::map<std::string, std::vector<std::string>> uses = {
      {"engine/core", {}},
      {"engine/data", {"engine/core"}},
      {"engine/store", {"engine/core"}},
      {"engine/shape", {"engine/core"}},
      {"engine/render", {"engine/data", "engine/shape"}},
      {"engine/physics", {"engine/data", "engine/shape"}},
      {"engine/outlines", {"engine/physics", "engine/render"}},
      {"engine/input", {"engine/render"}},
      {"engine/ui", {"engine/input", "engine/render"}},
      {"engine/anim", {"engine/render"}},
      {"engine/audio", {"engine/data"}},
      {"engine/rig", {"engine/anim"}},
      {"engine/ads", {"engine/ui"}},
      {"engine/project",
       {"engine/ads", "engine/anim", "engine/audio", "engine/outlines", "engine/physics", "engine/rig", "engine/store",
        "engine/ui"}},
      {"geometry", {"engine/project"}},
      {"destruction", {"geometry"}},
      {"progression", {"destruction"}},
      {"battle", {"progression"}},
      {"scenery", {"battle"}},
      // The online duel's client sits between the battle and the app.
      {"online", {"battle"}},
      {"app", {"scenery", "online"}},
      // The relay server includes nothing of the game.
      {"relay", {}},
      // The browser's entry point runs the app's game session.
      {"platform-web", {"app"}},
  };
  return uses;
}

// Walks the graph with a worklist: take a folder, look up what it uses directly, queue what has
// not been met yet. The result contains the starting folder too, which is what lets a folder
// include its own headers. For "engine/render" it gives engine/render, engine/data, engine/shape
// and engine/core. A name missing from the graph gives only itself.
std::set<std::string> Reachable(const std::string& module) {
  std::set<std::string> seen{module};
  std::vector<std::string> todo{module};
  while (!todo.empty()) {
    std::string m = todo.back();
    todo.pop_back();
    auto it = DirectUses().find(m);
    if (it == DirectUses().end()) continue;
    // insert reports true only the first time a folder is seen, so engine/core, reached through
    // both data and shape, is queued once. It also makes the walk end when the graph has a cycle,
    // which the cycle test below relies on.
    for (const std::string& next : it->second)
      if (seen.insert(next).second) todo.push_back(next);
  }
  return seen;
}

// "engine/render/Sprite.h" -> "engine/render"; "battle/Rocket.h" -> "battle".
std::string ModuleOf(const std::string& path) {
  auto slash = path.find('/');
  // A bare file name has no folder and gives an empty string; the include loop skips such a
  // target.
  if (slash == std::string::npos) return {};
  std::string top = path.substr(0, slash);
  if (top != "engine") return top;
  auto second = path.find('/', slash + 1);
  return second == std::string::npos ? std::string() : path.substr(0, second);
}

// The path of a quoted include line (`#include "engine/core/Log.h"` gives engine/core/Log.h);
// empty for any other line.
std::string IncludedPath(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return {};
  const size_t end = line.find('"', i + 1);
  return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

TEST(IncludeGraph, IncludeLinesAreRead) {
  const struct {
    const char* line;
    const char* path;
  } cases[] = {
      {"#include \"engine/core/Log.h\"", "engine/core/Log.h"},
      {"  #  include   \"battle/Rocket.h\"  // why", "battle/Rocket.h"},
      {"#include <vector>", ""},
      {"// #include \"battle/Rocket.h\"", ""},
      {"#include \"unterminated", ""},
      {"#", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IncludedPath(c.line), c.path) << c.line;
}

TEST(IncludeGraph, EveryFolderIncludesOnlyItselfAndTheFoldersBelowIt) {
  const fs::path src = fs::path(CRATERED_SOURCE_DIR) / "src";
  int filesChecked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    const std::string module = ModuleOf(relative);
    ASSERT_TRUE(DirectUses().count(module)) << relative << " lies in a folder the graph does not know: " << module;
    const std::set<std::string> allowed = Reachable(module);
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const std::string included = IncludedPath(line);
      const std::string target = ModuleOf(included);
      if (target.empty() || !DirectUses().count(target)) continue;  // not one of ours
      EXPECT_TRUE(allowed.count(target)) << relative << " (" << module << ") includes " << included
                                         << ", which lies above it in the library graph";
    }
    ++filesChecked;
  }
  EXPECT_GT(filesChecked, 100);
}

// The build links each library with the libraries of exactly the folders this graph lets it
// use (library_graph.txt, written by CMake: "folder:folder folder...").
TEST(IncludeGraph, TheBuildLinksEachLibraryAsTheGraphSays) {
  std::ifstream in(CRATERED_LIBRARY_GRAPH);
  ASSERT_TRUE(in) << CRATERED_LIBRARY_GRAPH;
  std::set<std::string> libraries;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    ASSERT_NE(colon, std::string::npos) << line;
    const std::string folder = line.substr(0, colon);
    std::set<std::string> linked;
    std::istringstream words(line.substr(colon + 1));
    for (std::string w; words >> w;) linked.insert(w);
    libraries.insert(folder);
    auto it = DirectUses().find(folder);
    ASSERT_NE(it, DirectUses().end()) << "the build has a library the graph does not know: " << folder;
    EXPECT_EQ(linked, std::set<std::string>(it->second.begin(), it->second.end())) << folder;
  }
  for (const auto& [folder, uses] : DirectUses()) {
    if (folder == "platform-web") continue;  // the browser's entry point, built into the program
    if (folder == "relay") continue;         // the relay server, a program of its own
    EXPECT_TRUE(libraries.count(folder)) << folder << " is not a library of the build";
  }
}

TEST(IncludeGraph, TheGraphItselfHasNoCycle) {
  // If module uses next and next can reach module, the two form a cycle. Reachable includes its
  // starting point, so a folder that lists itself is caught as well.
  for (const auto& [module, uses] : DirectUses())
    for (const std::string& next : uses) EXPECT_FALSE(Reachable(next).count(module)) << module << " <-> " << next;
}

}  // namespace
