/*
 * Names the battle component types to the engine's type registry in a single function. The fields
 * and methods of a type are described in the ENGINE_REGISTER block next to its own code, as in
 * AimHintPlacement, Explosion and GameManager; here the types themselves are listed. DuelLink has
 * no entry, being a plain interface and not an engine component.
 */
#include "battle/BattleTypes.h"

#include "battle/AIEnemy.h"
#include "battle/CameraController.h"
#include "battle/CameraZoom.h"
#include "battle/Explosion.h"
#include "battle/GameManager.h"
#include "battle/Ground.h"
#include "battle/Health.h"
#include "battle/LaunchArcRenderer.h"
#include "battle/PausePanel.h"
#include "battle/Player.h"
#include "battle/Rocket.h"
#include "battle/SelfAimingRocket.h"
#include "battle/ShakeCamera.h"
#include "battle/ShakerManager.h"
#include "battle/TankAim.h"
#include "battle/TankAim_2.h"
#include "battle/TankController.h"
#include "battle/TankParts.h"
#include "battle/TankWeapons.h"
#include "battle/TerrainPiece.h"
#include "battle/AimHintPlacement.h"
#include "battle/TurnBanner.h"
#include "battle/UIHealthbar.h"
#include "battle/UIManager.h"
#include "battle/VirtualCameraShaker.h"

namespace battle {

// A new component of this library needs both its header above and a line here.
void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<AIEnemy>();
  registry.Register<CameraController>();
  registry.Register<CameraZoom>();
  registry.Register<Explosion>();
  registry.Register<GameManager>();
  registry.Register<Ground>();
  registry.Register<Health>();
  registry.Register<LaunchArcRenderer>();
  registry.Register<PausePanel>();
  registry.Register<Player>();
  registry.Register<Rocket>();
  registry.Register<SelfAimingRocket>();
  registry.Register<ShakeCamera>();
  registry.Register<ShakerManager>();
  registry.Register<TankAim>();
  registry.Register<TankAim_2>();
  registry.Register<TankController>();
  // Stats is nested in TankController, so naming it takes the full class definition from the
  // header; a forward declaration would not do.
  registry.Register<TankController::Stats>();
  registry.Register<TankParts>();
  registry.Register<TankWeapons>();
  registry.Register<TerrainPiece>();
  registry.Register<AimHintPlacement>();
  registry.Register<TurnBanner>();
  registry.Register<UIHealthbar>();
  registry.Register<UIManager>();
  registry.Register<VirtualCameraShaker>();
}

}  // namespace battle
