// The program's options: every bad value is refused with one short line that names the
// option and what it accepts, then the usage, and exit code 2; output files only get new
// folders under the working or the data directory, never through a link pointing elsewhere;
// an output that cannot be written fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "ProgramRun.h"

TEST(CommandLineValues, EveryBadValueNamesItsOptionAndWhatItAcceptsThenExitsTwo) {
  struct Case {
    const char* args;
    const char* firstLine;
  };
  const Case cases[] = {
      {"--size 99999x99999", "cratered: --size expects WxH with each side from 16 to 16384, for example 1280x720"},
      {"--size 16385x720", "cratered: --size expects WxH with each side from 16 to 16384"},
      {"--size 1280x", "cratered: --size expects WxH"},
      {"--seed -1", "cratered: --seed expects a whole number from 0 to 18446744073709551615"},
      {"--seed 99999999999999999999", "cratered: --seed expects a whole number from 0 to 18446744073709551615"},
      {"--seed 12abc", "cratered: --seed expects a whole number"},
      {"--scene \"\"", "cratered: --scene expects a build index or a scene name"},
      {"--frames 0", "cratered: --frames expects a whole number of frames from 1 to 2147483647"},
      {"--frames abc", "cratered: --frames expects a whole number of frames from 1 to 2147483647"},
      {"--frames 99999999999", "cratered: --frames expects a whole number of frames"},
      {"--screenshot-every 0", "cratered: --screenshot-every expects a whole number of frames from 1"},
      {"--report \"\"", "cratered: --report expects a path"},
      {"--screenshot /nonexistent-cratered/dir/x.png", "cratered: --screenshot expects a file in an existing folder"},
      {"--report /nonexistent-cratered/dir/r.json", "cratered: --report expects a file in an existing folder"},
      {"--rounds 2", "cratered: --rounds needs --autoplay"},
      {"--open shop", "cratered: --open expects purchase or pause"},
      // Checked when given, not only with an online option; TLS is the proxy's on desktops.
      {"--relay http://127.0.0.1:8787/", "cratered: --relay expects a ws:// address"},
      {"--relay wss://play.example.org/relay", "cratered: --relay expects a ws:// address"},
  };
  for (const Case& c : cases) {
    const std::string args = c.args;
    ProgramRun run = RunCratered("--headless " + (args.find("--frames") == 0 ? "" : std::string("--frames 2 ")) + args);
    EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
    EXPECT_EQ(run.FirstLine().rfind(c.firstLine, 0), 0u) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find("Usage:"), std::string::npos) << c.args;
    EXPECT_FALSE(run.SanitizerReported()) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-cratered"));
}

TEST(CommandLineValues, ABigSceneIndexIsAnUnknownScene) {
  const auto data = std::filesystem::temp_directory_path() / ("cratered-bigscene-" + std::to_string(getpid()));
  ProgramRun run = RunCratered("--headless --frames 2 --scene 99999999999999999999 --data-dir " + data.string());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("no scene \"99999999999999999999\""), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(data)) << "a refused run opens no store";
}

// Runs that never reach the player's save: a refused command line (the store is opened only
// once the whole command line has been accepted), and a headless run without --data-dir,
// which plays on a throwaway store and says so. Each runs with a default data folder of its
// own, which must stay untouched.
TEST(CommandLineValues, RefusedAndHeadlessRunsLeaveTheDefaultSaveAlone) {
  struct Case {
    const char* args;
    int exitCode;
  };
  const Case cases[] = {
      {"--bogus", 2},
      {"--frames -3", 2},
      {"--scene NoSuchScene --headless", 2},
      {"--headless --frames 2 --scene 99999999999999999999", 2},
      {"--headless --frames 3 --scene 0", 0},
      {"--headless --autoplay --scene Desert --frames 400", 0},
  };
  const auto home = std::filesystem::temp_directory_path() / ("cratered-own-home-" + std::to_string(getpid()));
  for (const Case& c : cases) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    ProgramRun run = RunCratered(c.args, "XDG_DATA_HOME=" + home.string());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(home)) << c.args << ": the default data folder was touched";
    if (c.exitCode == 0) {
      EXPECT_NE(run.output.find("throwaway store"), std::string::npos) << c.args << "\n" << run.output;
    }
  }
  std::filesystem::remove_all(home);
}

