/*
 * Turns game events into JSON lines, keeps recent ones in memory and appends them in batches to
 * one file. An event goes through Add, which redacts and timestamps it, then Emit, which adds the
 * session fields and queues the line, and at last Flush, which hands the queue to
 * AppendWholeLines. Events added before Initialize wait in beforeInit_ and are emitted once the
 * session has an id. Lines leave unwritten_ only after a successful append or when the queue is
 * full, so a failed write is retried.
 */
#include "sdk/local_analytics.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"

namespace sdk {
namespace {

const char* CategoryOf(AnalyticsRecord::Kind kind) {
  switch (kind) {
    case AnalyticsRecord::Kind::SessionStart: return "session_start";
    case AnalyticsRecord::Kind::Progression: return "progression";
    case AnalyticsRecord::Kind::Ad: return "ad";
    case AnalyticsRecord::Kind::Design: return "design";
    case AnalyticsRecord::Kind::SessionEnd: return "session_end";
  }
  return "unknown";
}

// Wall time from the engine's clock (the front end's choice; a still one in tests), or the
// system's when no engine runs.
std::int64_t UnixMillisNow() {
  if (engine::Engine::HasCurrent()) return engine::Engine::Current().clock().UnixMillis();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Builds an ISO 8601 UTC time with milliseconds: 1500 ms gives secs 1 and ms 500, so
// 1970-01-01T00:00:01.500Z. A negative remainder, possible before 1970, is printed as 000.
std::string UtcTimestamp() {
  const std::int64_t millis = UnixMillisNow();
  const std::time_t secs = static_cast<std::time_t>(millis / 1000);
  const auto ms = millis % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[40];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%.*s.%03dZ", static_cast<int>(n), buf, static_cast<int>(ms < 0 ? 0 : ms));
  return out;
}

// Formats 128 generated bits as 8-4-4-4-12 hex digits: a fills the first three groups, and b the
// last two with its top 16 and low 48 bits. If random_device throws, the steady clock seeds the
// generator instead.
std::string NewSessionId() {
  std::uint64_t seed = 0;
  try {
    std::random_device rd;
    seed = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  } catch (const std::exception&) {
    seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  std::mt19937_64 gen(seed);
  const std::uint64_t a = gen();
  const std::uint64_t b = gen();
  char out[40];
  std::snprintf(out, sizeof out, "%08llx-%04llx-%04llx-%04llx-%012llx",
                static_cast<unsigned long long>(a >> 32), static_cast<unsigned long long>((a >> 16) & 0xffff),
                static_cast<unsigned long long>(a & 0xffff), static_cast<unsigned long long>(b >> 48),
                static_cast<unsigned long long>(b & 0xffffffffffffULL));
  return out;
}

// Where a file of lines ends whole: after its last newline (0 when it has none).
bool WholeLinesEnd(int fd, off_t size, off_t& end) {
  char buf[4096];
  // Reads backwards in blocks of up to 4096 bytes, so a file that ends with a newline needs just
  // one read. For "a\nbc" (size 4) the scan meets the newline at i = 2 and end becomes 2, which
  // leaves out "bc".
  for (off_t to = size; to > 0;) {
    const off_t from = to > static_cast<off_t>(sizeof buf) ? to - static_cast<off_t>(sizeof buf) : 0;
    const ssize_t n = ::pread(fd, buf, static_cast<std::size_t>(to - from), from);
    if (n != to - from) return false;
    for (ssize_t i = n; i > 0; --i)
      if (buf[i - 1] == '\n') {
        end = from + i;
        return true;
      }
    to = from;
  }
  end = 0;
  return true;
}

// Appends `text` (whole lines) so that the file afterwards ends with a whole line: a torn last
// line left by an earlier run (a full disk, a kill) is cut off first, and a write that fails part
// way is taken back. The lock keeps two games on one data folder from tearing each other's lines.
bool AppendWholeLines(const std::string& path, const std::string& text, std::string& failure) {
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    failure = std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    // The message is built before close, which may change errno.
    failure = std::string(what) + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  };
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return fail("lock");
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail("stat");
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return fail("not a regular file");
  }
  off_t end = st.st_size;
  if (!WholeLinesEnd(fd, st.st_size, end)) return fail("read");
  // O_APPEND sends each write to the current end of the file, so after this cut the batch starts
  // right behind the last whole line.
  if (end != st.st_size && ::ftruncate(fd, end) != 0) return fail("cut the torn last line");
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      const int err = errno;
      // Nothing of this batch stays: the lines are still queued and go out whole next time. Should
      // the cut fail too, the next append cuts the torn line before it writes.
      const bool cut = ::ftruncate(fd, end) == 0;
      // ftruncate may overwrite errno, and fail must report the error of the write.
      errno = err;
      return fail(cut ? "write" : "write, torn line left");
    }
    done += static_cast<std::size_t>(n);
  }
  // The lines are written; an error from close cannot be taken back by writing them again.
  ::close(fd);
  return true;
}

}  // namespace

