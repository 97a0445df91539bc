#include "engine/render/RowBandPool.h"

namespace engine::raster {

RowBandPool& RowBandPool::Shared() {
  static RowBandPool pool;
  return pool;
}

RowBandPool::~RowBandPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

void RowBandPool::EnsureWorkers(int n) {
  while (int(workers_.size()) < n) workers_.emplace_back([this] { WorkerLoop(); });
}

void RowBandPool::Work() {
  for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) (*piece_)(i);
}

void RowBandPool::WorkerLoop() {
  unsigned seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || (generation_ != seen && helpersWanted_ > 0); });
    if (stop_) return;
    seen = generation_;
    --helpersWanted_;
    ++busy_;
    lock.unlock();
    Work();
    lock.lock();
    if (--busy_ == 0) finished_.notify_all();
  }
}

void RowBandPool::Run(int count, int threads, const std::function<void(int)>& piece) {
  if (count <= 0) return;
  int helpers = std::min(threads, count) - 1;
  if (helpers <= 0) {
    for (int i = 0; i < count; ++i) piece(i);
    return;
  }
  std::lock_guard runLock(runMutex_);
  {
    std::lock_guard lock(mutex_);
    EnsureWorkers(helpers);
    piece_ = &piece;
    count_ = count;
    next_.store(0);
    helpersWanted_ = helpers;
    ++generation_;
  }
  wake_.notify_all();
  Work();
  std::unique_lock lock(mutex_);
  // Workers that have not picked the job up yet will find no piece left; stop waiting for them.
  helpersWanted_ = 0;
  finished_.wait(lock, [&] { return busy_ == 0; });
  piece_ = nullptr;
}

}  // namespace engine::raster
