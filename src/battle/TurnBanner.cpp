/*
 * Works the banner out afresh from the match in each frame: Caption turns the match state into
 * text, and OnFrame writes the label and the visibility only where they differ from it.
 */
#include "battle/TurnBanner.h"

#include "battle/GameManager.h"

using namespace engine;

ENGINE_REGISTER(TurnBanner) {
  r.Field("banner", &TurnBanner::banner);
  r.Field("label", &TurnBanner::label);
  r.Field("coveredBy", &TurnBanner::coveredBy);
}

std::string TurnBanner::Caption(const GameManager& match) {
  using S = GameManager::State;
  // The result is decided before the turn state is read, so a turn left in gameState cannot show
  // after the end.
  if (match.gameOver) {
    if (match.twoPlayers && match.duelWinner > 0) return "Player " + std::to_string(match.duelWinner) + " wins";
    return {};
  }
  switch (match.gameState) {
    case S::Player: return match.twoPlayers ? "Player 1's turn" : "Your turn";
    case S::Enemy: return match.twoPlayers ? "Player 2's turn" : "Enemy turn";
    case S::Waiting:
      // Before the first turn nobody has fired yet, so no turn is remembered.
      return match.nextState == S::Waiting ? "Get ready" : std::string();
  }
  return {};
}

void TurnBanner::OnFrame() {
  const GameManager* match = GameManager::instance ? GameManager::instance.get() : nullptr;
  const std::string caption = match ? Caption(*match) : std::string();
  // An empty caption leaves the old text in the label, as the banner is hidden then.
  if (label && !caption.empty() && label->text != caption) label->text = caption;
  const bool shown = !caption.empty() && !(coveredBy && coveredBy->activeInTree());
  if (banner && banner->activeSelf() != shown) banner->SetActive(shown);
}
