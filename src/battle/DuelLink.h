#pragma once
// The other device of an online duel, as the battle sees it. An online match is a
// two-player duel in which one of the two sides is played on another device: the online
// library installs a link before the battle scene loads and removes it afterwards. The
// battle asks it which side plays here, which tanks the host chose, and lets it add its
// own controller to the tank of the side played elsewhere (in place of a Player).
// Sides are numbered 1 (the first tank, the host's) and 2 (the second, the guest's).
#include <string>

namespace engine {
class SceneObject;
}

class DuelLink {
 public:
  virtual ~DuelLink() = default;
  // The link of the online match under way, or null.
  static DuelLink* Current();
  static void SetCurrent(DuelLink* link);

  // The side played on this device, 1 or 2.
  virtual int LocalSide() const = 0;
  // The catalogue name of side `side`'s tank.
  virtual std::string TankName(int side) const = 0;
  // Adds the controller of the side played elsewhere to its freshly spawned tank.
  virtual void AttachRemote(engine::SceneObject& tank, int side) = 0;
  // What the turn banner says instead of whose turn it is (a dropped connection); empty:
  // nothing to say.
  virtual std::string Notice() const { return {}; }
  // The result panel's PLAY AGAIN was pressed: the other player is asked for a rematch.
  virtual void AskRematch() {}
};
