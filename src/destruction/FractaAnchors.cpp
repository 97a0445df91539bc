/*
 * Passes the anchors' outlines to the object's Fracta at start and subscribes to its anchor event,
 * which later gives the reported objects a physics body if the type asks for it.
 */
#include "destruction/FractaAnchors.h"

#include "destruction/Fracta.h"
#include "engine/physics/Body2D.h"
#include "geometry/Polygon2DList.h"

using namespace engine;

ENGINE_REGISTER(FractaAnchors) {
  r.Field("anchorColliders", &FractaAnchors::anchorColliders);
  r.Field("anchorType", &FractaAnchors::anchorType);
  EnumNames::Register(typeid(FractaAnchors::AnchorType), {"AttachRigidbody", "Nothing"});
}

void FractaAnchors::OnStart() {
  if (anchorColliders.empty()) return;
  // The object's live destructible: a component replaced this frame (a bake's hand-over)
  // is still on the object until the frame ends.
  Fracta* d = nullptr;
  for (Fracta* f : object().GetAll<Fracta>())
    if (f->alive()) {
      d = f;
      break;
    }
  if (!d) return;
  for (const Ref<Collider>& a : anchorColliders) {
    if (!a || !a->HasOwner()) continue;
    PolygonList outlines = Polygon2DList::CreateFromObject(a->object());
    if (outlines.empty()) continue;
    // Both lists grow together, so the entries added here pair up; an anchor without an outline
    // adds to neither.
    d->anchorPolygons.push_back(outlines.front());
    d->anchorColliders.push_back(a);
  }
  // The event can outlive this component, so the handler holds a Ref and does nothing once it is
  // empty.
  Ref<FractaAnchors> self(this);
  d->AddAnchorEvent([self](FractaEvent& e) {
    if (self) self->OnAnchorEvent(e);
  });
}

void FractaAnchors::OnAnchorEvent(FractaEvent& e) {
  if (anchorType != AnchorType::AttachRigidbody) return;
  for (const Ref<SceneObject>& o : e.reportList)
    if (o && !o->Get<Body2D>()) o->Add<Body2D>();
}
