#pragma once
// A rectangular grid of cells for the tilemaps below it: cell (x, y) has its lower-left
// corner at (x · cellSize.x, y · cellSize.y) in the grid's local frame.
#include "engine/core/SceneObject.h"

namespace engine {

struct CellPos {
  int x = 0, y = 0;
  bool operator==(const CellPos&) const = default;
};

class Grid : public Component {
  ENGINE_TYPE(Grid, Component)

 public:
  Vec3 cellSize{1, 1, 0};

  Vec3 CellToLocal(CellPos cell) const { return {cell.x * cellSize.x, cell.y * cellSize.y, 0}; }
  // The cell's lower-left corner in world space.
  Vec3 CellToWorld(CellPos cell) const { return transform().PointToWorld(CellToLocal(cell)); }
  // The cell that holds a world point.
  CellPos WorldToCell(Vec3 world) const;
};

}  // namespace engine
