/*
 * Registers the picture groups and their nested struct as data fields; no painting happens here.
 */
#include "progression/UIEditor.h"

ENGINE_REGISTER_NESTED_STRUCT(UIEditor, UIGroup) {
  r.Field("name", &UIEditor::UIGroup::name);
  r.Field("color", &UIEditor::UIGroup::color);
  r.Field("images", &UIEditor::UIGroup::images);
}

ENGINE_REGISTER(UIEditor) { r.Field("UIGroups", &UIEditor::UIGroups); }
