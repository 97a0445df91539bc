#pragma once
// The showcase's autoplay: like a visitor it opens every sub-scene from the overview's
// buttons, presses each tool button of the sub-scene's control panel and uses that tool
// on the sub-scene's objects (cuts dragged, polygons clicked, brushes painted, stamps
// placed, layer buttons pressed between satellite strokes, space held at the wheel), all
// through injected pointer, key and button input, then saves a screenshot of what is left
// and goes back to the overview, which rebuilds the sub-scene. Idle outside the showcase.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

class DemoSelection;

class ShowcaseTour : public engine::EngineModule {
 public:
  // Screenshots go next to `shotBase` as "<stem>_NN_<sub-scene>.png" (and "_before").
  explicit ShowcaseTour(std::filesystem::path shotBase);

  void OnFrameEnd() override;
  bool Finished() const { return finished_; }
  int shotsTaken() const { return shotsTaken_; }

 private:
  // One scripted step: runs once per frame with its frame index until it returns true;
  // steps it plans (into inserts_) run right after it.
  using Step = std::function<bool(int frame)>;
  void Plan(DemoSelection& selection);
  void PlanSubScene(int id, const std::string& name);
  void PlanTool(int id, const std::string& button);
  void Shot(const std::string& label);

  std::filesystem::path shotBase_;
  std::vector<Step> steps_;
  std::vector<Step> inserts_;
  size_t current_ = 0;
  int frameInStep_ = 0;
  bool planned_ = false;
  bool finished_ = false;
  int shotsTaken_ = 0;
};
