/*
 * Only describes the steps; the Scheduler keeps the position and wait state of a run. Each builder
 * call appends one step and returns the same object, so steps run in the order they are chained.
 */
#pragma once
// A timed sequence of steps: wait, then act. Built with a small chain of calls:
//   StartSequence(Sequence().Wait(3).Do([this] { Explode(); }));
#include <functional>
#include <vector>

namespace engine {

class Sequence {
 public:
  enum class Kind { Wait, WaitRealtime, WaitFrames, WaitUntil, Action };
  struct Step {
    Kind kind;
    // Seconds for Wait and WaitRealtime, a frame count for WaitFrames; the other kinds leave it at
    // 0.
    double amount = 0;
    std::function<bool()> until;
    std::function<void()> action;
  };

  Sequence& Wait(float gameSeconds) { return Push({Kind::Wait, gameSeconds, {}, {}}); }
  Sequence& WaitRealtime(float seconds) { return Push({Kind::WaitRealtime, seconds, {}, {}}); }
  Sequence& WaitFrames(int frames) { return Push({Kind::WaitFrames, double(frames), {}, {}}); }
  Sequence& WaitUntil(std::function<bool()> condition) { return Push({Kind::WaitUntil, 0, std::move(condition), {}}); }
  Sequence& Do(std::function<void()> action) { return Push({Kind::Action, 0, {}, std::move(action)}); }

  const std::vector<Step>& steps() const { return steps_; }

 private:
  Sequence& Push(Step s) {
    steps_.push_back(std::move(s));
    return *this;
  }
  std::vector<Step> steps_;
};

}  // namespace engine
