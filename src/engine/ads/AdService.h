#pragma once
// The game's advertising stand-in: initialise, show an interstitial, show a rewarded video
// and learn whether it was watched to the end (and who served it). Requests go to the
// current backend: the in-game panel unless a test installs another. Callbacks run on the
// main thread; a request that cannot be served (one is showing already) reports an
// unwatched video at once.
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdBackend.h"

namespace engine::AdService {

void Initialize(const std::string& gameId, bool testMode = false);
bool IsInitialized();
// True when a rewarded video can be shown now.
bool IsReady();
bool IsShowing();

void ShowInterstitial();
void ShowRewardedVideo(std::function<void(bool completed)> onClosed);
void ShowRewardedVideo(std::function<void(bool completed, std::string advertiser)> onClosed);

// Replaces the backend (tests); null restores the in-game panel. Initialisation is kept.
void SetBackend(std::unique_ptr<AdBackend> backend);
AdBackend& Backend();
// Forgets initialisation and restores the in-game panel (between tests).
void Reset();

}  // namespace engine::AdService
