#pragma once
// Storage on POSIX files. Replace writes a temporary file of that write's own beside the target,
// flushes it, renames it over the target and flushes the folder, so a crash leaves either the old
// or the new file. Turns are an advisory lock on "<store>.lock", released by the kernel if the
// game dies. Only regular files are read (a FIFO would block, a link to a device never ends).
#include "engine/core/storage.h"

namespace platform {

class PosixStorage final : public engine::Storage {
 public:
  std::unique_ptr<Turn> TakeTurn(const std::string& path, std::string& why) override;
  bool Exists(const std::string& path) override;
  std::optional<std::string> Read(const std::string& path, std::size_t maxBytes, std::string& why) override;
  std::string Replace(const std::string& path, std::string_view text,
                      const std::function<void()>& beforeCommit = {}) override;
  MoveOutcome MoveWithoutReplacing(const std::string& from, const std::string& to) override;
  void RemoveTemporaries(const std::string& path) override;
};

}  // namespace platform
