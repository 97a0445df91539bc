// The rasteriser's worker pool: every piece runs exactly once, a job takes no more workers
// than it asks for, and the pool's size follows the process's CPU affinity.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <vector>

#include "engine/render/RowBandPool.h"

namespace engine::raster {
namespace {

TEST(RowBandPool, EveryPieceRunsOnceAndJobsTakeOnlyTheWorkersTheyAskFor) {
  RowBandPool pool;
  constexpr int kJobs = 300, kPieces = 64;
  for (int threads : {3, 2, 5}) {
    const long joinedBefore = pool.JoinedJobs();
    for (int job = 0; job < kJobs; ++job) {
      std::vector<std::atomic<int>> runs(kPieces);
      pool.Run(kPieces, threads, [&](int i) { runs[i].fetch_add(1); });
      for (int i = 0; i < kPieces; ++i) ASSERT_EQ(runs[i].load(), 1) << "job " << job << " piece " << i;
    }
    EXPECT_LE(pool.JoinedJobs() - joinedBefore, long(kJobs) * (threads - 1)) << threads << " threads";
  }
  // Workers are started as jobs first need them: the largest job asked for four helpers.
  EXPECT_EQ(pool.Workers(), 4);
}

TEST(RowBandPool, OneThreadOrOnePieceStaysOnTheCaller) {
  RowBandPool pool;
  int runs = 0;
  pool.Run(10, 1, [&](int) { ++runs; });
  pool.Run(1, 8, [&](int) { ++runs; });
  EXPECT_EQ(runs, 11);
  EXPECT_EQ(pool.Workers(), 0);
}

TEST(RowBandPool, CoresFollowTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  const int all = AvailableCores();
  EXPECT_EQ(all, CPU_COUNT(&saved));
  if (all < 2) GTEST_SKIP() << "one core only";
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &saved)) {
      CPU_SET(c, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int restricted = AvailableCores();
  sched_setaffinity(0, sizeof saved, &saved);
  EXPECT_EQ(restricted, 1);
}

}  // namespace
}  // namespace engine::raster
