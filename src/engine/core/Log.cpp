/*
 * Passes each message through one function, which shortens it if needed, counts warnings and
 * errors, prints to stderr and hands the line to the live captures. The counts, the echo switches
 * and the list of captures are shared by the whole process. A capture enters itself in that list
 * when it is built and leaves it when destroyed, so it sees just the lines written in between.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
int g_warnings = 0;
int g_errors = 0;
bool g_echoInfo = true;
bool g_echo = true;
}  // namespace

namespace {
// A UTF-8 boundary at or before `at`.
std::size_t CharacterStart(std::string_view text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  // Bytes of the form 10xxxxxx continue a character, so for C3 A9 a cut at 1 moves back to 0.
  return at;
}

// A message over the line limit keeps its beginning and its end (where a path's file name and
// the reason usually are) and says how much was left out between them.
std::string Shortened(std::string_view message) {
  // Gives a tail of 500 and a head of 1460 bytes for the limit of 2000; the 40 are room for the
  // note between them. The message must be longer than the tail, which Write ensures by its size
  // test.
  const std::size_t tail = Log::kMaxMessageBytes / 4, head = Log::kMaxMessageBytes - tail - 40;
  const std::size_t headEnd = CharacterStart(message, head);
  const std::size_t tailStart = CharacterStart(message, message.size() - tail);
  return fmt::format("{} [... {} bytes left out ...] {}", message.substr(0, headEnd), tailStart - headEnd,
                     message.substr(tailStart));
}
}  // namespace

std::string Log::Excerpt(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  return fmt::format("{}... ({} bytes in all)", text.substr(0, CharacterStart(text, maxBytes)), text.size());
}

void Log::Write(LogLevel level, std::string message) {
  if (message.size() > kMaxMessageBytes) message = Shortened(message);
  if (level == LogLevel::Warning) ++g_warnings;
  if (level == LogLevel::Error) ++g_errors;
  if (g_echo && (level != LogLevel::Info || g_echoInfo)) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
  }
  for (LogCapture* c : Captures()) c->entries_.push_back({level, message});
}

int Log::WarningCount() { return g_warnings; }
int Log::ErrorCount() { return g_errors; }
void Log::SetEchoInfo(bool echo) { g_echoInfo = echo; }
void Log::SetEcho(bool echo) { g_echo = echo; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& c = Captures();
  // Removes by address, so captures need not end in the reverse of the order they began.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(const std::string& fragment) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.message.find(fragment) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine
