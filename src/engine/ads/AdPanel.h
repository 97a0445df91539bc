#pragma once
// The full-screen panel of the in-game advertisement: a dark overlay over everything,
// the title "Advertisement", the advertiser's name, the countdown and a close button.
#include "engine/core/Component.h"

namespace engine {

class PanelAdBackend;
class Scene;
class Text;

class AdPanel : public Behaviour {
  ENGINE_TYPE(AdPanel, Behaviour)

 public:
  // Builds the panel's objects in `scene` for the advertisement `backend` shows.
  static SceneObject* Create(Scene& scene, PanelAdBackend& backend);

  // The close button.
  void Close();
  // The countdown as shown ("5", "4", ... then "Reward earned" or "Close").
  std::string CountdownText() const;

  // The message under the countdown.
  std::string MessageText() const;

  Ref<Text> countdown;
  Ref<Text> message;
  Ref<Text> closeLabel;

  void OnFrame() override;

 private:
  PanelAdBackend* Backend() const;
  void Refresh();
};

}  // namespace engine
