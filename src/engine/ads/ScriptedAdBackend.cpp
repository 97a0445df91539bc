/*
 * Answers each show request from a script: Show counts the request, picks an outcome and either
 * calls back at once or stores the pair in pending_ until DeliverPending.
 */
#include "engine/ads/ScriptedAdBackend.h"

namespace engine {

void ScriptedAdBackend::QueueOutcome(bool completed, std::string advertiser) {
  queue_.push_back({completed, std::move(advertiser)});
}

void ScriptedAdBackend::Initialize(const std::string& gameId, bool testMode) {
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
}

void ScriptedAdBackend::Show(AdKind kind, Finished finished) {
  (kind == AdKind::Interstitial ? interstitials_ : rewarded_)++;
  AdOutcome outcome{true, "Test Ads"};
  // Queued outcomes are for rewarded videos; interstitials always finish.
  if (kind == AdKind::RewardedVideo && !queue_.empty()) {
    outcome = queue_.front();
    queue_.pop_front();
  }
  if (holdCallbacks) pending_.emplace_back(std::move(finished), std::move(outcome));
  else finished(outcome);
}

void ScriptedAdBackend::DeliverPending() {
  // Taken out before the calls, so a callback that asks for another show adds to an empty pending_
  // and does not disturb this loop.
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& [finished, outcome] : due) finished(outcome);
}

}  // namespace engine
