#pragma once
// A screen-space canvas: the root of a user-interface tree, drawn over the cameras' picture.
// Its rectangle covers the screen; its units are scaled from a reference resolution, so a
// layout made for 1280 × 720 keeps its proportions on other screens. The scale factor is
// 2^lerp(log2(screen width / reference width), log2(screen height / reference height),
// widthHeightBlend). World units under a canvas are screen pixels ((0, 0) bottom-left):
// setting an element's world position to a screen point puts its pivot there.
//
// Root canvases draw in increasing `sortingOrder` (ties in scene order), each element
// after its parent and after its earlier siblings. A canvas below another canvas is part
// of that canvas's tree.
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class LayoutGroup;
class RectPlacement;

enum class CanvasScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
  ENGINE_TYPE(Canvas, Behaviour)

 public:
  int sortingOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 designSize{1280, 720};
  float widthHeightBlend = 0.5f;  // 0: follow the width, 1: follow the height
  float scaleFactor = 1;           // ConstantPixelSize only

  // Screen pixels per canvas unit for the current screen size.
  float currentScale() const;
  // The canvas rectangle's size in canvas units (the screen size divided by the scale).
  Vec2 size() const;
  // No canvas above it in the hierarchy.
  bool isRootCanvas() const;

  // Places the canvas over the screen and lays out every element below it.
  void UpdateLayout();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Canvas() override;

  // The enabled root canvases of a scene in drawing order.
  static std::vector<Canvas*> RootCanvases(const Scene& scene);
  // Lays out every root canvas of the scene.
  static void UpdateAllLayouts(const Scene& scene);
  // The screen size the canvases lay out for (the render module's screen, or the
  // engine's configured size).
  static Vec2 ScreenSize();

 private:
  // One element of the tree below the canvas, in layout order, with what was found on it.
  // The finds are made again when the object's components change (see ComponentsStamp).
  struct LayoutEntry {
    const Transform* transform = nullptr;
    uint64_t stamp = 0;
    RectPlacement* placement = nullptr;
    LayoutGroup* group = nullptr;
  };
  // Lays out the tree below `parent`, whose rectangle (zero without a placement) is given.
  void LayOut(Transform& parent, const Rect& parentRect, size_t& next);
  std::vector<LayoutEntry> layoutEntries_;
  // The placement and layout group on the canvas's own object.
  uint64_t ownStamp_ = 0;
  bool ownLooked_ = false;
  RectPlacement* ownPlacement_ = nullptr;
  LayoutGroup* ownGroup_ = nullptr;
};

}  // namespace engine
