#pragma once
// An on/off switch for one sound channel, stored under its `settingName` and applied to the
// sound manager's mixer parameter of the same name: 0 dB when on, -80 dB (silent) when off.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class UISettings : public engine::Behaviour {
  ENGINE_TYPE(UISettings, engine::Behaviour)

 public:
  static constexpr float kOnDecibels = 0;
  static constexpr float kOffDecibels = -80;

  engine::Ref<engine::Image> targetImage;
  engine::Color activeColor{1, 1, 1, 1};
  engine::Color inactiveColor{0.5f, 0.5f, 0.5f, 1};
  std::string settingName;
  bool isActive = true;

  // Bound to the switch's button: flips it.
  void SetSettings();
  // Applies isActive to the picture and the mixer.
  void UpdateState();

  void OnStart() override;
};
