/*
 * Injects presses of R and checks what reaches the disk: numbered pictures holding the current
 * frame, or a logged error and no picture. The engine gets a folder of its own as data directory,
 * which is emptied before and removed after the run.
 */
#include "SceneryFixture.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/input/InputInjector.h"
#include "engine/render/ImageIO.h"
#include "scenery/MakeScreenshotByMouseClick.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ScreenshotTest : public SceneryTest {
 protected:
  // The running test's name keeps the folders apart.
  std::string DataDir() const override {
    return (fs::temp_directory_path() /
            ("cratered_shots_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())))
        .string();
  }
  // Leftovers go before the engine is built on this path, so an old picture cannot satisfy a
  // check.
  void SetUp() override {
    fs::remove_all(DataDir());
    SceneryTest::SetUp();
  }
  void TearDown() override {
    // The engine goes first; the error code then keeps a failed removal from throwing.
    SceneryTest::TearDown();
    std::error_code ec;
    fs::remove_all(DataDir(), ec);
  }
  // The frame after the release lets the next call count as a new press.
  void PressR() {
    InputInjector::KeyDown(KeyCode::R);
    Frame();
    InputInjector::KeyUp(KeyCode::R);
    Frame();
  }
};

TEST_F(ScreenshotTest, ThreePressesWriteThreeNumberedFramesAsShown) {
  Camera* camera = MakeCamera();
  camera->backgroundColor = Color{0, 1, 0, 1};
  auto* shots = Make("Shots")->Add<MakeScreenshotByMouseClick>();
  for (int i = 0; i < 3; ++i) PressR();
  // The counter starts at 1 and names the next picture, so three presses leave 4.
  EXPECT_EQ(shots->counter, 4);
  const std::string scene = engine_->scene().name();
  for (const char* n : {"01", "02", "03"}) {
    fs::path file = fs::path(DataDir()) / "screenshots" / ("Sreenshot" + std::string(n) + "_320x180__SceneID" + scene + ".png");
    ASSERT_TRUE(fs::exists(file)) << file;
    // Headless frames are not drawn unless asked: the file must still hold this frame.
    auto picture = LoadTexture(file.string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetTexel(10, 10), (Rgba8{0, 255, 0, 255}));
  }
}

TEST_F(ScreenshotTest, AFolderThatCannotBeWrittenGivesAnErrorAndNoFile) {
  MakeCamera();
  // A file where the folder should be: no one, not even root, can write into it.
  fs::create_directories(DataDir());
  std::ofstream(fs::path(DataDir()) / "screenshots") << "not a folder";
  auto* shots = Make("Shots")->Add<MakeScreenshotByMouseClick>();
  LogCapture log;
  PressR();
  EXPECT_TRUE(log.Contains("cannot write screenshots"));
  // A failed write does not use up a number.
  EXPECT_EQ(shots->counter, 1);
  EXPECT_FALSE(fs::is_directory(fs::path(DataDir()) / "screenshots"));
}

}  // namespace
