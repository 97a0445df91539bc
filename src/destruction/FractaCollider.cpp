// Fracta: the collider rebuild after a redraw, splitting into pieces, and anchors.
#include <fmt/format.h>

#include "destruction/Fracta.h"
#include "destruction/FractaGeometry.h"
#include "destruction/FractaStats.h"
#include "destruction/LooseTexels.h"
#include "destruction/ThinStrands.h"
#include "engine/core/Engine.h"
#include "engine/outlines/SpriteOutline.h"
#include "engine/physics/Body2D.h"
#include "geometry/Math2D.h"
#include "geometry/Polygon2DList.h"

using namespace engine;

namespace {

// The first polygon collider of the object that is not on its way out.
PolygonCollider* LivePolygonCollider(const SceneObject& object) {
  for (PolygonCollider* c : object.GetAll<PolygonCollider>())
    if (c->alive()) return c;
  return nullptr;
}

// The picture the outline follows: the sprite shown, or for the mesh kind, which shows its
// read-back through a mesh, a sprite made from that read-back in the same local frame.
Ref<Sprite> TracedPicture(const Fracta& f) {
  if (f.textureType != Fracta::TextureType::Mesh) return f.spriteRenderer ? f.spriteRenderer->sprite : Ref<Sprite>();
  const Texture* read = f.outputTexture.get();
  if (!read || read->Empty()) return {};
  return Ref<Sprite>(Sprite::Create(f.outputTexture, Rect{0, 0, float(read->width()), float(read->height())},
                                    {0.5f, 0.5f}, f.pixelsPerUnit));
}

// Whether the traced outline is the fallback of a picture with nothing opaque: a single path
// starting with the pentagon's first two corners, scaled by half the picture's width.
bool IsEmptyOutline(const PolygonCollider& collider, const Sprite& picture) {
  if (collider.pathCount() != 1 || collider.GetPath(0).size() < 2) return false;
  if (!picture.texture || !(picture.pixelsPerUnit > 0)) return false;
  const float halfWidth = float(picture.texture->width()) / (2 * picture.pixelsPerUnit);
  const auto& path = collider.GetPath(0);
  return IsFallbackStart(path[0] / halfWidth, path[1] / halfWidth);
}

}  // namespace

void Fracta::UpdateCollider() {
  PolygonCollider* collider = LivePolygonCollider(object());
  if (!collider) return;
  const Ref<Sprite> picture = TracedPicture(*this);
  if (!picture) return;
  if (textureType == TextureType::Sprite && split.enabled) ClearLooseTexels(*picture);
  // The collider keeps its identity (anchors and contacts refer to it); its outline is
  // traced again from the picture the redraw has just made.
  if (textureType == TextureType::Mesh) collider->SetPaths(SpriteColliderPaths(*picture));
  else collider->Retrace();
  // An emptied object goes at the end of the frame; until then it is tested like any other,
  // so an anchored one still reports that it came loose.
  if (IsEmptyOutline(*collider, *picture)) Destroy(&object());
  if (textureType != TextureType::Sprite) return;
  if (!split.enabled || (split.splitLimit && split.splitCount > split.maxSplits)) return;

  PolygonList regions = Polygon2DList::CreateFromPolygonColliderToLocalSpace(collider);
  // Crumbs (a few texels left along a cut) are not pieces: splitting them off would make
  // pieces of pieces without end. They are erased from the pieces that are made.
  PolygonList crumbs;
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  const double minArea = kMinPieceTexels / (double(ppu) * ppu);
  std::erase_if(regions, [&](const Polygon2DPtr& r) {
    if (r->GetArea() >= minArea) return false;
    crumbs.push_back(r);
    return true;
  });
  Ref<SceneObject> report;
  if (regions.size() == 1) {
    if (!anchorColliders.empty() && Detach(*collider)) report = Ref<SceneObject>(&object());
  } else if (regions.size() > 1) {
    SplitInto(regions, crumbs);
  }
  if (report && !destructionAnchorEvent.empty()) {
    FractaEvent e;
    e.reportList.push_back(report);
    destructionAnchorEvent.Invoke(e);
  }
}

