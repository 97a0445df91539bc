/*
 * Writes a stored integer into the object's text once, at start, so later changes to the store do
 * not reach the label.
 */
#include "progression/StoredNumberText.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"

using namespace engine;

ENGINE_REGISTER(StoredNumberText) {
  r.Field("key", &StoredNumberText::key);
  r.Field("prefix", &StoredNumberText::prefix);
}

void StoredNumberText::OnStart() {
  Text* label = Get<Text>();
  if (!label) {
    Log::Error("StoredNumberText on \"{}\" has no Text to write into", object().name);
    return;
  }
  // A key that was never stored shows as 0.
  label->SetText(prefix + std::to_string(Store::Current().GetInt(key, 0)));
}
