/*
 * Runs one advertisement at a time as a session: Show opens it, Tick uses up its wait and then its
 * countdown, and Close ends it and reports the outcome. Whether anything is showing is simply
 * whether a session exists.
 */
#include "engine/ads/PanelAdBackend.h"

#include <algorithm>

#include "engine/ads/AdModule.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::string& AdvertiserName() {
  static std::string name = "Test Ads";
  return name;
}
}  // namespace

const std::string& PanelAdBackend::advertiser() { return AdvertiserName(); }
void PanelAdBackend::SetAdvertiser(const std::string& name) { AdvertiserName() = name; }

void PanelAdBackend::Initialize(const std::string& gameId, bool testMode) {
  initialized_ = true;
  Log::Info("Ads: initialised{}{}", gameId.empty() ? "" : " for game " + gameId, testMode ? " (test mode)" : "");
}

// The kind makes no difference; a module must be running because it does the ticking.
bool PanelAdBackend::IsReady(AdKind) const { return initialized_ && !session_ && AdModule::Current() != nullptr; }

float PanelAdBackend::secondsLeft() const {
  return session_ ? std::max(0.0f, session_->duration - session_->elapsed) : 0.0f;
}

void PanelAdBackend::Show(AdKind kind, Finished finished) {
  if (!AdModule::Current()) {
    Log::Warning("Ads: no advertisement module is running; nothing is shown");
    finished(AdOutcome{false, advertiser()});
    return;
  }
  float duration = kind == AdKind::RewardedVideo ? kRewardedSeconds : kInterstitialSeconds;
  session_ = Session{kind, duration, 0, std::move(finished), kind == AdKind::Interstitial ? kInterstitialWaitSeconds : 0};
  Log::Info("Ads: showing {}", kind == AdKind::RewardedVideo ? "a rewarded video" : "an interstitial");
}

void PanelAdBackend::Tick(float seconds, bool autoClose) {
  if (!session_) return;
  // The wait is used up first and the rest of the tick counts: a 2.5 second tick on a new
  // interstitial spends 2 on the wait and adds 0.5 to elapsed.
  if (seconds > 0 && session_->wait > 0) {
    const float waited = std::min(seconds, session_->wait);
    session_->wait -= waited;
    seconds -= waited;
  }
  if (seconds > 0) session_->elapsed += seconds;
  if (autoClose && countdownDone()) Close();
}

void PanelAdBackend::Close() {
  if (!session_) return;
  Session s = std::move(*session_);
  session_.reset();  // cleared first: the callback may ask for the next advertisement
  // A rewarded video closed at 4.9 of its 5 seconds is unwatched, at 5 watched.
  AdOutcome outcome{s.kind == AdKind::Interstitial || s.elapsed >= s.duration, advertiser()};
  if (s.finished) s.finished(outcome);
}

}  // namespace engine
