#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/GameSession.h"

int RunGame(const CommandLine& options) {
  GameSession session(options);
  if (auto failure = session.Start()) return *failure;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (session.Running()) {
    float dt = session.frameSeconds();
    if (session.windowed()) {
      // A window runs in real time, at most 60 frames a second; a stall counts as
      // at most a tenth of a second of game time.
      auto due = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
      std::this_thread::sleep_until(due);
      auto now = Clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    session.Step(dt);
  }
  return session.Finish();
}
