#pragma once
// Opens one of the panels a player reaches by pressing, as soon as its screen is up, so that
// a headless run can show it (--open): "purchase" (the menu's tank choice with the purchase
// prompt of the first tank not owned), "pause" (a battle's pause panel, once the first turn
// has begun). Once opened it is left alone: the run goes on as it would.
#include <string>

#include "engine/core/Engine.h"

class PanelOpener final : public engine::EngineModule {
 public:
  // The panels it knows, for the command line.
  static bool Knows(const std::string& panel);
  explicit PanelOpener(std::string panel) : panel_(std::move(panel)) {}
  void OnFrameEnd() override;
  bool opened() const { return opened_; }
  // The report says which panel was opened ("opened").
  void WriteReport() const;

 private:
  std::string panel_;
  bool opened_ = false;
};
