/*
 * Keeps one process-wide set of time values and answers the Time queries from it. BeginFrame takes
 * the real length of a frame and moves scaled and unscaled time forward by it. Between
 * BeginFixedStep and EndFixedStep, frameSeconds and gameSeconds switch to the fixed step and the
 * fixed time, so the same calls work in both kinds of step. The replaceable clock feeds
 * realSecondsSinceStart and WallClockTicks, not the frame totals.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {
struct TimeState {
  std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
  float delta = 0, realDelta = 0, time = 0, realTime = 0;
  float fixedDelta = 0.02f, fixedTime = 0, scale = 1;
  bool inFixed = false;
  int frames = 0;
};
TimeState& S() {
  static TimeState s;
  return s;
}
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

uint64_t SystemWallTicks() {
  auto now = std::chrono::system_clock::now();
  int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ns / 1000000000);
  std::tm local{};
  localtime_r(&secs, &local);
  // The zone offset is in seconds, daylight saving included: one hour ahead of UTC gives 3600 *
  // 10000000 = 36000000000 ticks.
  int64_t offsetTicks = static_cast<int64_t>(local.tm_gmtoff) * 10000000;
  return kTicksAtUnixEpoch + static_cast<uint64_t>(ns / 100 + offsetTicks);
}

SystemClock::SystemClock() : startNs_(NowNs()) {}
double SystemClock::RealSeconds() { return (NowNs() - startNs_) * 1e-9; }
uint64_t SystemClock::WallTicks() { return SystemWallTicks(); }

ManualClock::ManualClock(uint64_t startWallTicks) : startTicks_(startWallTicks) {}

float Time::frameSeconds() { return S().inFixed ? S().fixedDelta : S().delta; }
float Time::realFrameSeconds() { return S().realDelta; }
float Time::gameSeconds() { return S().inFixed ? S().fixedTime : S().time; }
float Time::realSeconds() { return S().realTime; }
float Time::fixedStepSeconds() { return S().fixedDelta; }
// The floor keeps the step above zero; a NaN fails the comparison and also becomes 0.0001.
void Time::SetFixedStepSeconds(float seconds) { S().fixedDelta = seconds > 0.0001f ? seconds : 0.0001f; }
float Time::speed() { return S().scale; }
void Time::SetSpeed(float scale) { S().scale = scale < 0 ? 0 : scale; }
double Time::realSecondsSinceStart() { return S().clock->RealSeconds(); }
uint64_t Time::WallClockTicks() { return S().clock->WallTicks(); }
int Time::frameNumber() { return S().frames; }
void Time::SetClock(std::unique_ptr<Clock> clock) { S().clock = std::move(clock); }
Clock& Time::CurrentClock() { return *S().clock; }

// With a scale of 0.5, a real frame of 0.02 s adds 0.01 to game time and 0.02 to real time.
void Time::BeginFrame(float realDelta) {
  TimeState& s = S();
  s.realDelta = realDelta;
  s.delta = realDelta * s.scale;
  s.time += s.delta;
  s.realTime += realDelta;
  s.frames++;
}
void Time::BeginFixedStep() { S().inFixed = true; }
void Time::EndFixedStep() { S().inFixed = false; }
void Time::AdvanceFixedTime() { S().fixedTime += S().fixedDelta; }
float Time::fixedSeconds() { return S().fixedTime; }
// The clock and the fixed step length survive a reset.
void Time::Reset() {
  TimeState& s = S();
  s.delta = s.realDelta = s.time = s.realTime = s.fixedTime = 0;
  s.scale = 1;
  s.frames = 0;
  s.inFixed = false;
}

}  // namespace engine
