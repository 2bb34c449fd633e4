#include "platform/web/file_mirror.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace platform {
namespace {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

FileMirror::FileMirror(BrowserStorage& storage, std::string dir, std::vector<std::string> names)
    : storage_(storage), dir_(std::move(dir)) {
  for (auto& n : names) entries_.push_back({std::move(n), {}, false});
}

void FileMirror::Restore() {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  for (Entry& e : entries_) {
    std::optional<std::string> text = storage_.Read(e.name);
    if (!text) continue;
    std::ofstream out(dir_ + "/" + e.name, std::ios::binary | std::ios::trunc);
    out << *text;
    e.text = std::move(*text);
    e.stored = true;
  }
}

void FileMirror::Sync() {
  for (Entry& e : entries_) {
    std::optional<std::string> text = ReadFile(dir_ + "/" + e.name);
    if (!text) {
      // A failed removal is retried on the next frame only while storage still answers.
      if (e.stored && (storage_.Remove(e.name) || storage_.refused())) e.stored = false;
      continue;
    }
    if (e.stored && *text == e.text) continue;
    if (storage_.Write(e.name, *text) || storage_.refused()) {
      // Refused storage keeps the text in memory; marking it stored stops a write every frame.
      e.text = std::move(*text);
      e.stored = true;
    }
  }
}

}  // namespace platform
