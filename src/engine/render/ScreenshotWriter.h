#pragma once
// Writes screenshots as PNG files on threads of their own, so that a run capturing every
// frame does not wait for the encoder: the frame's pixels are copied and queued, two frames
// are encoded at once, and the files are written in the order the frames came. Nothing is
// dropped: when `maxQueued` frames wait already, Write waits
// for the oldest to be done. What happened to each file (written, or why not) is logged on
// the calling thread, by the next Write or Finish. Where threads are not available (the
// page) files are written at once.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class ScreenshotWriter {
 public:
  explicit ScreenshotWriter(size_t maxQueued = 3);
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
  // Writes whatever is still queued.
  ~ScreenshotWriter();

  // Queues the texture's pixels as they are now, for `path`.
  void Write(const Texture& texture, const std::string& path);
  // Waits until every queued file is written (or has failed), and logs how each went.
  void Finish();
  // Files written and files that could not be, so far (including those not yet logged).
  int written() const;
  int failed() const;

 private:
  struct Job {
    uint64_t number = 0;  // in the order of Write
    std::string path;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
  };
  struct Outcome {
    std::string path, error;  // error empty: written
  };
  void Run();
  // Encodes one file: its bytes, or an empty vector with `error` set.
  static std::vector<uint8_t> Encode(const Job& job, std::string& error);
  // Writes the encoded file; the error, or an empty string.
  static std::string Save(const Job& job, const std::vector<uint8_t>& png, std::string error);
  void LogOutcomes();

  const size_t maxQueued_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::vector<Outcome> outcomes_;
  uint64_t queued_ = 0;     // jobs ever queued
  uint64_t finished_ = 0;   // jobs written (or failed), always the first ones queued
  bool stopping_ = false;
  int written_ = 0, failed_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace engine
