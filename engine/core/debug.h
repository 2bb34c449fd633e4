#pragma once
// The engine log. Every line goes to one process-wide sink that tests and the front ends read.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  void Write(LogLevel level, std::string_view text);
  const std::deque<LogEntry>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }
  // Number of entries whose text contains `needle`.
  std::size_t Count(std::string_view needle) const;
  bool Contains(std::string_view needle) const { return Count(needle) > 0; }
  // Copy each line to stderr as it arrives (the front ends turn this on; tests leave it off).
  void SetEcho(bool echo) { echo_ = echo; }
  // Called for every line after it is stored; null removes it.
  void SetListener(std::function<void(const LogEntry&)> fn) { listener_ = std::move(fn); }
  // Oldest lines are dropped beyond this many, so long soak runs keep bounded memory.
  static constexpr std::size_t kMaxEntries = 100000;

 private:
  std::deque<LogEntry> entries_;
  bool echo_ = false;
  std::function<void(const LogEntry&)> listener_;
};

struct Debug {
  static void Log(std::string_view text) { Sink().Write(LogLevel::Info, text); }
  static void LogWarning(std::string_view text) { Sink().Write(LogLevel::Warning, text); }
  static void LogError(std::string_view text) { Sink().Write(LogLevel::Error, text); }
  // The process's log, the one piece of engine state outside an Engine besides the add-only
  // registries: lines are written before an engine exists and after it goes (front ends, SDK
  // shutdown), and nothing the game does depends on them. Tests clear it before they read it.
  static LogSink& Sink();
};

// Internal invariants: kept on in the dev build, compiled out of release builds.
[[noreturn]] void AssertFail(const char* cond, const char* why, const char* file, int line);
#ifndef NDEBUG
#define LD_ASSERT(cond, why) ((cond) ? void(0) : ::engine::AssertFail(#cond, why, __FILE__, __LINE__))
#else
#define LD_ASSERT(cond, why) ((void)0)
#endif

}  // namespace engine
