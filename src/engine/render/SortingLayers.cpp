/*
 * Holds the one list of sorting layers, whose positions are the drawing ranks and whose ids are
 * separate numbers. Replacing the list assigns ids afresh, so an id is valid only for the current
 * list.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>

namespace engine::SortingLayers {

namespace {
std::vector<Layer>& Layers() {
  static std::vector<Layer> layers = {{"Default", 0}};
  return layers;
}
}  // namespace

const std::vector<Layer>& All() { return Layers(); }

void SetOrder(const std::vector<std::string>& names) {
  std::vector<Layer> order;
  int nextId = 1;
  bool hasDefault = false;
  for (const std::string& n : names) hasDefault = hasDefault || n == "Default";
  if (!hasDefault) order.push_back({"Default", 0});
  for (const std::string& n : names) {
    // Skips empty and repeated names without using up an id: A, Default, A, B becomes A 1, Default
    // 0, B 2.
    if (n.empty() || std::any_of(order.begin(), order.end(), [&](const Layer& l) { return l.name == n; })) continue;
    order.push_back({n, n == "Default" ? 0 : nextId++});
  }
  Layers() = std::move(order);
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
  // Ends after one more call, because SetOrder keeps "Default" in the list.
  return Rank("Default");
}

}  // namespace engine::SortingLayers