TEST(CommandLineValues, OutputFoldersAreOnlyMadeUnderTheDataDirectory) {
  // The process id keeps test processes that run at once apart; the removal below clears what an
  // earlier process with the same id may have left.
  const auto dir = std::filesystem::temp_directory_path() / ("cratered-outputs-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const auto data = dir / "data";
  // The data directory does not exist yet either, so this run has to make it as well as the nested
  // folders below it.
  ProgramRun run = RunCratered("--headless --frames 2 --scene 0 --data-dir " + data.string() + " --screenshot " +
                               (data / "shots/a/end.png").string() + " --report " + (data / "reports/r.json").string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(data / "shots/a/end.png"));
  EXPECT_TRUE(std::filesystem::exists(data / "reports/r.json"));
  // A missing folder beside the data directory is not made.
  run = RunCratered("--headless --frames 2 --scene 0 --data-dir " + data.string() + " --report " +
                    (dir / "elsewhere/r.json").string());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.FirstLine().find((dir / "elsewhere").string()), std::string::npos) << run.output;
  // The exit code alone would not show whether the refused run had already made the folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
  std::filesystem::remove_all(dir);
}

namespace {
// A fresh directory for one test, removed afterwards.
struct OutputDir {
  std::filesystem::path path;
  explicit OutputDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "data");
  }
  ~OutputDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

TEST(CommandLineOutputs, AReportOrScreenshotThatCannotBeWrittenExitsOne) {
  OutputDir dir("cratered-unwritable");
  const std::string base = "--headless --frames 2 --scene 0 --data-dir " + (dir.path / "data").string() + " ";
  struct Case {
    const char* name;
    std::string args;
    std::string shellPrefix;
    const char* says;
  };
  const Case cases[] = {
      {"report to /dev/full", "--report /dev/full", "", "cannot write the report to /dev/full"},
      {"screenshot to /dev/full", "--screenshot /dev/full", "", "Image \"/dev/full\": cannot save"},
      // A file size limit of 64 bytes stands for a disk that fills while the report is written.
      {"report on a full disk", "--report " + (dir.path / "r.json").string(), "trap '' XFSZ; prlimit --fsize=64",
       "cannot write the report to"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunCratered(base + c.args, "", c.shellPrefix);
    EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << "\n" << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path / "r.json")) << "a half-written report was left behind";
}

TEST(CommandLineOutputs, LinksPointingOutsideAreRefusedAndDotDotMakesNoFolder) {
  OutputDir dir("cratered-links");
  OutputDir outside("cratered-links-outside");
  const auto data = dir.path / "data";
  const std::string base = "--headless --frames 2 --scene 0 --data-dir " + data.string() + " ";
  std::filesystem::create_symlink(outside.path / "r.json", data / "out.json");
  std::filesystem::create_symlink(outside.path / "s.png", data / "out.png");
  std::filesystem::create_symlink(data / "kept.json", data / "in.json");
  for (const char* option : {"--report", "--screenshot"}) {
    const char* link = std::string(option) == "--report" ? "out.json" : "out.png";
    ProgramRun run = RunCratered(base + option + " " + (data / link).string());
    EXPECT_EQ(run.exitCode, 2) << option << "\n" << run.output;
    EXPECT_NE(run.FirstLine().find("is a symbolic link to"), std::string::npos) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(outside.path / "r.json")) << "a write went through the link";
  EXPECT_FALSE(std::filesystem::exists(outside.path / "s.png")) << "a write went through the link";
  // A link that stays inside the data directory is followed.
  ProgramRun run = RunCratered(base + "--report " + (data / "in.json").string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "kept.json"));
  // "sub/../r.json" is r.json: no folder "sub" is made on the way.
  run = RunCratered(base + "--report " + (data / "sub/../r.json").string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "r.json"));
  EXPECT_FALSE(std::filesystem::exists(data / "sub"));
}
