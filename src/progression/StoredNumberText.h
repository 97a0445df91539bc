#pragma once
// Shows an integer of the saved progress in the object's text when the scene starts, as
// `prefix` + value (the menu's coin balance, the coins a won battle earned). Until the
// menus and the reward screen exist, this is how those screens show their numbers.
#include <string>

#include "engine/core/Component.h"

class StoredNumberText : public engine::Behaviour {
  ENGINE_TYPE(StoredNumberText, engine::Behaviour)

 public:
  std::string key;     // store key, e.g. "Coins Earned"
  std::string prefix;  // put before the number, e.g. "+"
  void OnStart() override;
};
