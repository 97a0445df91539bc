/*
 * Switches the gift box from closed to opened when clicked; its own object is hidden after the
 * others appear.
 */
#include "progression/GiftSystem.h"

ENGINE_REGISTER(GiftSystem) {
  r.Field("emptyGift", &GiftSystem::emptyGift);
  r.Field("BackButton", &GiftSystem::BackButton);
  r.Method("CLickGift", &GiftSystem::CLickGift);
}

void GiftSystem::CLickGift() {
  if (emptyGift) emptyGift->SetActive(true);
  if (BackButton) BackButton->SetActive(true);
  object().SetActive(false);
}
