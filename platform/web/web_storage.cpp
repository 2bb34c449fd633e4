#include "platform/web/web_storage.h"

namespace platform {

WebStorage::WebStorage(BrowserStorage& entries, std::string dataDir) : entries_(entries), dataDir_(std::move(dataDir)) {
  while (!dataDir_.empty() && dataDir_.back() == '/') dataDir_.pop_back();
}

std::string WebStorage::EntryOf(const std::string& path) const {
  const std::string prefix = dataDir_ + "/";
  if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
  return path;
}

// What this visit had to keep in memory wins over the browser's copy, which is older.
std::optional<std::string> WebStorage::Get(const std::string& entry) {
  if (auto it = visit_.find(entry); it != visit_.end()) return it->second;
  return entries_.Read(entry);
}

void WebStorage::Put(const std::string& entry, const std::string& text) {
  if (entries_.Write(entry, text)) visit_.erase(entry);
  else visit_[entry] = text;
}

void WebStorage::Drop(const std::string& entry) {
  entries_.Remove(entry);
  visit_.erase(entry);
}

// Tabs of one site share the entries, but every write is one whole entry: nothing to take turns on.
std::unique_ptr<engine::Storage::Turn> WebStorage::TakeTurn(const std::string&, std::string&) {
  return std::make_unique<Turn>();
}

bool WebStorage::Exists(const std::string& path) { return Get(EntryOf(path)).has_value(); }

std::optional<std::string> WebStorage::Read(const std::string& path, std::size_t maxBytes, std::string& why) {
  std::optional<std::string> text = Get(EntryOf(path));
  if (!text) {
    why = "unreadable: no such entry";
    return std::nullopt;
  }
  if (text->size() > maxBytes) {
    why = engine::SizeLimitText(maxBytes);
    return std::nullopt;
  }
  return text;
}

std::string WebStorage::Replace(const std::string& path, std::string_view text,
                                const std::function<void()>& beforeCommit) {
  if (beforeCommit) beforeCommit();
  Put(EntryOf(path), std::string(text));
  return {};
}

engine::Storage::MoveOutcome WebStorage::MoveWithoutReplacing(const std::string& from, const std::string& to) {
  MoveOutcome out;
  if (Exists(to)) {
    out.taken = true;
    return out;
  }
  std::optional<std::string> text = Get(EntryOf(from));
  if (!text) {
    out.why = "no such entry";
    return out;
  }
  Put(EntryOf(to), *text);
  Drop(EntryOf(from));
  out.moved = true;
  return out;
}

void WebStorage::RemoveTemporaries(const std::string&) {}  // a replace leaves none

}  // namespace platform
