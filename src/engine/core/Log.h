#pragma once
// Engine log: info, warning and error lines to stderr and to any active capture.
#include <fmt/core.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

namespace Log {
// The longest line written, about; a longer message (one quoting a huge value or path) keeps
// its beginning and its end and says how much was left out between them.
inline constexpr std::size_t kMaxMessageBytes = 2000;
void Write(LogLevel level, std::string message);
// `text` as it may be quoted in a message: whole when short, else its first `maxBytes` bytes
// (never splitting a UTF-8 character) and how long it is in all.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 80);
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

// Counts since start (the run report uses them).
int WarningCount();
int ErrorCount();
// When false, info lines are not printed to stderr (they still reach captures).
void SetEchoInfo(bool echo);
// When false, nothing is printed to stderr (lines still reach captures and the counts);
// for fuzzing, where millions of expected refusals would drown the findings.
void SetEcho(bool echo);
}  // namespace Log

// Collects every log line written while it lives. Captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  bool Contains(const std::string& fragment) const;
  int Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string);
  std::vector<LogEntry> entries_;
};

}  // namespace engine
