#pragma once
// Where the engine finds the scenes it loads by build index. The engine only holds the
// mechanism; the data layer installs the catalogue of the game's scene files (the build
// list), and tools or tests may install their own.
#include <memory>
#include <string>

namespace engine {

class Scene;

class SceneCatalog {
 public:
  virtual ~SceneCatalog() = default;
  // Build index of a scene given by name or by its index as text; -1 when unknown.
  virtual int IndexOf(const std::string& nameOrIndex) const = 0;
  // The scene's name; empty when the index is out of range.
  virtual std::string NameOf(int index) const = 0;
  // Fills `scene` with the scene's objects; false (with a logged error) when it cannot.
  virtual bool LoadInto(Scene& scene, int index) const = 0;

  // The installed catalogue, or null before one is installed.
  static const SceneCatalog* Current();
  static void Install(std::shared_ptr<const SceneCatalog> catalog);
};

}  // namespace engine
