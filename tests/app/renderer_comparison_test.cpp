// The GPU backend held to the software rasteriser: the same frames of the real game, drawn by
// each (the GPU on an offscreen OpenGL context, Mesa's llvmpipe where there is no GPU), must
// agree within a small tolerance. Both pictures are kept when they do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "ProgramRunner.h"
#include "engine/render/ImageIO.h"

namespace {

namespace fs = std::filesystem;

struct FrameDifference {
  double meanPerChannel[3] = {};  // mean absolute difference of red, green and blue (of 255)
  double worstBlock = 0;          // the largest mean difference of a 16 x 16 block
  int worstBlockX = 0, worstBlockY = 0;
};

FrameDifference Compare(const engine::Texture& a, const engine::Texture& b) {
  FrameDifference d;
  const int w = a.width(), h = a.height();
  constexpr int kBlock = 16;
  const int bw = (w + kBlock - 1) / kBlock, bh = (h + kBlock - 1) / kBlock;
  std::vector<double> blockSum(size_t(bw) * size_t(bh), 0);
  std::vector<int> blockCount(blockSum.size(), 0);
  double sum[3] = {};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const engine::Rgba8 p = a.GetTexel(x, y), q = b.GetTexel(x, y);
      const int dr = std::abs(int(p.r) - int(q.r)), dg = std::abs(int(p.g) - int(q.g)),
                db = std::abs(int(p.b) - int(q.b));
      sum[0] += dr;
      sum[1] += dg;
      sum[2] += db;
      const size_t block = size_t(y / kBlock) * size_t(bw) + size_t(x / kBlock);
      blockSum[block] += (dr + dg + db) / 3.0;
      ++blockCount[block];
    }
  }
  for (int c = 0; c < 3; ++c) d.meanPerChannel[c] = sum[c] / (double(w) * double(h));
  for (size_t i = 0; i < blockSum.size(); ++i) {
    const double mean = blockSum[i] / std::max(1, blockCount[i]);
    if (mean > d.worstBlock) {
      d.worstBlock = mean;
      d.worstBlockX = int(i % size_t(bw)) * kBlock;
      d.worstBlockY = int(i / size_t(bw)) * kBlock;
    }
  }
  return d;
}

struct ComparedFrame {
  const char* name;
  const char* args;  // what the program is asked to run; its last frame is compared
};

// Frames of every kind of picture the game shows: menus and panels, battle scenery with holes
// cut into the terrain, smoke and flashes of an explosion, the showcase's demos.
const ComparedFrame kComparedFrames[] = {
    {"main_menu", "--frames 20 --scene 0"},
    {"battle_craters", "--scene Desert --autoplay --seed 7 --frames 2400"},
    {"explosion", "--scene Desert --autoplay --seed 7 --frames 1500"},
    {"reward_screen", "--frames 40 --scene Victory"},
    {"showcase_overview", "--frames 60 --scene Showcase"},
    {"two_player_turn", "--two-players --scene Hills --autoplay --seed 3 --frames 900"},
};

TEST(RendererComparison, GpuFramesMatchTheSoftwareFrames) {
  const fs::path dir = program::TempDir("cratered_renderers");
  bool allPassed = true;
  for (const ComparedFrame& scene : kComparedFrames) {
    SCOPED_TRACE(scene.name);
    // One run draws its last frame with both: two runs would not reach quite the same state,
    // as the GPU driver's memory use changes the order of some floating-point sums.
    const fs::path pictures[2] = {dir / (std::string(scene.name) + "_software.png"),
                                  dir / (std::string(scene.name) + "_gpu.png")};
    const ProgramRun run = RunCratered(std::string("--headless ") + scene.args + " --renderer gpu --data-dir " +
                                       (dir / scene.name).string() + " --screenshot " + pictures[1].string() +
                                       " --reference-screenshot " + pictures[0].string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Without an OpenGL context the run would quietly draw both in software.
    EXPECT_NE(run.output.find("Drawing the screen on the GPU"), std::string::npos)
        << "no OpenGL context (scripts/bootstrap installs Mesa's EGL and GLES):\n" << run.output;
    if (run.exitCode != 0) {
      allPassed = false;
      continue;
    }
    engine::Texture software, gpu;
    ASSERT_TRUE(engine::DecodeImage(pictures[0].string(), software));
    ASSERT_TRUE(engine::DecodeImage(pictures[1].string(), gpu));
    ASSERT_EQ(software.width(), gpu.width());
    ASSERT_EQ(software.height(), gpu.height());
    const FrameDifference d = Compare(software, gpu);
    const bool passed = std::max({d.meanPerChannel[0], d.meanPerChannel[1], d.meanPerChannel[2]}) <= 2.0 &&
                        d.worstBlock <= 12.0;
    std::printf("%-18s mean difference r %.3f g %.3f b %.3f, worst 16x16 block %.2f at (%d, %d) from the top left\n",
                scene.name, d.meanPerChannel[0], d.meanPerChannel[1], d.meanPerChannel[2], d.worstBlock,
                d.worstBlockX, software.height() - d.worstBlockY - 16);
    EXPECT_TRUE(passed) << "the frames differ; both kept: " << pictures[0] << " " << pictures[1];
    allPassed = allPassed && passed;
  }
  if (allPassed) fs::remove_all(dir);
}

}  // namespace

namespace {

// Numbered screenshots of a GPU run are the GPU's frames too (they are read back as drawn).
TEST(RendererComparison, NumberedScreenshotsOfAGpuRunAreItsFrames) {
  const fs::path dir = program::TempDir("cratered_numbered_gpu");
  const ProgramRun run = RunCratered("--headless --renderer gpu --scene Desert --frames 60 --screenshot-every 30"
                                     " --data-dir " + (dir / "data").string() + " --screenshot " +
                                     (dir / "shot.png").string() + " --reference-screenshot " +
                                     (dir / "reference.png").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  engine::Texture last, reference;
  ASSERT_TRUE(engine::DecodeImage((dir / "shot_00060.png").string(), last));
  ASSERT_TRUE(engine::DecodeImage((dir / "reference.png").string(), reference));
  ASSERT_EQ(last.width(), reference.width());
  const FrameDifference d = Compare(reference, last);
  EXPECT_LE(std::max({d.meanPerChannel[0], d.meanPerChannel[1], d.meanPerChannel[2]}), 2.0);
  EXPECT_LE(d.worstBlock, 12.0);
  fs::remove_all(dir);
}

}  // namespace
