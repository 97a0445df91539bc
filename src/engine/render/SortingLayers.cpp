#include "engine/render/SortingLayers.h"

namespace engine::SortingLayers {

const std::vector<Layer>& All() {
  static const std::vector<Layer> layers = {
      {"Background", 1}, {"Default", 0}, {"Ground", 2}, {"Foreground", 3}, {"UI", 4}};
  return layers;
}

int NameToID(const std::string& name) {
  for (const Layer& l : All())
    if (l.name == name) return l.id;
  return -1;
}

std::string IDToName(int id) {
  for (const Layer& l : All())
    if (l.id == id) return l.name;
  return {};
}

int Rank(const std::string& name) {
  const auto& layers = All();
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == name) return int(i);
  return Rank("Default");
}

}  // namespace engine::SortingLayers
