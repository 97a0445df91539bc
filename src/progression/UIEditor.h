#pragma once
// A design-time helper: groups of pictures that each take one colour. Scenes are made as
// data, so the painting happens when the scene file is written (tools/paint_ui_groups.py
// applies every group's colour to its pictures in a scene file); at run time the component
// does nothing, and the scene already holds the painted colours.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class UIEditor : public engine::Behaviour {
  ENGINE_TYPE(UIEditor, engine::Behaviour)

 public:
  struct UIGroup {
    ENGINE_STRUCT(UIGroup)
    std::string name;  // a label only
    engine::Color color{1, 1, 1, 1};
    std::vector<engine::Ref<engine::Image>> images;
  };
  std::vector<UIGroup> UIGroups;
};
