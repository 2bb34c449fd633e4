#pragma once
// The web build's analytics queue: each line goes to the browser console and to one capped entry
// of browser storage ("analytics.jsonl"), the oldest lines leaving first.
#include <cstddef>
#include <deque>
#include <string>

#include "platform/web/browser_storage.h"

namespace platform {

class AnalyticsLog {
 public:
  static constexpr const char* kName = "analytics.jsonl";
  static constexpr std::size_t kMaxLines = 200;
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  // Picks up the lines an earlier visit stored (within the caps).
  explicit AnalyticsLog(BrowserStorage& storage);

  void Append(const std::string& line);
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  void Trim();

  BrowserStorage& storage_;
  std::deque<std::string> lines_;
  std::size_t bytes_ = 0;  // of lines_, newlines included
};

}  // namespace platform