void Fracta::ClearLooseTexels(const Sprite& picture) {
  Texture* texture = picture.texture.get();
  if (!texture) return;
  const bool firstLook = texture != looseTexelsTexture_.get();
  const PixelRect changed = firstLook ? texture->Bounds() : texture->ChangedSince(looseTexelsCheckedAt_);
  // Hairs first (a strand cut off may leave loose texels behind it), where erasing made them:
  // in what changed, or in the whole first picture of a piece split off; an object's own
  // first picture keeps its fine lines.
  if (!firstLook || split.splitCount > 0) EraseThinStrands(*texture, changed);
  EraseLooseTexels(*texture, changed, int(kMinPieceTexels));
  looseTexelsTexture_ = picture.texture;
  looseTexelsCheckedAt_ = texture->ChangeCount();
}

void Fracta::SplitInto(const std::vector<Polygon2DPtr>& regions, const std::vector<Polygon2DPtr>& crumbs) {
  Body2D* body = Get<Body2D>();
  Transform& self = transform();
  int i = 1;
  for (const Polygon2DPtr& region : regions) {
    SceneObject* piece = CreateObject(fmt::format("{} ({})", object().name, i), self.parent());
    region->CreatePolygonCollider(*piece);
    piece->transform().SetPosition(self.position());
    piece->transform().SetRotation(self.rotation());
    piece->transform().SetLocalScale(self.localScale());
    CopyComponents(*this, *piece);
    if (auto* renderer = piece->Get<SpriteRenderer>(); renderer && spriteRenderer)
      renderer->sprite = spriteRenderer->sprite;

    Fracta* f = piece->Add<Fracta>();
    f->replaceSprite = true;
    f->originalSprite = originalSprite;
    f->originalSpriteMaterial = originalSpriteMaterial;
    f->centerOfMass = centerOfMass;
    f->customPolygon = region;
    f->modifiers = modifiers;
    f->eraseMeshes = eraseMeshes;
    f->split.enabled = true;
    f->split.splitLimit = split.splitLimit;
    f->split.maxSplits = split.maxSplits;
    f->split.splitCount = split.splitCount + 1;
    for (const Polygon2DPtr& other : regions)
      if (other != region) f->erasePolygons.push_back(other);
    f->erasePolygons.insert(f->erasePolygons.end(), crumbs.begin(), crumbs.end());

    if (body) {
      if (auto* b = piece->Get<Body2D>()) {
        b->SetBodyType(body->bodyType());
        b->SetVelocity(body->velocity());
        b->SetAngularVelocity(body->angularVelocity());
        b->SetAngularDamping(body->angularDamping());
        b->SetConstraints(body->constraints());
        b->SetGravityFactor(body->gravityFactor());
        b->SetCollisionDetection(body->collisionDetection());
        if (centerOfMass == CenterOfMass::RigidbodyOnly) b->SetCenterOfMass({0, 0});
      }
    }
    ++FractaStats::piecesSplit;
    ++i;
  }
  Destroy(&object());
}

bool Fracta::Detach(const PolygonCollider& collider) const {
  const PolygonList outlines = Polygon2DList::CreateFromPolygonColliderToWorldSpace(&collider);
  if (outlines.empty()) return false;
  const Polygon2D& outline = *outlines.front();
  bool attached = true;
  for (size_t i = 0; i < anchorColliders.size() && i < anchorPolygons.size(); ++i) {
    const Ref<Collider>& anchor = anchorColliders[i];
    if (!anchor || !anchor->HasOwner() || !anchorPolygons[i]) {
      attached = false;
      continue;
    }
    Polygon2DPtr q = anchorPolygons[i]->ToWorldSpace(anchor->transform());
    bool inHole = false;
    for (const auto& hole : *outline.holesList)
      if (hole->PolyInPoly(*q)) inHole = true;
    if (inHole) attached = false;
    else attached = attached && Math2D::PolyCollidePoly(*q, outline);
  }
  return !attached;
}
