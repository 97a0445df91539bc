#pragma once
// Game time (scaled), real time since start (unscaled), the local wall clock and the
// fixed step, all read through one injectable clock.
#include <cstdint>
#include <memory>

namespace engine {

// The source of real time. Headless runs and tests use a manual clock advanced by the
// frame time, so runs repeat exactly.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double RealSeconds() = 0;  // seconds since the clock started
  // Local wall-clock time in 100-nanosecond ticks since 0001-01-01 00:00.
  virtual uint64_t WallTicks() = 0;
};

class SystemClock final : public Clock {
 public:
  SystemClock();
  double RealSeconds() override;
  uint64_t WallTicks() override;

 private:
  int64_t startNs_;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint64_t startWallTicks);
  double RealSeconds() override { return seconds_; }
  uint64_t WallTicks() override { return startTicks_ + static_cast<uint64_t>(seconds_ * 1e7); }
  void Advance(double seconds) { seconds_ += seconds; }
  void SetWallTicks(uint64_t ticks) { startTicks_ = ticks - static_cast<uint64_t>(seconds_ * 1e7); }

 private:
  double seconds_ = 0;
  uint64_t startTicks_;
};

// Ticks of the local wall clock right now, read from the system.
uint64_t SystemWallTicks();
// Ticks between 0001-01-01 and 1970-01-01.
constexpr uint64_t kTicksAtUnixEpoch = 621355968000000000ull;

namespace Time {
float frameSeconds();          // scaled; the fixed step inside fixed steps
float realFrameSeconds();
float gameSeconds();               // scaled game time since the scene started
float realSeconds();
float fixedStepSeconds();
void SetFixedStepSeconds(float seconds);
float speed();
void SetSpeed(float scale);
double realSecondsSinceStart();  // unscaled, from the clock
uint64_t WallClockTicks();
int frameNumber();

void SetClock(std::unique_ptr<Clock> clock);
Clock& CurrentClock();

// Driven by the frame loop.
void BeginFrame(float realDelta);
void BeginFixedStep();
void EndFixedStep();
void AdvanceFixedTime();
float fixedSeconds();
void Reset();
}  // namespace Time

}  // namespace engine
