/*
 * Keeps files in a map from path to text, with one path that can be set to fail. Failures come
 * back as text or flags, and a refused call leaves the map as it was.
 */
#include "engine/core/storage.h"

namespace engine {

std::string SizeLimitText(std::size_t maxBytes) {
  // Whole MiB only: 3145728 gives "3 MiB", while 1572864 is printed in bytes.
  if (maxBytes >= (1u << 20) && maxBytes % (1u << 20) == 0) return "larger than " + std::to_string(maxBytes >> 20) + " MiB";
  return "larger than " + std::to_string(maxBytes) + " bytes";
}

std::unique_ptr<Storage::Turn> MemoryStorage::TakeTurn(const std::string&, std::string&) {
  return std::make_unique<Turn>();  // one game per memory
}

std::optional<std::string> MemoryStorage::Read(const std::string& path, std::size_t maxBytes, std::string& why) {
  auto it = files_.find(path);
  if (it == files_.end() || path == failing_) {
    why = "unreadable: refused";
    return std::nullopt;
  }
  if (it->second.size() > maxBytes) {
    why = SizeLimitText(maxBytes);
    return std::nullopt;
  }
  return it->second;
}

std::string MemoryStorage::Replace(const std::string& path, std::string_view text,
                                   const std::function<void()>& beforeCommit) {
  if (path == failing_) return "open: refused";
  // The old text is still in the map here, so a Read from the callback sees it.
  if (beforeCommit) beforeCommit();
  files_[path] = std::string(text);
  return {};
}

Storage::MoveOutcome MemoryStorage::MoveWithoutReplacing(const std::string& from, const std::string& to) {
  MoveOutcome out;
  // Tested before the source, so an occupied target is reported as taken even if `from` is
  // missing.
  if (files_.count(to)) {
    out.taken = true;
    return out;
  }
  auto it = files_.find(from);
  if (it == files_.end() || from == failing_) {
    out.why = "refused";
    return out;
  }
  // Taken out before the erase, which destroys the entry `it` points to.
  std::string text = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(text);
  out.moved = true;
  return out;
}

}  // namespace engine
