/*
 * Carries a frame from the caller to a PNG file. Write copies the pixels into a numbered job; a
 * worker in Run takes it, encodes it without the lock, waits for its turn and saves it. The
 * outcome stays in outcomes_ until a calling thread logs it. Queue, counters and outcomes are
 * shared under mutex_, and one condition variable serves all the waits, so changes are announced
 * with notify_all.
 */
#include "engine/render/ScreenshotWriter.h"

#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/render/PngEncoder.h"

namespace engine {

namespace {
constexpr bool kThreaded =
#if defined(__EMSCRIPTEN__)
    false;
#else
    true;
#endif
}  // namespace

// Frames encoded at once: a two-core machine draws on one core and encodes on both.
constexpr int kEncoders = 2;

// At least one place is kept, since with a limit of 0 the wait in Write could never end.
ScreenshotWriter::ScreenshotWriter(size_t maxQueued) : maxQueued_(maxQueued < 1 ? 1 : maxQueued) {
  if (kThreaded)
    for (int i = 0; i < kEncoders; ++i) workers_.emplace_back([this] { Run(); });
}

ScreenshotWriter::~ScreenshotWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Workers leave only once the queue is empty, so joining them finishes the queued jobs; the last
  // log must follow it to include their outcomes.
  for (std::thread& w : workers_) w.join();
  LogOutcomes();
}

void ScreenshotWriter::Write(const Texture& texture, const std::string& path) {
  Job job;
  job.path = path;
  if (!texture.Empty()) {
    job.width = texture.width();
    job.height = texture.height();
    const auto pixels = texture.Packed();
    job.pixels.assign(pixels.begin(), pixels.end());
  }
  if (workers_.empty()) {
    std::string error;
    const std::vector<uint8_t> png = Encode(job, error);
    error = Save(job, png, error);
    {
      std::lock_guard lock(mutex_);
      outcomes_.push_back({job.path, error});
      (error.empty() ? written_ : failed_) += 1;
    }
    LogOutcomes();
    return;
  }
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < maxQueued_; });
    job.number = queued_++;
    queue_.push_back(std::move(job));
  }
  changed_.notify_all();
  LogOutcomes();
}

void ScreenshotWriter::Finish() {
  {
    std::unique_lock lock(mutex_);
    // The counts meet only when no job is queued or in a worker's hands. Without workers both stay
    // 0, so the wait ends at once.
    changed_.wait(lock, [&] { return finished_ == queued_; });
  }
  LogOutcomes();
}

int ScreenshotWriter::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

int ScreenshotWriter::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void ScreenshotWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything taken
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    changed_.notify_all();  // a place in the queue is free
    std::string error;
    const std::vector<uint8_t> png = Encode(job, error);
    lock.lock();
    // Files are written in the order of their frames: wait for the one before.
    changed_.wait(lock, [&] { return finished_ == job.number; });
    // Only the worker whose number equals finished_ gets here, so files are saved one at a time
    // while Write can still queue. If job 1 is encoded before job 0, it waits until finished_
    // becomes 1.
    lock.unlock();
    error = Save(job, png, error);
    lock.lock();
    outcomes_.push_back({job.path, error});
    (error.empty() ? written_ : failed_) += 1;
    // Failed jobs count too, or the worker holding the next number would wait forever.
    ++finished_;
    changed_.notify_all();
  }
}

std::vector<uint8_t> ScreenshotWriter::Encode(const Job& job, std::string& error) {
  if (job.pixels.empty()) {
    error = "cannot save an empty picture";
    return {};
  }
  std::vector<uint8_t> png = EncodePng(job.pixels.data(), job.width, job.height);
  if (png.empty()) error = "cannot encode " + std::to_string(job.width) + "x" + std::to_string(job.height) + " pixels";
  return png;
}

std::string ScreenshotWriter::Save(const Job& job, const std::vector<uint8_t>& png, std::string error) {
  if (!error.empty()) return error;
  if (!WriteWholeFile(job.path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error))
    return "cannot save: " + error;
  return {};
}

void ScreenshotWriter::LogOutcomes() {
  std::vector<Outcome> done;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole list at once lets the logging below run without the lock.
    done.swap(outcomes_);
  }
  for (const Outcome& o : done) {
    if (o.error.empty()) Log::Info("Screenshot written to {}", o.path);
    else Log::Error("Image \"{}\": {}", o.path, o.error);
  }
}

}  // namespace engine
