/*
 * Finds the cell under a world point by way of the grid's local frame.
 */
#include "engine/render/Grid.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(Grid) { r.Field("cellSize", &Grid::cellSize); }

CellPos Grid::WorldToCell(Vec3 world) const {
  Vec3 local = transform().PointToLocal(world);
  // Floor, not truncation, keeps negatives apart: -0.5 with size 1 is cell -1. A zero size gives
  // cell 0 instead of dividing.
  auto cell = [](float v, float size) { return size != 0 ? int(std::floor(v / size)) : 0; };
  return {cell(local.x, cellSize.x), cell(local.y, cellSize.y)};
}

}  // namespace engine