LocalAnalytics::LocalAnalytics() : LocalAnalytics(Options{}) {}

// The options must be in place before Now runs, since it reads options_.clock. Each platform gets
// a build entry, starting at "0.1".
LocalAnalytics::LocalAnalytics(Options options) : options_(std::move(options)) {
  builds_.assign(options_.platforms.size(), "0.1");
  lastFlush_ = Now();
}

// A running session is closed with its end line; otherwise Flush retries what is still queued.
// Events held for an Initialize that did not happen are not in unwritten_, so they are not
// written.
LocalAnalytics::~LocalAnalytics() {
  try {
    if (initialized_ && !ended_) Shutdown();
    else Flush();
  } catch (...) {
    // Nothing can be reported from here; the lines are lost either way.
  }
}

std::chrono::steady_clock::time_point LocalAnalytics::Now() const {
  if (options_.clock) return options_.clock();
  if (!engine::Engine::HasCurrent()) return std::chrono::steady_clock::now();
  const std::chrono::duration<double> since(engine::Engine::Current().clock().MonotonicSeconds());
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(since));
}

std::string LocalAnalytics::Build(std::size_t index) const { return index < builds_.size() ? builds_[index] : std::string(); }

void LocalAnalytics::SetBuild(std::size_t index, const std::string& build) {
  if (index >= builds_.size()) {
    engine::Debug::LogWarning("analytics: no build entry " + std::to_string(index) + "; ignored");
    return;
  }
  builds_[index] = build;
}

std::string LocalAnalytics::CurrentBuild() const {
  for (std::size_t i = 0; i < options_.platforms.size() && i < builds_.size(); ++i)
    if (options_.platforms[i] == options_.platform) return builds_[i];
  return builds_.empty() ? std::string() : builds_.front();
}

std::string LocalAnalytics::FilePath() const {
  if (!options_.writeFile) return {};
  const std::string dir = options_.dataDir.empty() ? engine::Application::persistentDataPath() : options_.dataDir;
  return (std::filesystem::path(dir) / kFileName).string();
}

// Replaces the whole list. Empty texts are dropped because find would match them in every string
// and so redact every text field. Events already added were checked against the earlier list.
void LocalAnalytics::SetRedactedValues(std::vector<std::string> values) {
  redacted_.clear();
  for (auto& v : values)
    if (!v.empty()) redacted_.push_back(std::move(v));
}

void LocalAnalytics::Initialize() {
  if (initialized_) {
    engine::Debug::LogWarning("analytics: Initialize called again; ignored");
    return;
  }
  initialized_ = true;
  sessionId_ = NewSessionId();
  // Taken once, so a later SetBuild does not change the build that this session's lines carry.
  sessionBuild_ = CurrentBuild();
  sessionSeconds_ = 0.0;
  Emit({AnalyticsRecord::Kind::SessionStart, UtcTimestamp(), nlohmann::json::object()});
  engine::Debug::Log("analytics: session started, build " + sessionBuild_);
  // Held events follow the start line, so they get higher seq numbers although their timestamps
  // may be earlier.
  while (!beforeInit_.empty()) {
    Emit(beforeInit_.front());
    beforeInit_.pop_front();
  }
  Flush();
}

void LocalAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& level) {
  Add(AnalyticsRecord::Kind::Progression, {{"status", ToString(status)}, {"level", level}});
}

void LocalAnalytics::AddAdEvent(AdAction action, AdType type, const std::string& level, const std::string& placement) {
  Add(AnalyticsRecord::Kind::Ad,
      {{"action", ToString(action)}, {"ad_type", ToString(type)}, {"level", level}, {"placement", placement}});
}

void LocalAnalytics::AddDesignEvent(const std::string& eventId) {
  Add(AnalyticsRecord::Kind::Design, {{"event_id", eventId}});
}

