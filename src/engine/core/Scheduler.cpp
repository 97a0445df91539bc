/*
 * Keeps two lists, one-off calls and running sequences, which Run works through on each pass.
 * Calls carry a due time in game seconds and a serial number; Run takes the earliest due one,
 * removes it, then invokes it. Sequences are stepped by Advance until a wait holds them back, and
 * drop out once it returns false. Code run from here may schedule more work, so both loops first
 * take what they run out of the shared lists.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

Scheduler& Scheduler::Current() {
  static Scheduler s;
  return s;
}

void Scheduler::CallLater(Component& target, const std::string& method, float delay) {
  calls_.push_back({Ref<Component>(&target), method, {}, Time::gameSeconds() + std::max(0.0f, delay), order_++});
}

void Scheduler::Cancel(const Component& target, const std::string& method) {
  std::erase_if(calls_, [&](const Call& c) { return c.target.get() == &target && c.method == method; });
}

// Leaves the target's running sequences alone; StopAll ends those.
void Scheduler::CancelAll(const Component& target) {
  std::erase_if(calls_, [&](const Call& c) { return c.target.get() == &target && !c.action; });
}

bool Scheduler::IsPending(const Component& target, const std::string& method) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return c.target.get() == &target && c.method == method; });
}

void Scheduler::After(float delay, std::function<void()> action) {
  calls_.push_back({nullptr, {}, std::move(action), Time::gameSeconds() + std::max(0.0f, delay), order_++});
}

void Scheduler::Start(Component& owner, Sequence sequence) {
  Running r{Ref<Component>(&owner), std::move(sequence)};
  // The first steps run at once, up to the first wait.
  if (Advance(r, Time::gameSeconds(), Time::realSecondsSinceStart())) sequences_.push_back(std::move(r));
}

void Scheduler::StopAll(const Component& owner) {
  std::erase_if(sequences_, [&](const Running& r) { return r.owner.get() == &owner; });
}

// Returns true while a wait still holds the sequence. An owner that is gone or inactive ends it
// for good instead of pausing it, and this is checked again before each step because an action may
// change the owner.
bool Scheduler::Advance(Running& r, double now, double realNow) {
  const auto& steps = r.sequence.steps();
  while (r.step < steps.size()) {
    if (!r.owner || !r.owner->object().activeInTree()) return false;
    const auto& s = steps[r.step];
    switch (s.kind) {
      case Sequence::Kind::Wait:
      case Sequence::Kind::WaitRealtime: {
        double clock = s.kind == Sequence::Kind::Wait ? now : realNow;
        // A negative resumeAt means the wait has not begun. Wait(3) first reached at 10 sets 13
        // and holds until the clock gets there; the reset to -1 lets the next wait start afresh.
        if (r.resumeAt < 0) r.resumeAt = clock + s.amount;
        if (clock < r.resumeAt) return true;
        r.resumeAt = -1;
        break;
      }
      case Sequence::Kind::WaitFrames:
        if (r.framesLeft < 0) r.framesLeft = static_cast<int>(s.amount);
        // WaitFrames(2) holds on the pass that reaches it and on the next one, then goes on in the
        // third.
        if (r.framesLeft-- > 0) return true;
        r.framesLeft = -1;
        break;
      case Sequence::Kind::WaitUntil:
        if (!s.until()) return true;
        break;
      case Sequence::Kind::Action:
        s.action();
        break;
    }
    ++r.step;
  }
  return false;
}

void Scheduler::Run(double now, double realNow) {
  now_ = now;
  // Calls due now, in due order (ties in scheduling order); calls added while running
  // wait for the next frame unless they are already due.
  for (;;) {
    auto it = std::min_element(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (it == calls_.end() || it->due > now) break;
    // Moved out and erased before it runs, because the callee may add or cancel calls and so
    // invalidate the iterator. A call whose target is inactive is therefore dropped, not
    // postponed.
    Call call = std::move(*it);
    calls_.erase(it);
    if (call.action) {
      call.action();
    } else if (call.target && call.target->HasOwner() && call.target->object().activeInTree()) {
      InvokeByName(*call.target, call.method);
    }
  }
  // Sequences: advance those present at the start of this pass.
  size_t n = sequences_.size();
  std::vector<Running> keep;
  std::vector<Running> current;
  current.swap(sequences_);
  for (size_t i = 0; i < n; ++i)
    if (Advance(current[i], now, realNow)) keep.push_back(std::move(current[i]));
  // Sequences started while running go after the old ones.
  for (auto& r : sequences_) keep.push_back(std::move(r));
  sequences_ = std::move(keep);
}

void Scheduler::Purge() {
  // Action calls never have a target, so a null target alone must not remove them.
  std::erase_if(calls_, [](const Call& c) { return !c.action && !c.target; });
  std::erase_if(sequences_, [](const Running& r) { return !r.owner; });
}

void Scheduler::Clear() {
  calls_.clear();
  sequences_.clear();
}

}  // namespace engine
