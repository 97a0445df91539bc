#pragma once
// A token bucket: up to `capacity` actions at once, refilled at `perSecond`. Used for the
// joins of one address and the messages of one connection.
#include <algorithm>
#include <chrono>

namespace relay {

class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;
  TokenBucket(double capacity, double perSecond) : capacity_(capacity), perSecond_(perSecond), tokens_(capacity) {}

  // Takes one token when there is one; false when the bucket is empty.
  bool Take(Clock::time_point now = Clock::now()) {
    Refill(now);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }
  // Whether the bucket is full again (nothing to remember about its owner).
  bool Full(Clock::time_point now = Clock::now()) {
    Refill(now);
    return tokens_ >= capacity_;
  }

 private:
  void Refill(Clock::time_point now) {
    if (started_) tokens_ = std::min(capacity_, tokens_ + std::chrono::duration<double>(now - last_).count() * perSecond_);
    started_ = true;
    last_ = now;
  }
  double capacity_;
  double perSecond_;
  double tokens_;
  bool started_ = false;
  Clock::time_point last_{};
};

}  // namespace relay
