#pragma once
// Delayed calls by method name, timed actions and running sequences. The frame loop
// runs whatever is due once per frame, after the per-frame steps.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace engine {

class Scheduler {
 public:
  static Scheduler& Current();

  // Each call schedules its own invocation, even for a name already pending.
  void CallLater(Component& target, const std::string& method, float delay);
  void Cancel(const Component& target, const std::string& method);
  void CancelAll(const Component& target);
  bool IsPending(const Component& target, const std::string& method) const;

  // Runs `action` after `delay` seconds of game time (engine-internal uses).
  void After(float delay, std::function<void()> action);

  void Start(Component& owner, Sequence sequence);
  void StopAll(const Component& owner);
  size_t RunningSequences() const { return sequences_.size(); }

  // Runs due calls and advances sequences; `now` is game time, `realNow` real time.
  void Run(double now, double realNow);
  // Drops calls and sequences whose component is gone (after a scene load).
  void Purge();
  void Clear();

 private:
  struct Call {
    Ref<Component> target;
    std::string method;
    std::function<void()> action;
    double due;
    uint64_t order;
  };
  struct Running {
    Ref<Component> owner;
    Sequence sequence;
    size_t step = 0;
    double resumeAt = -1;
    int framesLeft = -1;
  };
  bool Advance(Running& r, double now, double realNow);  // false when finished
  std::vector<Call> calls_;
  std::vector<Running> sequences_;
  uint64_t order_ = 0;
  double now_ = 0;
};

}  // namespace engine
