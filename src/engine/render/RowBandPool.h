#pragma once
// A small pool of worker threads that the rasteriser splits large jobs over. A job is a count
// of independent pieces; the caller's thread works on them too and `Run` returns when all
// are done.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::raster {

class RowBandPool {
 public:
  static RowBandPool& Shared();

  RowBandPool() = default;
  ~RowBandPool();
  RowBandPool(const RowBandPool&) = delete;
  RowBandPool& operator=(const RowBandPool&) = delete;

  // Calls piece(i) once for every i in [0, count), on at most `threads` threads.
  void Run(int count, int threads, const std::function<void(int)>& piece);

 private:
  void EnsureWorkers(int n);
  void WorkerLoop();
  void Work();

  std::mutex runMutex_;  // one job at a time
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> workers_;
  const std::function<void(int)>* piece_ = nullptr;
  std::atomic<int> next_{0};
  int count_ = 0;
  int helpersWanted_ = 0;  // workers that may still join the current job
  int busy_ = 0;           // workers inside the current job
  unsigned generation_ = 0;
  bool stop_ = false;
};

}  // namespace engine::raster
