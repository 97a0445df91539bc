/*
 * Fills in the coin pack's labels on creation and credits its coins on Buy.
 */
#include "progression/UIBuyCoins.h"

#include <fmt/format.h>

#include "engine/store/Store.h"
#include "progression/SavedProgress.h"
#include "progression/SoundManager.h"
#include "progression/StoredProgress.h"
#include "progression/UIMenu.h"

using namespace engine;

ENGINE_REGISTER(UIBuyCoins) {
  r.Field("price", &UIBuyCoins::price);
  r.Field("priceText", &UIBuyCoins::priceText);
  r.Field("coinAmount", &UIBuyCoins::coinAmount);
  r.Field("coinAmountText", &UIBuyCoins::coinAmountText);
  r.Method("Buy", &UIBuyCoins::Buy);
}

// The g format drops trailing zeros and keeps six significant digits.
std::string UIBuyCoins::PriceLabel(float value) { return fmt::format("{:g}$", value); }

void UIBuyCoins::OnCreate() {
  if (priceText) priceText->SetText(PriceLabel(price));
  if (coinAmountText) coinAmountText->SetText(std::to_string(coinAmount));
}

void UIBuyCoins::Buy() {
  // Reading through Coins means a negative stored balance counts as 0 before the pack is added,
  // and AddCoins caps the sum.
  Store::Current().SetInt(SavedProgress::kCoins, StoredProgress::AddCoins(StoredProgress::Coins(), coinAmount));
  if (SoundManager::instance) SoundManager::instance->BuySound();
  // Called after the store write, so the new balance is already there to read.
  if (UIMenu::instance) UIMenu::instance->UpdateCoins();
}
