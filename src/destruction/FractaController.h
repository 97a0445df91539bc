#pragma once
// Destroys destructible objects with the mouse. Six tools: a straight cut from press to
// release, a free-hand cut along the dragged path, a polygon punched at each click (plus a
// stamp when stamp textures are set), a stamp at each click, a polygon brushed every frame
// the button is held, and a cut brush that cuts short straight pieces as the pointer moves.
// Every gesture becomes one all-object request filtered by `destructionLayer`. The scroll
// wheel sizes the cuts, polygons and stamps; pointers over the interface are ignored.
//
// Each frame, before input, the cut being drawn is rebuilt and previewed; the input step
// runs after all frame steps. The strokes and cuts are class-wide, shared by all controllers.
#include <memory>
#include <vector>

#include "destruction/FractaLayer.h"
#include "destruction/FractaVisuals.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "geometry/ComplexCut.h"
#include "geometry/LinearCut.h"
#include "geometry/Polygon2D.h"

class FractaController : public engine::Behaviour {
  ENGINE_TYPE(FractaController, engine::Behaviour)

 public:
  enum class DestructionType : int32_t {
    LinearCut = 0,
    ComplexCut = 1,
    Polygon = 2,
    Modifier = 3,
    PolygonBrush = 4,
    ComplexBrush = 5
  };
  static constexpr float kMinSize = 0.05f;  // scrolling never takes a size to this or below

  static engine::Ref<FractaController> instance;

  FractaVisuals visuals;
  float cutSize = 0.25f;
  DestructionType destructionType = DestructionType::LinearCut;
  std::shared_ptr<FractaLayer> destructionLayer = FractaLayer::Create();
  static LinearCut linearCutLine;
  static ComplexCut complexCutLine;
  Polygon2D::PolygonType polygonType = Polygon2D::PolygonType::Pentagon;
  Polygon2DPtr slicePolygon;
  float polygonSize = 5;
  int polygonEdgeCount = 15;
  static Pair2DPtr linearPair;
  static PointListPtr complexSlicerPointsList;
  bool mouseDown = false;
  engine::Vec2 modifierSize{1, 1};
  float modifierRotation = 0;
  bool randomRotation = true;
  int modifierID = 0;
  bool randomModifierID = false;
  std::vector<engine::Ref<engine::Texture>> modifierTextures;

  // 0: every layer; n >= 1: layer slot n - 1 only.
  void SetLayerType(int type);
  // Tool by number (buttons): 0 LinearCut ... 5 ComplexBrush.
  void SetDestructionType(int type);
  // The mouse in world space, through the main camera.
  engine::Vec2 GetMousePosition() const;

  void OnCreate() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnCameraRendered(engine::Camera& camera) override;

 private:
  void Scroll(float s);
  // The tool's polygon at `pos`: its points are slicePolygon's own, moved there.
  Polygon2DPtr PolygonAt(const Vector2D& pos);
  void LinearCutStep(const Vector2DPtr& pos);
  void ComplexCutStep(const Vector2DPtr& pos);
  void PolygonStep(const Vector2DPtr& pos);
  void PolygonBrushStep(const Vector2DPtr& pos);
  void ModifierStep(const Vector2DPtr& pos);
  void ComplexBrushStep(const Vector2DPtr& pos);

  engine::Ref<engine::Material> stampPreview_;
};
