#pragma once
// A small pool of worker threads that the rasteriser splits large jobs over. A job is a count
// of independent pieces; the caller's thread works on them too and `Run` returns when all
// are done. A job wakes only as many workers as it asks for; workers that just finished a job
// wait a moment before sleeping, so jobs in quick succession start without a wake-up.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::raster {

// Cores this process may run on (its CPU affinity), at least 1.
int AvailableCores();

class RowBandPool {
 public:
  static RowBandPool& Shared();

  RowBandPool() = default;
  ~RowBandPool();
  RowBandPool(const RowBandPool&) = delete;
  RowBandPool& operator=(const RowBandPool&) = delete;

  // Calls piece(i) once for every i in [0, count), on at most `threads` threads.
  void Run(int count, int threads, const std::function<void(int)>& piece);

  // Workers started so far (they are started as jobs first need them).
  int Workers() const;
  // Workers that have joined a job since the pool was made; a job joins at most threads − 1.
  long JoinedJobs() const { return joined_.load(std::memory_order_relaxed); }

 private:
  void EnsureWorkers(int n);
  void WorkerLoop();
  void Work();

  std::mutex runMutex_;  // one job at a time
  mutable std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> workers_;
  // The current job; written before `generation_` moves on, read by workers that joined it.
  const std::function<void(int)>* piece_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  std::atomic<unsigned> generation_{0};
  std::atomic<int> helpersWanted_{0};  // workers that may still join the current job
  std::atomic<int> busy_{0};           // workers inside (or about to join) the current job
  std::atomic<long> joined_{0};
  int sleeping_ = 0;  // workers waiting on `wake_` (guarded by mutex_)
  bool stop_ = false;
};

}  // namespace engine::raster
