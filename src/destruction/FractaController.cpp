/*
 * Gathers a mouse gesture in the late step and turns it into erase requests or stamps on the
 * Fracta objects. OnFrame runs first and builds the straight or free-hand cut from points the
 * previous late step stored, and the release then sends that cut; the cut brush builds its own
 * just before sending. The mouseDown flag ties the two steps together: late steps set it, and cuts
 * are rebuilt and previewed only while it is set. Polygon previews and requests both go through
 * PolygonAt, while the stamp preview waits for the camera callback.
 */
#include "destruction/FractaController.h"

#include <algorithm>

#include "destruction/Fracta.h"
#include "destruction/DestructionModifier.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "geometry/Max2D.h"

using namespace engine;

Ref<FractaController> FractaController::instance;
LinearCut FractaController::linearCutLine;
ComplexCut FractaController::complexCutLine;
Pair2DPtr FractaController::linearPair = Pair2D::Zero();
PointListPtr FractaController::complexSlicerPointsList = std::make_shared<PointList>();

ENGINE_REGISTER(FractaController) {
  EnumNames::Register(typeid(FractaController::DestructionType),
                      {"LinearCut", "ComplexCut", "Polygon", "Modifier", "PolygonBrush", "ComplexBrush"});
  EnumNames::Register(typeid(Polygon2D::PolygonType), {"Rectangle", "Circle", "Pentagon", "Hexagon", "Octagon"});
  r.Field("visuals", &FractaController::visuals);
  r.Field("cutSize", &FractaController::cutSize);
  r.Field("destructionType", &FractaController::destructionType);
  r.Field("polygonType", &FractaController::polygonType);
  r.Field("polygonSize", &FractaController::polygonSize);
  r.Field("polygonEdgeCount", &FractaController::polygonEdgeCount);
  r.Field("mouseDown", &FractaController::mouseDown);
  r.Field("modifierSize", &FractaController::modifierSize);
  r.Field("modifierRotation", &FractaController::modifierRotation);
  r.Field("randomRotation", &FractaController::randomRotation);
  r.Field("modifierID", &FractaController::modifierID);
  r.Field("randomModifierID", &FractaController::randomModifierID);
  r.Field("modifierTextures", &FractaController::modifierTextures);
  r.Method("SetLayerType", &FractaController::SetLayerType);
  r.Method("SetDestructionType", &FractaController::SetDestructionType);
}

// Slots are cleared before one is set, so choosing a layer replaces the previous choice: type 3
// leaves only slot 2 on. A type above 10 gives an id the filter ignores, which leaves Selected
// with no slot set. Going back to All does not touch the slots.
void FractaController::SetLayerType(int type) {
  if (type <= 0) {
    destructionLayer->SetLayerType(FractaLayerType::All);
    return;
  }
  destructionLayer->SetLayerType(FractaLayerType::Selected);
  destructionLayer->DisableLayers();
  destructionLayer->SetLayer(type - 1, true);
}

// A number outside 0 to 5 keeps the current tool, because the cast would otherwise store a value
// that none of the switches handles.
void FractaController::SetDestructionType(int type) {
  if (type < 0 || type > int(DestructionType::ComplexBrush)) {
    Log::Warning("FractaController: there is no tool {}", type);
    return;
  }
  destructionType = DestructionType(type);
}

// Without a primary camera the result is the world origin, so callers get a usable point rather
// than a failure.
Vec2 FractaController::GetMousePosition() const {
  Camera* camera = Camera::Primary();
  if (!camera) return {};
  Vec2 m = Input::mousePosition();
  Vec3 w = camera->ScreenToWorld({m.x, m.y, 0});
  return {w.x, w.y};
}

void FractaController::OnCreate() {
  // An existing instance is not tested for, so the controller created last is the one found here.
  instance = Ref<FractaController>(this);
  visuals.Initialize();
}

