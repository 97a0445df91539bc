/*
 * Draws each tile as its own textured quad and works out the box round them, both from the Tilemap
 * on the same object. Tiles without a sprite or texture are skipped throughout, and if none is
 * left the box falls back to the object's position.
 */
#include "engine/render/TilemapRenderer.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(TilemapRenderer) {}

namespace {
// Gives the tile's pivot in the map's local frame. The cell must be rounded as Tilemap rounds it,
// or a tile would be drawn in another cell than GetTile reports.
Vec3 AnchorLocal(const Tilemap& map, const TileEntry& t) {
  Vec3 s = map.cellSize();
  CellPos c{int(std::lround(t.cell.x)), int(std::lround(t.cell.y))};
  return map.CellToLocal(c) + Vec3{map.tileAnchor.x * s.x, map.tileAnchor.y * s.y, 0};
}
bool Drawable(const TileEntry& t) { return t.sprite.get() && t.sprite->texture.get(); }
}  // namespace

bool TilemapRenderer::HasBounds() const {
  auto* map = Get<Tilemap>();
  if (!map) return false;
  for (const TileEntry& t : map->tiles)
    if (Drawable(t)) return true;
  return false;
}

Bounds TilemapRenderer::bounds() const {
  auto* map = Get<Tilemap>();
  bool any = false;
  Bounds local;
  if (map) {
    for (const TileEntry& t : map->tiles) {
      if (!Drawable(t)) continue;
      Bounds b = t.sprite->bounds();
      b.center += AnchorLocal(*map, t);
      // The first tile sets the box, so that the default one is never merged in.
      if (!any) local = b;
      else {
        local.Encapsulate(b.min());
        local.Encapsulate(b.max());
      }
      any = true;
    }
  }
  if (!any) return {transform().position(), {}};
  return TransformBounds(local, transform().localToWorldMatrix());
}

void TilemapRenderer::Render(RenderContext& context) {
  auto* map = Get<Tilemap>();
  if (!map) return;
  const Mat4 m = transform().localToWorldMatrix();
  static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  // Tiles are submitted in list order, one draw each.
  for (const TileEntry& t : map->tiles) {
    if (!Drawable(t)) continue;
    Vec2 pos[4], uv[4];
    t.sprite->GetQuad(pos, uv);
    DrawLocal(context, m, AnchorLocal(*map, t), pos, uv, kQuad, map->color, t.sprite->texture.get());
  }
}

}  // namespace engine
