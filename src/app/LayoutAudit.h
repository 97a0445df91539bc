#pragma once
// Runs the layout check (engine/ui/LayoutCheck.h) on every screen a run shows and writes what
// it found into the run report under "layout": per scene, the controls that leave the screen,
// overlap another or are too small to hit. A screen is checked once its controls have held
// still for a moment (a panel that slides in is checked where it comes to rest), and again
// whenever the set of reachable controls changes (a panel opens).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

class LayoutAudit : public engine::EngineModule {
 public:
  void OnSceneLoaded(engine::Scene& scene) override;
  void OnFrameEnd() override;
  void WriteReport() const;

 private:
  struct SceneFindings {
    int screensChecked = 0;
    std::set<std::string> seen;          // problem keys already listed
    std::vector<std::string> problems;   // one line each, in the order found
  };
  std::string sceneName_;
  int frame_ = 0;
  std::string lastLayout_;     // the controls at the last look
  std::string checkedLayout_;  // the controls last checked
  std::map<std::string, SceneFindings> scenes_;
  std::vector<std::string> sceneOrder_;
};
