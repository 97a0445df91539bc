#pragma once
// Sorting layers: named bands that renderers are drawn in, back to front. Within a layer
// renderers sort by their order in the layer, then by depth. "Default" (id 0) always
// exists; the program registers its own layers in drawing order.
#include <string>
#include <vector>

namespace engine::SortingLayers {

struct Layer {
  std::string name;
  int id = 0;  // stable identifier; 0 is "Default"
};

// The layers in drawing order.
const std::vector<Layer>& All();
// Replaces the drawing order by `names`; "Default" keeps id 0 and is placed first when
// the list leaves it out. Other names get ids in the order given; duplicates are dropped.
void SetOrder(const std::vector<std::string>& names);
// Identifier of a layer name; -1 when unknown.
int NameToID(const std::string& name);
// Name of an identifier; empty when unknown.
std::string IDToName(int id);
// Position in the drawing order (0 is drawn first); an unknown name draws as "Default".
int Rank(const std::string& name);

}  // namespace engine::SortingLayers
