#pragma once
// The engine's storage in the browser's local storage: each file of the data folder is one entry,
// "<prefix><name>" ("lockdown-dash/prefs.json"). The browser changes an entry as a whole, so a
// replace is atomic by itself and leaves no temporary behind.
//
// A browser may refuse storage (private mode, storage turned off, a full quota). BrowserStorage
// then warns once that progress lasts for this visit only, and what it refused to store lives in
// memory, so the game keeps what it saved until the page closes.
#include <map>
#include <string>

#include "engine/core/storage.h"
#include "platform/web/browser_storage.h"

namespace platform {

class WebStorage final : public engine::Storage {
 public:
  // Files under `dataDir` are stored under their path below it; any other path under itself.
  WebStorage(BrowserStorage& entries, std::string dataDir);

  std::unique_ptr<Turn> TakeTurn(const std::string& path, std::string& why) override;
  bool Exists(const std::string& path) override;
  std::optional<std::string> Read(const std::string& path, std::size_t maxBytes, std::string& why) override;
  std::string Replace(const std::string& path, std::string_view text,
                      const std::function<void()>& beforeCommit = {}) override;
  MoveOutcome MoveWithoutReplacing(const std::string& from, const std::string& to) override;
  void RemoveTemporaries(const std::string& path) override;

  std::string EntryOf(const std::string& path) const;

 private:
  std::optional<std::string> Get(const std::string& entry);
  void Put(const std::string& entry, const std::string& text);
  void Drop(const std::string& entry);

  BrowserStorage& entries_;
  std::string dataDir_;
  std::map<std::string, std::string> visit_;  // entries the browser refused to store
};

}  // namespace platform
