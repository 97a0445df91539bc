#pragma once
// Makes one scene object destructible. The component keeps what the erase pipeline needs:
// the kind of picture the object shows, the picture every redraw starts from, the queue of
// erase requests, the stamps, the meshes of everything erased so far, the render texture a
// buffer camera draws into and the readable texture it reads back, and the settings for
// splitting, chunking and anchoring.
//
// At start a sprite or mesh object asks the manager for a buffer whose first redraw makes
// the picture it shows from then on; a sprite shape or tilemap is baked once into a sprite
// destructible; a chunked sprite becomes a grid of sprite destructibles. Every enabled
// component is in one class-wide registry that the all-object requests walk.
//
// Requests take world-space outlines. A request that misses the object is ignored, one
// that swallows it destroys it, any other is queued and redrawn by a buffer in the same
// frame; the collider is then traced again from the new picture, an emptied object is
// destroyed and an object that fell apart is split into pieces.
#include <memory>
#include <vector>

#include "destruction/DestructionEvent.h"
#include "destruction/DestructionLayer.h"
#include "destruction/DestructionModifier.h"
#include "destruction/FractaCodecs.h"
#include "destruction/FractaEvent.h"
#include "destruction/FractaLayer.h"
#include "destruction/FractaRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "geometry/ComplexCut.h"
#include "geometry/LinearCut.h"
#include "geometry/Polygon2D.h"

class FractaBuffer;

// Sprites the package makes from its pictures (pieces, bakes, chunks) extrude their mesh
// this many texels.
inline constexpr uint32_t kFractaSpriteExtrude = 2;

class Fracta : public engine::Behaviour {
  ENGINE_TYPE(Fracta, engine::Behaviour)

 public:
  enum class TextureType : int32_t { Sprite = 0, Mesh = 1, SpriteShape = 2, Tilemap = 3 };
  enum class CenterOfMass : int32_t { Default = 0, RigidbodyOnly = 1 };
  enum class SpriteShapeBounds : int32_t { Renderer = 0, Collider = 1 };
  using FractaEventFunction = std::function<void(FractaEvent&)>;

  static constexpr const char* kMissingRenderer = "Fracta: Game object is missing SpriteRenderer Component";

  TextureType textureType = TextureType::Sprite;
  DestructionLayer destructionLayer = DestructionLayer::Layer1;
  CenterOfMass centerOfMass = CenterOfMass::Default;
  SpriteShapeBounds spriteShapeBounds = SpriteShapeBounds::Renderer;
  FractaSplit split;
  engine::FilterMode filterMode = engine::FilterMode::Point;
  FractaGridSize gridSize;
  FractaChunks chunks;
  engine::Ref<FractaBuffer> buffer;
  engine::Ref<engine::RenderTexture> renderTexture;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::Sprite> outputSprite;
  engine::Ref<engine::Material> outputMaterial;
  engine::Ref<engine::Texture> outputTexture;
  engine::Ref<engine::Sprite> originalSprite;
  engine::Ref<engine::Material> originalSpriteMaterial;
  std::vector<DestructionEvent> eraseEvents;
  std::vector<DestructionModifier> modifiers;
  bool modifiersAdded = false;
  bool replaceSprite = false;
  bool initialized = false;
  std::vector<Polygon2DPtr> erasePolygons;
  std::vector<engine::Ref<engine::Mesh>> eraseMeshes;
  Polygon2DPtr customPolygon;
  float pixelsPerUnit = 100;
  float scaledPixelsPerUnit = 100;
  bool init = false;
  std::vector<Polygon2DPtr> anchorPolygons;
  std::vector<engine::Ref<engine::Collider>> anchorColliders;
  // How many of `modifiers` the render texture's picture already carries.
  size_t modifiersDrawn = 0;

  // --- Registry.
  static std::vector<Fracta*> GetList();
  static std::vector<Fracta*> GetListLayer(const std::shared_ptr<FractaLayer>& layer);

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override { Start(); }
  // The set-up by kind; public so that it can also be called directly.
  void Start();

  float GetOrtographicSize() const;
  Polygon2DPtr GetBoundPolygon() const;

  // Adds a component of `script`'s kind to `gObject` with its public settings, then gives
  // each behaviour of `gObject`'s tree the enabled flag of the first behaviour of the same
  // type in `copyObject`'s tree. False (and nothing copied) for a transform.
  static bool CopyComponent(engine::Component& script, engine::SceneObject& gObject, engine::SceneObject& copyObject);
  // Copies every component of `slicer`'s object but colliders of the polygon, box, circle
  // and capsule kinds and destructibles.
  static void CopyComponents(Fracta& slicer, engine::SceneObject& gObject);

  // --- Layers.
  int GetLayerID() const { return static_cast<int>(destructionLayer); }
  bool MatchLayers(const std::shared_ptr<FractaLayer>& sliceLayer) const;

  // --- Requests on this object (world space).
  void DestroyByPolygon(Polygon2DPtr polygon);
  void DestroyByCollider(engine::Ref<engine::Collider> collider);
  void DestroyByLinearCut(const LinearCut& linearCut);
  void DestroyByComplexCut(const ComplexCut& complexCut);
  void AddModifier(engine::Ref<engine::Texture> texture, engine::Vec2 position, engine::Vec2 size, float rotation);

  // --- Requests on every registered object that passes `layer` (none: all).
  static void DestroyByPolygonAll(Polygon2DPtr polygon, std::shared_ptr<FractaLayer> layer = nullptr);
  static void DestroyByLinearCutAll(const LinearCut& linearCut, std::shared_ptr<FractaLayer> layer = nullptr);
  static void DestroyByComplexCutAll(const ComplexCut& complexCut, std::shared_ptr<FractaLayer> layer = nullptr);
  static void AddModifierAll(engine::Ref<engine::Texture> texture, engine::Vec2 position, engine::Vec2 size,
                             float rotation, std::shared_ptr<FractaLayer> layer = nullptr);

  // --- Collider rebuild, splitting and anchors.
  void UpdateCollider();
  bool Detach(const engine::PolygonCollider& collider) const;
  void AddAnchorEvent(FractaEventFunction e) { destructionAnchorEvent.Add(std::move(e)); }
  engine::Event<FractaEvent&>& anchorEvent() { return destructionAnchorEvent; }

 private:
  void StartSpriteRenderer();
  void StartChunks();
  void StartSpriteShape();
  void StartTilemap();
  // Bakes C (this object's copy on the visible object) through its dedicated buffer now,
  // so that the first physics step and picture already see the bake.
  static void BakeNow(Fracta& copy);
  void RequestRedraw();
  // Smallest region, in texels of the picture, that becomes a piece of its own.
  static constexpr double kMinPieceTexels = 16;
  void SplitInto(const std::vector<Polygon2DPtr>& regions, const std::vector<Polygon2DPtr>& crumbs);
  // Clears the loose texels (islands under kMinPieceTexels texels) in what changed of the picture
  // since the last look, so that no loose dots travel with the pieces.
  void ClearLooseTexels(const engine::Sprite& picture);
  engine::Ref<engine::Texture> looseTexelsTexture_;
  uint64_t looseTexelsCheckedAt_ = 0;

  engine::Event<FractaEvent&> destructionAnchorEvent;
};
