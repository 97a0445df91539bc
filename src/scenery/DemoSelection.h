#pragma once
// Switches the showcase between its overview (sub-scene 0) and its sub-scenes: shows the
// current sub-scene's controller and panels and hides the others', rebuilds a sub-scene
// from its template when it is left for the overview, steers the camera toward the current
// sub-scene and fades the backgrounds, easing 5 percent a frame. It also turns global
// gravity off, so the showcase's pieces float unless something pulls them.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "scenery/DemoScene.h"

class FractaController;

class DemoSelection : public engine::Behaviour {
  ENGINE_TYPE(DemoSelection, engine::Behaviour)

 public:
  static constexpr float kEase = 0.05f;
  static engine::Ref<DemoSelection> instance;

  engine::Ref<engine::SceneObject> UI;  // the overview's panel
  int sceneID = 0;
  std::vector<DemoScene> scenes;

  void SetScene(int id);
  void ResetScene(int id);
  void ResetCurrentScene();
  void SetLayer(int layerID);
  // Switches the current sub-scene's controller to tool `tool` (its number, 0..5).
  void SetTool(int tool);
  void OpenInfo(int id);
  void DisableInfo();

  void OnStart() override;
  void OnFrame() override;

  // The chosen tool's and layer's buttons on a control panel: gold, with dark lettering.
  static constexpr engine::Color kChosenColor{1.0f, 0.824f, 0.247f, 1.0f};
  static constexpr engine::Color kChosenLabelColor{0.169f, 0.133f, 0.2f, 1.0f};

 private:
  void Show(int id, bool touchInformation);
  // Draws the current control panel's buttons that call `method` with `value` as chosen, and
  // the others calling `method` in their own colour.
  void MarkChoice(const std::string& method, int value);
  std::unordered_map<const engine::Graphic*, engine::Color> ownColors_;
  int chosenLayer_ = 0;
  FractaController* CurrentController() const;
};
