/*
 * Moves the aim hint out of the way of whatever it would hide. Each late frame OnLateFrame asks
 * Covered how many tanks and visible dots the hint overlaps on screen, and does nothing while the
 * answer is zero. Otherwise it tries the other corners by really moving the hint with PlaceAt and
 * measuring again, so the placement itself is the working state of the search and corner_ follows
 * it.
 */
#include "battle/AimHintPlacement.h"

#include "battle/AIEnemy.h"
#include "battle/GameManager.h"
#include "battle/Player.h"
#include "battle/TankAim_2.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectPlacement.h"

using namespace engine;

ENGINE_REGISTER(AimHintPlacement) { r.Field("inset", &AimHintPlacement::inset); }

// Anchor and pivot share the same corner, so the inset is measured from the hint's own corner and
// its sign must point inward. Corner 2 gives at = (0, 1) and, with the default inset, an offset of
// (24, -36).
void AimHintPlacement::PlaceAt(int corner) {
  auto* placement = Get<RectPlacement>();
  if (!placement) return;
  const Vec2 at{corner % 2 == 0 ? 0.0f : 1.0f, corner < 2 ? 0.0f : 1.0f};
  placement->SetAnchors(at, at);
  placement->SetPivot(at);
  placement->SetOffset({at.x == 0 ? inset.x : -inset.x, at.y == 0 ? inset.y : -inset.y});
  corner_ = corner;
}

// Without a placement, a camera or a match the count is 0, which OnLateFrame takes as nothing to
// avoid.
int AimHintPlacement::Covered() const {
  const auto* placement = Get<RectPlacement>();
  const Camera* camera = Camera::Primary();
  const GameManager* match = GameManager::instance ? GameManager::instance.get() : nullptr;
  if (!placement || !camera || !match) return 0;
  const Rect hint = placement->screenRect();
  int covered = 0;
  const auto tank = [&](const Transform* t) {
    if (!t) return;
    const Vec3 p = t->position();
    const Vec3 a = camera->WorldToScreen({p.x - kTankHalfWidth, p.y, p.z});
    const Vec3 b = camera->WorldToScreen({p.x + kTankHalfWidth, p.y + kTankHeight, p.z});
    // The two projected points may come out in either order, so min and fabs keep the size from
    // going negative.
    const Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    if (hint.Overlaps(box)) ++covered;
  };
  if (match->player) tank(&match->player->transform());
  if (match->enemy) tank(&match->enemy->transform());
  if (match->secondPlayer) tank(&match->secondPlayer->transform());
  if (const TankAim_2* drawer = match->dots ? match->dots->Get<TankAim_2>() : nullptr;
      drawer && match->dots->activeInTree()) {
    for (const auto& dot : drawer->dots) {
      if (!dot || !dot->object().activeInTree()) continue;
      const Vec3 s = camera->WorldToScreen(dot->position());
      if (hint.Overlaps({s.x - kDotRadius, s.y - kDotRadius, 2 * kDotRadius, 2 * kDotRadius})) ++covered;
    }
  }
  return covered;
}

void AimHintPlacement::OnLateFrame() {
  if (Covered() == 0) return;
  // The first corner, in order from the current one, that covers nothing; else the one that
  // covers least.
  const int start = corner_;
  // From corner 1 the search tries 2, 3 and 0. The strict comparison keeps the earlier corner on a
  // tie, the starting one first.
  int best = start, least = Covered();
  for (int step = 1; step < 4; ++step) {
    const int corner = (start + step) % 4;
    PlaceAt(corner);
    const int covered = Covered();
    if (covered < least) best = corner, least = covered;
    if (covered == 0) return;
  }
  // The loop leaves the hint in the last corner tried, so it has to be put back to the best one.
  PlaceAt(best);
}
