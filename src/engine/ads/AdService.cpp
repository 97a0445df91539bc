/*
 * Routes advertisement requests to one current backend and remembers the initialisation settings
 * apart from it. Both kinds of request pass through the local Show, which initialises if needed
 * and turns away a request while another advertisement runs. Backend creates the panel backend on
 * demand, so callers always get a valid reference.
 */
#include "engine/ads/AdService.h"

#include "engine/ads/PanelAdBackend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct ServiceState {
  std::unique_ptr<AdBackend> backend;
  bool initialized = false;
  std::string gameId;
  bool testMode = false;
};

// The state is built on first use, so it is ready even for a call made during static
// initialisation.
ServiceState& S() {
  static ServiceState s;
  return s;
}

void EnsureInitialized() {
  if (S().initialized) return;
  Log::Warning("Ads: an advertisement was requested before Initialize; initialising now");
  AdService::Initialize("", true);
}

void Show(AdKind kind, AdBackend::Finished finished) {
  EnsureInitialized();
  AdBackend& backend = AdService::Backend();
  if (backend.IsShowing()) {
    Log::Info("Ads: an advertisement is showing already; this request is not served");
    // The callback runs before Show returns, so callers must be ready for an answer inside their
    // own call.
    finished(AdOutcome{false, ""});
    return;
  }
  backend.Show(kind, std::move(finished));
}

}  // namespace

void AdService::Initialize(const std::string& gameId, bool testMode) {
  ServiceState& s = S();
  // Repeating the same settings does nothing; a changed id or test mode initialises the backend
  // again.
  if (s.initialized && s.gameId == gameId && s.testMode == testMode) return;
  s.initialized = true;
  s.gameId = gameId;
  s.testMode = testMode;
  Backend().Initialize(gameId, testMode);
}

bool AdService::IsInitialized() { return S().initialized; }
// Asking does not initialise the service: the answer is false until Initialize or a first request
// has run.
bool AdService::IsReady() { return S().initialized && Backend().IsReady(AdKind::RewardedVideo); }
bool AdService::IsShowing() { return Backend().IsShowing(); }

void AdService::ShowInterstitial() {
  Show(AdKind::Interstitial, [](const AdOutcome&) {});
}

void AdService::ShowRewardedVideo(std::function<void(bool completed)> onClosed) {
  Show(AdKind::RewardedVideo, [onClosed = std::move(onClosed)](const AdOutcome& o) {
    if (onClosed) onClosed(o.completed);
  });
}

void AdService::ShowRewardedVideo(std::function<void(bool completed, std::string advertiser)> onClosed) {
  Show(AdKind::RewardedVideo, [onClosed = std::move(onClosed)](const AdOutcome& o) {
    if (onClosed) onClosed(o.completed, o.advertiser);
  });
}

void AdService::SetBackend(std::unique_ptr<AdBackend> backend) {
  ServiceState& s = S();
  s.backend = std::move(backend);
  // A backend installed late receives the remembered settings. After a null, this call also
  // creates the panel backend straight away.
  if (s.initialized) Backend().Initialize(s.gameId, s.testMode);
}

AdBackend& AdService::Backend() {
  ServiceState& s = S();
  if (!s.backend) s.backend = std::make_unique<PanelAdBackend>();
  return *s.backend;
}

void AdService::Reset() {
  ServiceState& s = S();
  s.backend.reset();
  s.initialized = false;
  s.gameId.clear();
  s.testMode = false;
}

}  // namespace engine
