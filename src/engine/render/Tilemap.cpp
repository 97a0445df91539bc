/*
 * Keeps the tiles as a plain list that is searched entry by entry, and turns cells into local and
 * world positions with the cell size of the grid above. Entries without a sprite may stand in the
 * list but count neither as tiles nor towards the bounds.
 */
#include "engine/render/Tilemap.h"

#include <climits>
#include <cmath>

namespace engine {

ENGINE_REGISTER_STRUCT(TileEntry) {
  r.Field("cell", &TileEntry::cell);
  r.Field("sprite", &TileEntry::sprite);
}

ENGINE_REGISTER(Tilemap) {
  r.Field("tiles", &Tilemap::tiles);
  r.Field("color", &Tilemap::color);
  r.Field("tileAnchor", &Tilemap::tileAnchor);
}

namespace {
// Cells are stored as floats; rounding makes 2.9999 cell 3, where a cast would give 2.
CellPos CellOf(const TileEntry& t) { return {int(std::lround(t.cell.x)), int(std::lround(t.cell.y))}; }
}  // namespace

void Tilemap::SetTile(CellPos cell, Ref<Sprite> sprite) {
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (!(CellOf(tiles[i]) == cell)) continue;
    if (sprite.get()) tiles[i].sprite = std::move(sprite);
    else tiles.erase(tiles.begin() + std::ptrdiff_t(i));
    return;
  }
  // Clearing a cell that has no entry adds nothing.
  if (sprite.get()) tiles.push_back({Vec2{float(cell.x), float(cell.y)}, std::move(sprite)});
}

Ref<Sprite> Tilemap::GetTile(CellPos cell) const {
  // The last entry for a cell wins, as when data lists a cell twice.
  for (size_t i = tiles.size(); i-- > 0;)
    if (CellOf(tiles[i]) == cell) return tiles[i].sprite;
  return nullptr;
}

int Tilemap::tileCount() const {
  int n = 0;
  for (const TileEntry& t : tiles)
    if (t.sprite.get()) ++n;
  return n;
}

CellBounds Tilemap::cellBounds() const {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (const TileEntry& t : tiles) {
    if (!t.sprite.get()) continue;
    CellPos c = CellOf(t);
    x0 = std::min(x0, c.x);
    y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x);
    y1 = std::max(y1, c.y);
  }
  // No tile with a sprite was found, so the start values are still crossed.
  if (x0 > x1) return {};
  // Both ends are included: columns -1 to 2 give a width of 4.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Vec3 Tilemap::cellSize() const {
  const Grid* grid = HasOwner() ? object().GetInParents<Grid>() : nullptr;
  return grid ? grid->cellSize : Vec3{1, 1, 0};
}

Vec3 Tilemap::CellToLocal(CellPos cell) const {
  Vec3 s = cellSize();
  return {cell.x * s.x, cell.y * s.y, 0};
}

Vec3 Tilemap::GetCellCenterWorld(CellPos cell) const {
  Vec3 s = cellSize();
  // Cell 3 with cell size 2 and anchor 0.5 lands at 6 + 1 = 7.
  Vec3 local = CellToLocal(cell) + Vec3{tileAnchor.x * s.x, tileAnchor.y * s.y, 0};
  return transform().PointToWorld(local);
}

}  // namespace engine
