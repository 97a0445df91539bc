#pragma once
// The line that tells the player their progress is not being saved: "Progress cannot be
// saved: <reason>", drawn over every scene (menus and battles) in the label pass, for as long
// as the current store's writes do not reach its file (a store refused at start, or one whose
// writes began to fail during the session).
#include <string>

#include "engine/core/Engine.h"

class SaveProblemBanner final : public engine::EngineModule {
 public:
  // The banner's text for the current store; empty when progress is being saved.
  static std::string Text();
  void OnInput() override;

 private:
  bool connected_ = false;
};
