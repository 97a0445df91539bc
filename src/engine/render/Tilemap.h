#pragma once
// Sprites placed on the cells of the Grid above it (in its parents, or on its own object).
// Scene data: "tiles": [{"cell": [x, y], "sprite": "art/tile.png"}, ...].
#include <vector>

#include "engine/render/Grid.h"
#include "engine/render/Sprite.h"

namespace engine {

struct TileEntry {
  ENGINE_STRUCT(TileEntry)
  Vec2 cell;  // integer cell coordinates
  Ref<Sprite> sprite;
};

// A rectangle of cells: x, y of the lowest cell, and the number of columns and rows.
struct CellBounds {
  int x = 0, y = 0, width = 0, height = 0;
  int xMax() const { return x + width; }
  int yMax() const { return y + height; }
  bool operator==(const CellBounds&) const = default;
};

class Tilemap : public Component {
  ENGINE_TYPE(Tilemap, Component)

 public:
  std::vector<TileEntry> tiles;
  Color color = Color::White();
  Vec3 tileAnchor{0.5f, 0.5f, 0};  // where in its cell a tile's pivot sits (0..1)

  // A null sprite clears the cell.
  void SetTile(CellPos cell, Ref<Sprite> sprite);
  Ref<Sprite> GetTile(CellPos cell) const;
  bool HasTile(CellPos cell) const { return GetTile(cell).get() != nullptr; }
  void ClearAllTiles() { tiles.clear(); }
  int tileCount() const;
  // The smallest rectangle of cells holding every tile (zero size when there are none).
  CellBounds cellBounds() const;

  // Cell size of the grid (1, 1, 0 without one).
  Vec3 cellSize() const;
  Vec3 CellToLocal(CellPos cell) const;
  // The cell's lower-left corner in world space, through this object's transform.
  Vec3 CellToWorld(CellPos cell) const { return transform().PointToWorld(CellToLocal(cell)); }
  // Where a tile's pivot lands in world space.
  Vec3 GetCellCenterWorld(CellPos cell) const;
};

}  // namespace engine
