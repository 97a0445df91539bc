#pragma once
// One coin pack of the shop: pressing it adds its coins to the balance at once. The price is
// shown and never charged (there is no payment step).
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class UIBuyCoins : public engine::Behaviour {
  ENGINE_TYPE(UIBuyCoins, engine::Behaviour)

 public:
  float price = 2;
  engine::Ref<engine::Text> priceText;
  int coinAmount = 1000;
  engine::Ref<engine::Text> coinAmountText;

  // Bound to the pack's button.
  void Buy();
  // The price as shown: the number in its shortest form, then "$" (2 -> "2$", 0.99 -> "0.99$").
  static std::string PriceLabel(float price);

  void OnCreate() override;
};
