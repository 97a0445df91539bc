// Crash safety of the saved progress: a process writing the store is killed with SIGKILL
// at random moments, again and again on the same file. After every kill the file must
// open as sound, hold every write whose call had returned (from this round and all the
// earlier ones), and the game must start on it with its store kept in the file. A few real
// autoplay matches are killed the same way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "ProgramRun.h"
#include "engine/core/Log.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kKills = 50;
constexpr int kRoundSpan = 1'000'000;  // key numbers of round r start at r * kRoundSpan

std::string Key(int n) { return "write " + std::to_string(n); }

// The child: writes numbered keys and tells the parent after each write returned.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int first, int ackFd) {
  Log::SetEcho(false);
  auto store = KeyValueStore::Open(file);
  if (!store->IsPersistent()) _exit(3);
  for (int n = first; n < first + kRoundSpan; ++n) {
    store->SetInt(Key(n), n);
    store->SetString("last write", std::to_string(n));
    if (write(ackFd, &n, sizeof n) != sizeof n) _exit(4);
  }
  _exit(0);
}

class StoreKill : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cratered-kill-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The game starts on the data directory and keeps its store in the file.
  void ExpectTheGameStarts(const std::string& why) {
    const fs::path report = dir_ / "start.json";
    ProgramRun run = RunCratered("--headless --frames 2 --scene 0 --data-dir " + dir_.string() + " --report " +
                                 report.string());
    EXPECT_EQ(run.exitCode, 0) << why << "\n" << run.output;
    EXPECT_FALSE(run.SanitizerReported()) << run.output;
    std::ifstream in(report);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\"persistentStore\": true"), std::string::npos) << why << "\n" << text << run.output;
  }

  fs::path dir_;
};

}  // namespace

TEST_F(StoreKill, EveryReturnedWriteSurvivesSigkillAndTheGameStartsOnTheFile) {
  const fs::path file = StoreFileIn(dir_);
  std::mt19937 random(20261225);
  std::vector<std::pair<int, int>> acknowledged;  // per round: first and last returned write
  for (int round = 0; round < kKills; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const int first = round * kRoundSpan;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      WriteUntilKilled(file, first, pipeFds[1]);
    }
    close(pipeFds[1]);
    // A random moment: often inside the first writes (the file being set up), else later.
    const int delayMicros = round % 5 == 0 ? int(random() % 3000) : int(random() % 60000);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own with " << status;
    int last = first - 1, n = 0;
    while (read(pipeFds[0], &n, sizeof n) == sizeof n) last = n;
    close(pipeFds[0]);
    acknowledged.emplace_back(first, last);

    LogCapture log;
    auto store = KeyValueStore::Open(file);
    ASSERT_TRUE(store->IsPersistent()) << "round " << round << ": " << store->OpenError();
    for (const auto& [from, to] : acknowledged)
      for (int k = from; k <= to; ++k) ASSERT_EQ(store->GetInt(Key(k), -1), k) << "round " << round;
    store.reset();
    if (round % 10 == 9) ExpectTheGameStarts("after kill " + std::to_string(round + 1));
  }
  int returned = 0;
  for (const auto& [from, to] : acknowledged) returned += to - from + 1;
  RecordProperty("returnedWrites", returned);
  EXPECT_GT(returned, kKills) << "the kills came after writes had returned";
}

TEST_F(StoreKill, AKilledAutoplayMatchLeavesAStoreTheGameStartsOn) {
  std::mt19937 random(7);
  for (int round = 0; round < 4; ++round) {
    const char* bin = std::getenv("CRATERED_BIN");
    // The child reports a failed exec through a pipe that a successful exec closes.
    int execPipe[2];
    ASSERT_EQ(pipe2(execPipe, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(execPipe[0]);
      const std::string data = dir_.string(), seed = std::to_string(round + 1);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      // Round after round of menu, battle and reward, so the kill meets a running game.
      execl(bin ? bin : "build/cratered", "cratered", "--headless", "--autoplay", "--rounds", "500", "--seed",
            seed.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
      const int error = errno;
      if (write(execPipe[1], &error, sizeof error) != sizeof error) _exit(126);
      _exit(127);
    }
    close(execPipe[1]);
    int execError = 0;
    const bool execFailed = read(execPipe[0], &execError, sizeof execError) == sizeof execError;
    close(execPipe[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 1500));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_FALSE(execFailed) << "the game could not be started: " << std::strerror(execError);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game was not running when it was killed (status " << status << ")";
    ASSERT_TRUE(fs::exists(StoreFileIn(dir_))) << "the game had opened its store";
    LogCapture log;
    auto store = KeyValueStore::Open(StoreFileIn(dir_));
    EXPECT_TRUE(store->IsPersistent()) << store->OpenError();
    store.reset();
    ExpectTheGameStarts("after killed match " + std::to_string(round + 1));
  }
}
