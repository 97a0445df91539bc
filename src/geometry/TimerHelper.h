#pragma once
// A stopwatch on the engine's real (unscaled) time since start-up.

class TimerHelper {
 public:
  float time = 0;  // real time at creation or at the last reset, in seconds

  // A timer started now.
  static TimerHelper Create();
  void Reset();
  // Seconds since the start.
  float Get() const;
  float GetMillisecs() const { return Get() * 1000.0f; }
};
