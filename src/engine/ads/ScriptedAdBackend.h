#pragma once
// A backend for tests: every rewarded video takes the next queued outcome (a finished
// video from "Test Ads" when the queue is empty; interstitials always finish) and reports it at once, or, with `holdCallbacks`,
// when DeliverPending is called. It records what was asked of it.
#include <deque>
#include <vector>

#include "engine/ads/AdBackend.h"

namespace engine {

class ScriptedAdBackend : public AdBackend {
 public:
  void QueueOutcome(bool completed, std::string advertiser = "Test Ads");
  bool holdCallbacks = false;
  bool ready = true;
  // Reports every held outcome, in the order the shows were asked for.
  void DeliverPending();

  int interstitialsShown() const { return interstitials_; }
  int rewardedShown() const { return rewarded_; }
  bool initialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(AdKind) const override { return ready && pending_.empty(); }
  bool IsShowing() const override { return !pending_.empty(); }
  void Show(AdKind kind, Finished finished) override;

 private:
  std::deque<AdOutcome> queue_;
  std::vector<std::pair<Finished, AdOutcome>> pending_;
  int interstitials_ = 0;
  int rewarded_ = 0;
  bool initialized_ = false;
  std::string gameId_;
  bool testMode_ = false;
};

}  // namespace engine
