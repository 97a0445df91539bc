// The player is told on screen when progress cannot be saved: a store the game cannot write
// puts a banner at the top of the menu and of the battle, and a sound store puts none.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "engine/render/ImageIO.h"

namespace {

namespace fs = std::filesystem;

// Texels of the banner's yellow in the top-centre band where it sits: the middle fifth of the
// width, the top 4% of the height.
int BannerYellowTexels(const fs::path& png) {
  auto t = engine::LoadTexture(png.string());
  const int w = t->width(), h = t->height();
  int count = 0;
  for (int y = h - 1; y >= h - h * 4 / 100; --y)
    for (int x = w * 2 / 5; x < w * 3 / 5; ++x) {
      const auto c = t->GetTexel(x, y);
      count += c.r > 200 && c.g > 160 && c.b < 130;
    }
  return count;
}

}  // namespace

TEST(SaveProblemBanner, ShownInTheMenuAndTheBattleWhenTheStoreCannotBeWritten) {
  const fs::path dir = fs::temp_directory_path() / ("cratered-banner-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sound");
  fs::create_directories(dir / "unwritable");
  sqlite3* db = nullptr;
  sqlite3_open((dir / "unwritable/store.db").c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, note TEXT NOT NULL) WITHOUT ROWID;"
               "INSERT INTO entries VALUES ('Coins', 5000, 'x')",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  for (const char* scene : {"--scene 0 --frames 30", "--scene Desert --frames 200"}) {
    int yellow[2] = {};
    int i = 0;
    for (const char* store : {"sound", "unwritable"}) {
      const fs::path shot = dir / (std::string(store) + ".png");
      ProgramRun run = RunCratered(std::string("--headless --size 844x390 ") + scene + " --data-dir " +
                                   (dir / store).string() + " --screenshot " + shot.string());
      ASSERT_EQ(run.exitCode, 0) << run.output;
      yellow[i++] = BannerYellowTexels(shot);
    }
    EXPECT_EQ(yellow[0], 0) << scene << ": something yellow where the banner goes, with a sound store";
    EXPECT_GT(yellow[1], 100) << scene << ": no banner";
  }
  fs::remove_all(dir);
}
