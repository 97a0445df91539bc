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

std::string Log::Excerpt(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
  return fmt::format("{}... ({} bytes in all)", text.substr(0, cut), text.size());
}

void Log::Write(LogLevel level, std::string message) {
  if (message.size() > kMaxMessageBytes) message = Excerpt(message, kMaxMessageBytes);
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
