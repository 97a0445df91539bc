#include "engine/render/RowBandPool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {

namespace {

// How long a worker polls for the next job before it sleeps, and the caller for the workers
// to finish before it sleeps: about the gap between the draws of one frame.
constexpr auto kWorkerPoll = std::chrono::microseconds(200);
constexpr auto kCallerPoll = std::chrono::microseconds(50);

constexpr auto kBusyPoll = std::chrono::microseconds(20);

// Polls `done` until it holds or `limit` has passed; whether it holds. After a short busy
// poll the thread yields between looks, so that on a shared core it holds up nobody.
template <class Done>
bool PollFor(std::chrono::microseconds limit, const Done& done) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    for (int k = 0; k < 64; ++k) {
      if (done()) return true;
#if defined(__SSE2__)
      _mm_pause();
#endif
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= limit) return done();
    if (waited >= kBusyPoll) std::this_thread::yield();
  }
}

}  // namespace

int AvailableCores() {
#if defined(__EMSCRIPTEN__)
  // A page runs the game on its one main thread.
  return 1;
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, int(std::thread::hardware_concurrency()));
#endif
}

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

int RowBandPool::Workers() const {
  std::lock_guard lock(mutex_);
  return int(workers_.size());
}

void RowBandPool::EnsureWorkers(int n) {
  while (int(workers_.size()) < n) workers_.emplace_back([this] { WorkerLoop(); });
}

void RowBandPool::Work() {
  for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) (*piece_)(i);
}

void RowBandPool::WorkerLoop() {
  unsigned seen = generation_.load();
  for (;;) {
    // A short poll first, then sleep until a job (or the end) comes.
    if (!PollFor(kWorkerPoll, [&] { return generation_.load(std::memory_order_acquire) != seen; })) {
      std::unique_lock lock(mutex_);
      ++sleeping_;
      wake_.wait(lock, [&] { return stop_ || generation_.load() != seen; });
      --sleeping_;
      if (stop_) return;
    }
    seen = generation_.load(std::memory_order_acquire);
    // Counted as busy before taking a place, so the caller never returns while this worker
    // might still read the job.
    busy_.fetch_add(1);
    int wanted = helpersWanted_.load();
    while (wanted > 0 && !helpersWanted_.compare_exchange_weak(wanted, wanted - 1)) {
    }
    if (wanted > 0) {
      joined_.fetch_add(1, std::memory_order_relaxed);
      Work();
    }
    if (busy_.fetch_sub(1) == 1) {
      std::lock_guard lock(mutex_);
      finished_.notify_one();
    }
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
  int toWake = 0;
  {
    std::lock_guard lock(mutex_);
    EnsureWorkers(helpers);
    piece_ = &piece;
    count_ = count;
    next_.store(0);
    helpersWanted_.store(helpers);
    generation_.fetch_add(1);
    // Workers still polling take their places first; only the rest are woken.
    const int polling = int(workers_.size()) - sleeping_;
    toWake = std::clamp(helpers - polling, 0, sleeping_);
  }
  for (int k = 0; k < toWake; ++k) wake_.notify_one();
  Work();
  // Workers that have not joined yet would find no piece left: close the job to them.
  helpersWanted_.store(0);
  if (!PollFor(kCallerPoll, [&] { return busy_.load() == 0; })) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return busy_.load() == 0; });
  }
  piece_ = nullptr;
}

}  // namespace engine::raster
