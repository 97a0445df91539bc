#include "engine/render/ScreenshotWriter.h"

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

ScreenshotWriter::ScreenshotWriter(size_t maxQueued) : maxQueued_(maxQueued < 1 ? 1 : maxQueued) {
  if (kThreaded) worker_ = std::thread([this] { Run(); });
}

ScreenshotWriter::~ScreenshotWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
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
  if (!worker_.joinable()) {
    const std::string error = Save(job);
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
    queue_.push_back(std::move(job));
  }
  changed_.notify_all();
  LogOutcomes();
}

void ScreenshotWriter::Finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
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
    if (queue_.empty()) return;  // stopping, and everything written
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    changed_.notify_all();  // a place in the queue is free
    const std::string error = Save(job);
    lock.lock();
    outcomes_.push_back({job.path, error});
    (error.empty() ? written_ : failed_) += 1;
    busy_ = false;
    changed_.notify_all();
  }
}

std::string ScreenshotWriter::Save(const Job& job) {
  if (job.pixels.empty()) return "cannot save an empty picture";
  const std::vector<uint8_t> png = EncodePng(job.pixels.data(), job.width, job.height);
  if (png.empty()) return "cannot encode " + std::to_string(job.width) + "x" + std::to_string(job.height) + " pixels";
  std::string error;
  if (!WriteFileBytes(job.path, png, error)) return "cannot save: " + error;
  return {};
}

void ScreenshotWriter::LogOutcomes() {
  std::vector<Outcome> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(outcomes_);
  }
  for (const Outcome& o : done) {
    if (o.error.empty()) Log::Info("Screenshot written to {}", o.path);
    else Log::Error("Image \"{}\": {}", o.path, o.error);
  }
}

}  // namespace engine
