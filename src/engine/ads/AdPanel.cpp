/*
 * Builds the advertisement's panel and keeps its texts in step with the backend. The component
 * holds no advertisement state: countdown, kind and closing go through the service's current
 * backend, looked up afresh for each call. Create lays out the objects, hands three texts to the
 * component and fills them once; OnFrame then rewrites them. A click on the button reaches Close
 * by method name, which ends the backend's advertisement, and AdModule removes the panel at the
 * end of a frame.
 */
#include "engine/ads/AdPanel.h"

#include <cmath>

#include "engine/ads/AdService.h"
#include "engine/ads/PanelAdBackend.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER(AdPanel) {
  r.Field("countdown", &AdPanel::countdown);
  r.Field("message", &AdPanel::message);
  r.Field("closeLabel", &AdPanel::closeLabel);
  // The close button's binding finds the method by this string, so the name here and the one in
  // Create must match.
  r.Method("Close", &AdPanel::Close);
}

namespace {

constexpr int kUiLayer = 5;
// Above every canvas the game's scenes use.
constexpr int kPanelSortingOrder = 30000;

// The size is added to the span between the anchors: equal anchors give a fixed size, while
// anchors {0, 0} to {1, 1} with size {0, 0} fill the parent.
SceneObject* Element(const std::string& name, Transform& parent, Vec2 anchorLow, Vec2 anchorHigh, Vec2 position,
                     Vec2 size) {
  SceneObject* o = parent.object().scene()->CreateObject(name, &parent);
  o->layer = kUiLayer;
  auto* p = o->Add<RectPlacement>();
  p->SetAnchors(anchorLow, anchorHigh);
  p->SetExtraSize(size);
  p->SetOffset(position);
  return o;
}

Image* AddImage(SceneObject* o, Color color) {
  auto* image = o->Add<Image>();
  image->color = color;
  return image;
}

Text* AddText(SceneObject* o, const std::string& text, int size, Color color, bool bold = false) {
  auto* t = o->Add<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  // Otherwise a label lying over the button could take the click meant for it.
  t->receivesPointer = false;
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}

}  // namespace

// Null when the service runs another kind of backend, such as a test's; the countdown and message
// are then empty and Close does nothing.
PanelAdBackend* AdPanel::Backend() const { return dynamic_cast<PanelAdBackend*>(&AdService::Backend()); }

void AdPanel::Close() {
  if (PanelAdBackend* b = Backend()) b->Close();
}

// With 4.2 seconds left this gives 5, and with exactly 4 it gives 4; without the small subtraction
// 4.0001 would show as 5. Empty when nothing is showing.
std::string AdPanel::CountdownText() const {
  PanelAdBackend* b = Backend();
  if (!b || !b->IsShowing()) return {};
  if (b->countdownDone()) return b->kind() == AdKind::RewardedVideo ? "Reward earned" : "Ad over";
  // Whole seconds left, counting the one under way (a hair of rounding error is not a second).
  return std::to_string(static_cast<int>(std::ceil(b->secondsLeft() - 1e-3f)));
}

std::string AdPanel::MessageText() const {
  PanelAdBackend* b = Backend();
  if (!b || !b->IsShowing()) return {};
  if (b->kind() == AdKind::Interstitial) return b->countdownDone() ? "Thanks for watching" : "Your game continues shortly";
  return b->countdownDone() ? "Close the video to collect your reward" : "Watch to the end to earn your reward";
}

void AdPanel::Refresh() {
  if (countdown) countdown->text = CountdownText();
  if (message) message->text = MessageText();
  PanelAdBackend* b = Backend();
  // Closing a rewarded video early reports it unwatched, so the label reads Skip until the
  // countdown is done; for an interstitial it is Close throughout.
  if (closeLabel && b)
    closeLabel->text = b->kind() == AdKind::RewardedVideo && !b->countdownDone() ? "Skip" : "Close";
}

void AdPanel::OnFrame() { Refresh(); }

SceneObject* AdPanel::Create(Scene& scene, PanelAdBackend& backend) {
  SceneObject* root = scene.CreateObject("Advertisement");
  root->layer = kUiLayer;
  auto* canvas = root->Add<Canvas>();
  canvas->sortingOrder = kPanelSortingOrder;
  // Clicks need an event system; a scene without one gets it with the panel.
  if (!EventSystem::current()) root->Add<EventSystem>();
  auto* panel = root->Add<AdPanel>();
  Transform& top = root->transform();

  // The dark overlay takes every pointer over the game below it.
  SceneObject* overlay = Element("Overlay", top, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddImage(overlay, Color(0.02f, 0.02f, 0.05f, 0.9f));

  SceneObject* card = Element("Card", overlay->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 440});
  AddImage(card, Color(0.13f, 0.16f, 0.23f, 1));
  Transform& c = card->transform();
  SceneObject* band = Element("Band", c, {0, 1}, {1, 1}, {0, -45}, {0, 90});
  AddImage(band, Color(0.85f, 0.55f, 0.12f, 1));
  AddText(Element("Title", band->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "Advertisement", 44,
          Color(0.08f, 0.06f, 0.04f, 1), true);
  bool rewarded = backend.kind() == AdKind::RewardedVideo;
  AddText(Element("Kind", c, {0, 1}, {1, 1}, {0, -120}, {0, 40}), rewarded ? "Rewarded video" : "A short break", 26,
          Color(0.75f, 0.8f, 0.9f, 1));
  AddText(Element("Advertiser", c, {0, 1}, {1, 1}, {0, -165}, {0, 40}), backend.advertiser(), 32,
          Color(1, 0.82f, 0.35f, 1), true);
  panel->countdown = Ref<Text>(AddText(Element("Countdown", c, {0, 0.5f}, {1, 0.5f}, {0, -30}, {0, 90}), "", 64,
                                       Color::White(), true));
  // Stretched across the card less 40 units: 760 - 40 leaves 720 for the message.
  panel->message = Ref<Text>(AddText(Element("Message", c, {0, 0}, {1, 0}, {0, 126}, {-40, 36}), "", 22,
                                     Color(0.75f, 0.8f, 0.9f, 1)));

  // A full-size target: 96 canvas units is 11.3% of the screen height even on a 4:3 screen.
  SceneObject* close = Element("Close Button", c, {0.5f, 0}, {0.5f, 0}, {0, 58}, {240, 96});
  Image* closeImage = AddImage(close, Color(0.8f, 0.25f, 0.2f, 1));
  auto* button = close->Add<Button>();
  button->targetGraphic = Ref<Graphic>(closeImage);
  CallBinding onClose;
  onClose.target = Ref<Object>(panel);
  onClose.method = "Close";
  button->onClick.push_back(onClose);
  panel->closeLabel = Ref<Text>(AddText(Element("Label", close->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "Close",
                                        28, Color::White(), true));
  // Fills the empty countdown and message now rather than at the first OnFrame.
  panel->Refresh();
  return root;
}

}  // namespace engine