void FractaController::OnFrame() {
  const bool cutTool = destructionType == DestructionType::LinearCut || destructionType == DestructionType::ComplexBrush;
  // This comes before the drawVisuals test because the release sends the cut built here, even when
  // nothing is previewed.
  if (mouseDown) {
    if (cutTool) linearCutLine = LinearCut::Create(linearPair, cutSize);
    if (destructionType == DestructionType::ComplexCut)
      complexCutLine = ComplexCut::Create(complexSlicerPointsList, cutSize);
  }
  if (!visuals.drawVisuals) return;
  switch (destructionType) {
    case DestructionType::LinearCut:
    case DestructionType::ComplexBrush:
      if (!mouseDown) return;
      visuals.GenerateLinearCutMesh(linearPair, cutSize, transform());
      visuals.Draw();
      break;
    case DestructionType::ComplexCut:
      if (!mouseDown) return;
      visuals.GenerateComplexCutMesh(complexSlicerPointsList, cutSize, transform());
      visuals.Draw();
      break;
    case DestructionType::Polygon:
    case DestructionType::PolygonBrush: {
      // Called mainly to refresh slicePolygon, whose points feed the mesh below; the returned
      // polygon only tells whether there is a shape to show.
      Polygon2DPtr shown = PolygonAt(Vector2D(GetMousePosition()));
      if (!shown) return;
      visuals.GenerateComplexMesh(*slicePolygon->pointsList, transform());
      visuals.Draw();
      break;
    }
    case DestructionType::Modifier: break;
  }
}

void FractaController::OnLateFrame() {
  if (EventSystem::IsPointerOverAnyUI()) return;
  auto pos = std::make_shared<Vector2D>(GetMousePosition());
  // Scrolling first lets a polygon, stamp or brush request of this frame use the new size. A
  // straight or free-hand cut is already built and takes it at the next OnFrame.
  Scroll(Input::AxisValue("Scroll"));
  switch (destructionType) {
    case DestructionType::LinearCut: LinearCutStep(pos); break;
    case DestructionType::ComplexCut: ComplexCutStep(pos); break;
    case DestructionType::Polygon: PolygonStep(pos); break;
    case DestructionType::Modifier: ModifierStep(pos); break;
    case DestructionType::PolygonBrush: PolygonBrushStep(pos); break;
    case DestructionType::ComplexBrush: ComplexBrushStep(pos); break;
  }
}

void FractaController::Scroll(float s) {
  if (s != 0) {
    switch (destructionType) {
      case DestructionType::LinearCut:
      case DestructionType::ComplexCut:
      case DestructionType::ComplexBrush:
        if (cutSize + s > kMinSize) cutSize += s;
        break;
      case DestructionType::Polygon:
      case DestructionType::PolygonBrush:
        if (polygonSize + s > kMinSize) polygonSize += s;
        break;
      case DestructionType::Modifier: break;
    }
  }
  // Stamp size follows the wheel under every tool, at twice the step, and each axis is tested
  // alone. From {1, 0.5} with s = -0.25, x becomes 0.5 while y would reach 0 and stays 0.5, so the
  // proportions can change.
  if (modifierSize.x + 2 * s > kMinSize) modifierSize.x += 2 * s;
  if (modifierSize.y + 2 * s > kMinSize) modifierSize.y += 2 * s;
}

Polygon2DPtr FractaController::PolygonAt(const Vector2D& pos) {
  if (!(polygonSize > 0)) return nullptr;
  // The corner count is a class-wide setting of Polygon2D, so it has to be set before Create.
  Polygon2D::defaultCircleVerticesCount = polygonEdgeCount;
  slicePolygon = Polygon2D::Create(polygonType, polygonSize);
  if (!slicePolygon || slicePolygon->pointsList->size() < 3) return nullptr;
  // Only the list is copied; its entries are the same point objects slicePolygon holds. OnFrame
  // depends on this, since it draws slicePolygon's points and they have to move with the offset.
  // The shape is created again on each call, so offsets do not add up.
  auto polygon = Polygon2D::New(std::make_shared<PointList>(*slicePolygon->pointsList));
  polygon->ToOffset(pos);
  return polygon;
}

void FractaController::LinearCutStep(const Vector2DPtr& pos) {
  if (Input::MousePressed(0)) {
    // The cut brush leaves both ends on one point object; a straight cut needs two.
    if (linearPair->A == linearPair->B) linearPair->B = linearPair->A->Copy();
    linearPair->A->Set(*pos);
  }
  if (Input::MouseHeld(0)) {
    linearPair->B->Set(*pos);
    mouseDown = true;
  } else if (mouseDown) {
    mouseDown = false;
    // OnFrame built this cut earlier in the same frame, from the last position at which the button
    // was held.
    Fracta::DestroyByLinearCutAll(linearCutLine, destructionLayer);
  }
}

