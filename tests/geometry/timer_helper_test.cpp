// TimerHelper counts real (unscaled) time from its creation or last reset.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "geometry/TimerHelper.h"

namespace {

// The test drives a manual clock; the system clock and normal speed come back however it ends.
class TimerHelperTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::Time::SetSpeed(1);
    engine::Time::SetClock(std::make_unique<engine::SystemClock>());
  }
};

TEST_F(TimerHelperTest, CountsRealTimeSinceCreationAndReset) {
  auto clock = std::make_unique<engine::ManualClock>(0);
  engine::ManualClock* manual = clock.get();
  engine::Time::SetClock(std::move(clock));
  manual->Advance(10);

  TimerHelper timer = TimerHelper::Create();
  EXPECT_FLOAT_EQ(timer.time, 10);
  manual->Advance(1.5);
  EXPECT_FLOAT_EQ(timer.Get(), 1.5f);
  EXPECT_FLOAT_EQ(timer.GetMillisecs(), 1500);
  engine::Time::SetSpeed(0);  // game time stopping does not stop the timer
  manual->Advance(0.5);
  EXPECT_FLOAT_EQ(timer.Get(), 2.0f);
  timer.Reset();
  EXPECT_FLOAT_EQ(timer.Get(), 0);
}

}  // namespace
