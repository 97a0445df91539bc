/*
 * Measures elapsed real seconds by storing a start reading and subtracting it from a fresh one on
 * each query.
 */
#include "geometry/TimerHelper.h"

#include "engine/core/Time.h"

namespace {
float Now() { return static_cast<float>(engine::Time::realSecondsSinceStart()); }
}  // namespace

TimerHelper TimerHelper::Create() {
  TimerHelper timer;
  timer.Reset();
  return timer;
}

void TimerHelper::Reset() { time = Now(); }

float TimerHelper::Get() const { return Now() - time; }
