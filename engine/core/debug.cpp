/*
 * Stores log lines in a bounded queue, then optionally echoes them and calls the listener; a
 * failed assertion skips the queue, prints to stderr and aborts.
 */
#include "engine/core/debug.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void LogSink::Write(LogLevel level, std::string_view text) {
  if (entries_.size() >= kMaxEntries) entries_.pop_front();
  entries_.push_back({level, std::string(text)});
  if (echo_) {
    const char* tag = level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
    // A string_view need not end in a null, so its length goes in as the precision.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
  }
  if (listener_) listener_(entries_.back());
}

std::size_t LogSink::Count(std::string_view needle) const {
  std::size_t n = 0;
  for (const auto& e : entries_)
    if (e.text.find(needle) != std::string::npos) ++n;
  return n;
}

LogSink& Debug::Sink() {
  // Built on the first call, so logging works during static initialisation too.
  static LogSink sink;
  return sink;
}

void AssertFail(const char* cond, const char* why, const char* file, int line) {
  std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", cond, why, file, line);
  std::abort();
}

}  // namespace engine
