#pragma once
// An analytics SDK that queues its events as JSON lines in <data dir>/analytics.jsonl: a
// session-start line at Initialize, one line per event, a session-end line at Shutdown. Lines are
// written at Initialize, then at least once a second of pumped (or wall-clock) time, and at
// Shutdown or destruction. If the file cannot be written the lines stay queued and are retried.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/analytics.h"

namespace sdk {

struct AnalyticsRecord {
  enum class Kind { SessionStart, Progression, Ad, Design, SessionEnd };
  Kind kind = Kind::Design;
  std::string line;  // the JSON line, without the newline
};

class LocalAnalytics final : public Analytics {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  struct Options {
    std::string dataDir;      // empty: engine::Application::persistentDataPath()
    bool writeFile = true;    // false keeps everything in memory only
    std::vector<std::string> platforms{"android", "ios", "web", "desktop"};
    std::string platform = "desktop";  // whose build entry the lines carry
    Clock clock;              // null: the engine's clock; drives the wall-clock flush only
    // Called with each line as it is made, before any flush (the web build's console and
    // local-storage log); null: none.
    std::function<void(const std::string& line)> onLine;
  };

  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr double kFlushIntervalSeconds = 1.0;
  // Memory bounds for long runs: the oldest record, or the oldest unwritten line, goes first.
  static constexpr std::size_t kMaxRecords = 10000;
  static constexpr std::size_t kMaxUnwritten = 10000;

  LocalAnalytics();
  explicit LocalAnalytics(Options options);
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  std::size_t BuildCount() const override { return builds_.size(); }
  std::string Build(std::size_t index) const override;
  void SetBuild(std::size_t index, const std::string& build) override;

  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }

  void AddProgressionEvent(ProgressionStatus status, const std::string& level) override;
  void AddAdEvent(AdAction action, AdType type, const std::string& level, const std::string& placement) override;
  void AddDesignEvent(const std::string& eventId) override;

  void Pump(double dtSeconds) override;
  void Flush() override;
  void Shutdown() override;

  // Texts that must never reach the file (the ad credentials); a field containing one is replaced.
  void SetRedactedValues(std::vector<std::string> values);

  const std::deque<AnalyticsRecord>& Records() const { return records_; }
  std::size_t UnwrittenCount() const { return unwritten_.size(); }
  const std::string& SessionId() const { return sessionId_; }
  std::string FilePath() const;  // empty when in memory only
  // The build string the lines carry: the running platform's entry.
  std::string CurrentBuild() const;

 private:
  struct Held {
    AnalyticsRecord::Kind kind;
    std::string ts;
    nlohmann::json fields;
  };

  void Add(AnalyticsRecord::Kind kind, nlohmann::json fields);
  void Emit(const Held& held);
  void MaybeFlushByClock();
  std::chrono::steady_clock::time_point Now() const;

  Options options_;
  std::vector<std::string> builds_;
  std::vector<std::string> redacted_;
  bool initialized_ = false;
  bool ended_ = false;
  bool warnedWrite_ = false;
  bool warnedDrop_ = false;
  std::string sessionId_;
  std::string sessionBuild_;
  std::uint64_t seq_ = 0;
  double sessionSeconds_ = 0.0;
  double sinceFlush_ = 0.0;
  std::chrono::steady_clock::time_point lastFlush_;

  std::deque<Held> beforeInit_;
  std::deque<std::string> unwritten_;
  std::deque<AnalyticsRecord> records_;
};

}  // namespace sdk