void FractaController::ComplexCutStep(const Vector2DPtr& pos) {
  PointList& stroke = *complexSlicerPointsList;
  if (Input::MousePressed(0)) {
    stroke.clear();
    stroke.push_back(pos);
    mouseDown = true;
  }
  if (stroke.empty()) return;
  if (Input::MouseHeld(0)) {
    const double step = double(visuals.minVertexDistance) * double(visuals.visualScale);
    if (step <= 0) return;  // a stroke with no spacing would never stop growing
    // Walks from the last stored point towards the mouse in equal steps, on a copy so that the
    // stored point stays put. With a step of 0.5 and the mouse 1.7 away, points are added at 0.5,
    // 1.0 and 1.5; the remaining 0.2 waits for further movement.
    Vector2DPtr c = stroke.back()->Copy();
    while (Vector2D::Distance(*c, *pos) > step) {
      c->Push(double(float(Vector2D::Atan2(*pos, *c))), double(visuals.visualScale * visuals.minVertexDistance));
      stroke.push_back(c->Copy());
    }
  } else if (mouseDown) {
    mouseDown = false;
    // A one-point stroke has no outline; every object ignores the empty request.
    Fracta::DestroyByComplexCutAll(complexCutLine, destructionLayer);
    // Cleared only after the request, as the cut was created from this list. The empty stroke then
    // makes later calls return early until the next press.
    stroke.clear();
  }
}

void FractaController::PolygonStep(const Vector2DPtr& pos) {
  mouseDown = true;
  if (!Input::MousePressed(0)) return;
  if (Polygon2DPtr polygon = PolygonAt(*pos))
    Fracta::DestroyByPolygonAll(polygon, destructionLayer);
  else
    Log::Warning("FractaController: the polygon tool has no polygon to punch (size {})", polygonSize);
  // Runs even when there was no polygon to punch, and makes its own checks for the click and the
  // textures.
  ModifierStep(pos);
}

// Sends a request on every held frame, but warns about a missing polygon only on the press, so
// holding the button does not fill the log.
void FractaController::PolygonBrushStep(const Vector2DPtr& pos) {
  if (!Input::MouseHeld(0)) {
    mouseDown = false;
    return;
  }
  mouseDown = true;
  if (Polygon2DPtr polygon = PolygonAt(*pos))
    Fracta::DestroyByPolygonAll(polygon, destructionLayer);
  else if (Input::MousePressed(0))
    Log::Warning("FractaController: the polygon brush has no polygon to brush with (size {})", polygonSize);
}

void FractaController::ModifierStep(const Vector2DPtr& pos) {
  mouseDown = true;
  if (!Input::MousePressed(0) || modifierTextures.empty()) return;
  if (modifierID < 0 || modifierID >= int(modifierTextures.size())) {
    Log::Warning("FractaController: stamp texture {} is not one of the {} set", modifierID, modifierTextures.size());
    return;
  }
  Fracta::AddModifierAll(modifierTextures[size_t(modifierID)], pos->ToVector2(), modifierSize, modifierRotation,
                         destructionLayer);
  // Drawn after the stamp is placed, so the preview already shows the angle the next click will
  // use.
  if (randomRotation) modifierRotation = float(Random::RangeInclusive(0, 359));
  if (randomModifierID) modifierID = Random::RangeInclusive(0, std::max(0, int(modifierTextures.size()) - 2));
}

void FractaController::ComplexBrushStep(const Vector2DPtr& pos) {
  if (Input::MousePressed(0)) linearPair->A = pos;
  if (!Input::MouseHeld(0)) {
    mouseDown = false;
    return;
  }
  mouseDown = true;
  linearPair->B = pos;
  // Movement adds up until it passes the spacing: with 0.5 and moves of 0.2 a frame, the third
  // frame cuts a piece 0.6 long. A then moves to its end, so the next piece joins on without a
  // gap.
  if (Vector2D::Distance(*linearPair->A, *pos) > double(visuals.minVertexDistance * visuals.visualScale)) {
    linearCutLine = LinearCut::Create(linearPair, cutSize);
    Fracta::DestroyByLinearCutAll(linearCutLine, destructionLayer);
    linearPair->A = pos;
  }
}

void FractaController::OnCameraRendered(Camera& camera) {
  if (!visuals.drawVisuals || destructionType != DestructionType::Modifier) return;
  if (&camera != Camera::Primary() || modifierTextures.empty()) return;
  if (modifierID < 0 || modifierID >= int(modifierTextures.size())) return;
  if (!stampPreview_) stampPreview_ = Ref<Material>(Material::Create(DestructionModifier::kShader));
  // Set on each draw because modifierID may have changed, while the material itself is created
  // once and kept.
  stampPreview_->mainTexture = modifierTextures[size_t(modifierID)];
  Max2D::DrawImage(*stampPreview_, GetMousePosition(), modifierSize, modifierRotation, visuals.zPosition);
}
