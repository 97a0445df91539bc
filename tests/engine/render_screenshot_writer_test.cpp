#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ScreenshotWriter.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

std::string FrameName(int i) { return fmt::format("f{}.png", i); }

fs::path FreshDir(const std::string& name) {
  fs::path d = fs::path(::testing::TempDir()) / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// A run of frames, each a different shade, queued faster than they can be encoded: every
// file is there, decodes, and holds its own frame (none dropped, none swapped). A path that
// cannot be written in the middle is reported on the calling thread and stops nothing.
TEST(ScreenshotWriterTest, EveryFrameIsWrittenInOrderAndFailuresAreReported) {
  const fs::path dir = FreshDir("screenshot_writer");
  std::ofstream(dir / "blocker") << "x";  // a file where a folder would be needed
  constexpr int kFrames = 24;
  LogCapture log;
  {
    ScreenshotWriter writer(2);
    Texture frame(320, 180);
    for (int i = 0; i < kFrames; ++i) {
      for (uint32_t& p : frame.Packed()) p = Rgba8{uint8_t(i * 10), uint8_t(255 - i), 7, 255}.Pack();
      const fs::path path = i == 5 ? dir / "blocker" / "f.png" : dir / FrameName(i);
      writer.Write(frame, path.string());
    }
    writer.Finish();
    EXPECT_EQ(writer.written(), kFrames - 1);
    EXPECT_EQ(writer.failed(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Files are written in the order they were queued.
    std::vector<std::string> order, expected;
    for (const LogEntry& e : log.Entries())
      if (e.level == LogLevel::Info) order.push_back(e.message);
    for (int i = 0; i < kFrames; ++i)
      if (i != 5) expected.push_back("Screenshot written to " + (dir / FrameName(i)).string());
    EXPECT_EQ(order, expected);
    // Later frames after a finished run go on being written.
    writer.Write(frame, (dir / "last.png").string());
  }  // the writer's end writes what is queued
  for (int i = 0; i < kFrames; ++i) {
    if (i == 5) continue;
    Texture loaded;
    ASSERT_TRUE(DecodeImage((dir / FrameName(i)).string(), loaded)) << "frame " << i;
    ASSERT_EQ(loaded.width(), 320);
    EXPECT_EQ(loaded.GetTexel(100, 100), (Rgba8{uint8_t(i * 10), uint8_t(255 - i), 7, 255})) << "frame " << i;
  }
  EXPECT_TRUE(fs::exists(dir / "last.png"));
  fs::remove_all(dir);
}

}  // namespace
