#pragma once
// Where advertisements come from: the in-game stand-in panel, or a scripted backend in
// tests. A backend shows one advertisement at a time and reports, exactly once per show,
// how it ended.
#include <functional>
#include <string>

namespace engine {

enum class AdKind { Interstitial, RewardedVideo };

struct AdOutcome {
  bool completed = false;  // watched to the end (always true for a shown interstitial)
  std::string advertiser;  // who served it
};

class AdBackend {
 public:
  using Finished = std::function<void(const AdOutcome&)>;
  virtual ~AdBackend() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // True when an advertisement could be shown now.
  virtual bool IsReady(AdKind kind) const = 0;
  virtual bool IsShowing() const = 0;
  // Shows one; `finished` is called once when it closes (or at once when it cannot show).
  virtual void Show(AdKind kind, Finished finished) = 0;
};

}  // namespace engine
