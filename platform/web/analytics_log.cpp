/*
 * Keeps a capped in-memory queue of lines and mirrors it into one browser storage entry. The
 * constructor splits the stored text back into lines; Append adds one, trims, and rewrites the
 * entire entry. Lines must not contain a newline, or the next load splits them.
 */
#include "platform/web/analytics_log.h"

#include <optional>

#include "platform/web/console.h"

namespace platform {

AnalyticsLog::AnalyticsLog(BrowserStorage& storage) : storage_(storage) {
  std::optional<std::string> text = storage_.Read(kName);
  if (!text) return;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    if (end > start) {
      lines_.push_back(text->substr(start, end - start));
      bytes_ += end - start + 1;
    }
    start = end + 1;
  }
  Trim();
}

void AnalyticsLog::Append(const std::string& line) {
  ConsoleWrite(ConsoleLevel::Info, "analytics " + line);
  lines_.push_back(line);
  bytes_ += line.size() + 1;
  Trim();
  if (storage_.refused()) return;  // warned once already; the console still has every line
  std::string text;
  text.reserve(bytes_);
  for (const std::string& l : lines_) {
    text += l;
    text += '\n';
  }
  storage_.Write(kName, text);
}

void AnalyticsLog::Trim() {
  // The newest line goes too if it exceeds the byte cap alone, leaving the queue empty.
  while (!lines_.empty() && (lines_.size() > kMaxLines || bytes_ > kMaxBytes)) {
    bytes_ -= lines_.front().size() + 1;
    lines_.pop_front();
  }
}

}  // namespace platform
