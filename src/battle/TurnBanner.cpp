#include "battle/TurnBanner.h"

#include "battle/DuelLink.h"
#include "battle/GameManager.h"

#include <algorithm>

#include "engine/ui/RectPlacement.h"

using namespace engine;

ENGINE_REGISTER(TurnBanner) {
  r.Field("banner", &TurnBanner::banner);
  r.Field("label", &TurnBanner::label);
  r.Field("coveredBy", &TurnBanner::coveredBy);
}

std::string TurnBanner::Caption(const GameManager& match) {
  using S = GameManager::State;
  // Online, a dropped connection is what the match waits for.
  if (const DuelLink* link = match.online ? DuelLink::Current() : nullptr) {
    if (std::string notice = link->Notice(); !notice.empty()) return notice;
  }
  if (match.gameOver) {
    if (match.online && match.duelWinner > 0) return match.SideIsLocal(match.duelWinner) ? "You win" : "Your friend wins";
    if (match.twoPlayers && match.duelWinner > 0) return "Player " + std::to_string(match.duelWinner) + " wins";
    return {};
  }
  switch (match.gameState) {
    case S::Player:
      if (match.online) return match.SideIsLocal(1) ? "Your turn" : "Friend's turn";
      return match.twoPlayers ? "Player 1's turn" : "Your turn";
    case S::Enemy:
      if (match.online) return match.SideIsLocal(2) ? "Your turn" : "Friend's turn";
      return match.twoPlayers ? "Player 2's turn" : "Enemy turn";
    case S::Waiting:
      // Before the first turn nobody has fired yet, so no turn is remembered.
      return match.nextState == S::Waiting ? "Get ready" : std::string();
  }
  return {};
}

void TurnBanner::OnFrame() {
  const GameManager* match = GameManager::instance ? GameManager::instance.get() : nullptr;
  const std::string caption = match ? Caption(*match) : std::string();
  if (label && !caption.empty() && label->text != caption) {
    label->text = caption;
    // A long line (a dropped connection's countdown) widens the banner to hold it on one
    // line; short ones keep the width the scene gave it.
    if (auto* place = banner ? banner->Get<RectPlacement>() : nullptr) {
      if (sceneWidth_ < 0) sceneWidth_ = place->extraSize.x;
      const float needed = static_cast<float>(caption.size()) * static_cast<float>(label->fontSize) * 0.6f + 40.0f;
      place->extraSize.x = std::max(sceneWidth_, needed);
    }
  }
  const bool shown = !caption.empty() && !(coveredBy && coveredBy->activeInTree());
  if (banner && banner->activeSelf() != shown) banner->SetActive(shown);
}