// Checks each string field against the redacted texts, then stamps the event at once, so one held
// for Initialize keeps the time at which it was added.
void LocalAnalytics::Add(AnalyticsRecord::Kind kind, nlohmann::json fields) {
  bool redacted = false;
  for (auto& [key, value] : fields.items()) {
    if (!value.is_string()) continue;
    const std::string& text = value.get_ref<const std::string&>();
    for (const auto& secret : redacted_) {
      if (text.find(secret) != std::string::npos) {
        value = "<redacted>";
        redacted = true;
        // text refers into value, which has just been overwritten, so the search must stop here.
        break;
      }
    }
  }
  if (redacted)
    engine::Debug::LogWarning(std::string("analytics: a field of a ") + CategoryOf(kind) +
                              " event held a credential and was redacted");

  Held held{kind, UtcTimestamp(), std::move(fields)};
  if (!initialized_) {
    if (beforeInit_.empty()) engine::Debug::LogWarning("analytics: events before Initialize are held until it runs");
    if (beforeInit_.size() >= kMaxUnwritten) beforeInit_.pop_front();
    beforeInit_.push_back(std::move(held));
    return;
  }
  Emit(held);
  MaybeFlushByClock();
}

// The common fields go in first and the event's own are merged over them, so an event field named
// like a common one would replace it.
void LocalAnalytics::Emit(const Held& held) {
  nlohmann::json line = {{"ts", held.ts},           {"session", sessionId_},
                         {"build", sessionBuild_},  {"platform", options_.platform},
                         {"seq", seq_++},           {"category", CategoryOf(held.kind)}};
  if (held.fields.is_object()) line.update(held.fields);
  AnalyticsRecord record{held.kind, engine::ToJsonText(line)};
  if (options_.onLine) options_.onLine(record.line);
  if (options_.writeFile) {
    if (unwritten_.size() >= kMaxUnwritten) {
      unwritten_.pop_front();
      if (!warnedDrop_) engine::Debug::LogWarning("analytics: too many unwritten lines; dropping the oldest");
      warnedDrop_ = true;
    }
    unwritten_.push_back(record.line);
  }
  if (records_.size() >= kMaxRecords) records_.pop_front();
  records_.push_back(std::move(record));
}

// Two timers can trigger a flush: the sum of dt and the clock. By dt alone, frames of 0.4 s flush
// on the third call (1.2 >= 1.0); the clock covers calls whose dt is zero, negative or not finite.
void LocalAnalytics::Pump(double dtSeconds) {
  if (std::isfinite(dtSeconds) && dtSeconds > 0.0) {
    sessionSeconds_ += dtSeconds;
    sinceFlush_ += dtSeconds;
  }
  if (sinceFlush_ >= kFlushIntervalSeconds) Flush();
  else MaybeFlushByClock();
}

void LocalAnalytics::MaybeFlushByClock() {
  if (Now() - lastFlush_ >= std::chrono::duration<double>(kFlushIntervalSeconds)) Flush();
}

// Both timers restart before the attempt, so a failing file is tried again after an interval and
// not on each frame.
void LocalAnalytics::Flush() {
  sinceFlush_ = 0.0;
  lastFlush_ = Now();
  if (!options_.writeFile || unwritten_.empty()) return;
  const std::filesystem::path path = FilePath();
  std::error_code ec;
  // An error here is not checked, because if the folder is missing the open that follows fails and
  // reports it.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::string text;
  for (const auto& l : unwritten_) {
    text += l;
    text += '\n';
  }
  std::string failure;
  if (!AppendWholeLines(path.string(), text, failure)) {
    if (!warnedWrite_)
      engine::Debug::LogError("analytics: cannot write " + path.string() + " (" + failure +
                              "); events are kept in memory");
    warnedWrite_ = true;
    return;
  }
  unwritten_.clear();
}

// May be called again: ended_ keeps the end line to one, and later calls only flush. The length is
// pumped time rounded to milliseconds, so 12.34567 s becomes 12.346.
void LocalAnalytics::Shutdown() {
  if (initialized_ && !ended_) {
    ended_ = true;
    const double length = std::round(sessionSeconds_ * 1000.0) / 1000.0;
    Emit({AnalyticsRecord::Kind::SessionEnd, UtcTimestamp(), {{"length_s", length}}});
    engine::Debug::Log("analytics: session ended");
  }
  Flush();
}

}  // namespace sdk
