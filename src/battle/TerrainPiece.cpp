/*
 * Marks its object as ground on creation and again on start, then checks in each frame whether a
 * piece with a Body2D still overlaps a boundary area, and destroys it when it overlaps none.
 */
#include "battle/TerrainPiece.h"

#include "engine/core/Engine.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

ENGINE_REGISTER(TerrainPiece) {}

void TerrainPiece::OnCreate() { MarkAsGround(); }

void TerrainPiece::OnStart() { MarkAsGround(); }

void TerrainPiece::MarkAsGround() {
  SceneObject& o = object();
  o.tag = kGround;
  o.layer = Layers::Find(kGround);
  if (auto* renderer = Get<SpriteRenderer>()) renderer->sortingLayer = kGround;
}

void TerrainPiece::OnFrame() {
  // Only loose pieces move; the ground that stays put never leaves the battlefield.
  if (!Get<Body2D>()) return;
  const auto* renderer = Get<SpriteRenderer>();
  if (!renderer || !renderer->HasBounds()) return;
  const Bounds piece = renderer->bounds();
  bool bounded = false;
  for (SceneObject* area : Engine::Current().scene().FindAllWithTag(kBoundary)) {
    const auto* c = area->Get<Collider>();
    if (!c) continue;
    // Set only by an area with a collider: when no such area exists, the piece is kept, because
    // nothing says where the battlefield ends.
    bounded = true;
    Bounds b = c->bounds();
    b.center.z = piece.center.z;  // the battlefield is a flat area
    // Touching one area is enough to stay.
    if (b.Intersects(piece)) return;
  }
  if (bounded) Destroy(&object());
}
