/*
 * Turns a tank's death into the duel's result: while enabled it listens to the health component
 * found at creation, and on death it names the other side winner, then schedules the tank's
 * removal.
 */
#include "online/RemoteTank.h"

#include "battle/GameManager.h"
#include "battle/Health.h"
#include "engine/core/Engine.h"

using namespace engine;

ENGINE_REGISTER(RemoteTank) {
  r.Field("side", &RemoteTank::side);
  r.Field("health", &RemoteTank::health);
  r.Method("Death", &RemoteTank::Death);
}

void RemoteTank::OnCreate() { health = Ref<Health>(Get<Health>()); }

void RemoteTank::OnEnable() {
  if (health) health->OnDeath.Add([this] { Death(); }, this);
}

void RemoteTank::OnDisable() {
  // Removes the handler by its owner, so enabling again does not subscribe Death twice.
  if (health.get()) health->OnDeath.RemoveOwner(this);
}

void RemoteTank::Death() {
  if (GameManager::instance) GameManager::instance->DuelWon(side == 1 ? 2 : 1);
  Destroy(&object(), kRemoveDelay);
}
