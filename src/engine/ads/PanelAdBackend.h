#pragma once
// The in-game advertisement: a full-screen panel with a countdown (5 s for a rewarded
// video, 3 s for an interstitial) and a close button. Closing a rewarded video before its
// countdown ends reports it unwatched. When the countdown ends a headless run closes the
// panel by itself, as if the player had; with a window the player closes it. An
// interstitial's panel waits kInterstitialWaitSeconds before it appears (the request comes
// the moment a match ends: the player first sees how it ended); the request counts as
// showing from the start, so no other advertisement is served meanwhile.
//
// The AdModule ticks it every frame by real time and keeps its panel on screen, also
// across scene loads. Without an AdModule nothing can be shown: requests report an
// unwatched video at once.
#include <optional>

#include "engine/ads/AdBackend.h"

namespace engine {

class PanelAdBackend : public AdBackend {
 public:
  static constexpr float kRewardedSeconds = 5;
  static constexpr float kInterstitialSeconds = 3;
  static constexpr float kInterstitialWaitSeconds = 2;

  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(AdKind kind) const override;
  bool IsShowing() const override { return session_.has_value(); }
  // The panel is on screen (an interstitial's wait is over).
  bool PanelVisible() const { return session_ && session_->wait <= 0; }
  void Show(AdKind kind, Finished finished) override;

  // The panel's state while one shows.
  AdKind kind() const { return session_ ? session_->kind : AdKind::Interstitial; }
  float secondsLeft() const;
  bool countdownDone() const { return session_ && session_->elapsed >= session_->duration; }
  static const std::string& advertiser();
  // The name the stand-in reports as the advertiser of every ad.
  static void SetAdvertiser(const std::string& name);

  // Advances the countdown by `seconds` of real time; `autoClose` closes the panel once it
  // has run out (headless runs).
  void Tick(float seconds, bool autoClose);
  // The close button: ends the advertisement now.
  void Close();

 private:
  struct Session {
    AdKind kind;
    float duration;
    float elapsed = 0;
    Finished finished;
    float wait = 0;  // before the panel appears
  };
  std::optional<Session> session_;
  bool initialized_ = false;
};

}  // namespace engine
