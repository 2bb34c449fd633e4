#pragma once
// The seam to whatever keeps small files between runs: POSIX files on desktop, local storage in a
// browser, a map in tests. Paths are the engine's own ("<data dir>/prefs.json"); a back end maps
// them to its medium. Game thread only.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Storage {
 public:
  // Held while a game writes, sets aside or cleans up files beside a store: games sharing a data
  // folder take turns. Released when destroyed (and by the system if the game dies).
  class Turn {
   public:
    virtual ~Turn() = default;
  };
  struct MoveOutcome {
    bool moved = false;
    bool taken = false;  // `to` exists, so nothing moved
    std::string why;     // the reason of any other failure
  };

  virtual ~Storage() = default;
  // The folder's turn for the store at `path` (its folder is made if missing), or null with the
  // reason in `why`.
  virtual std::unique_ptr<Turn> TakeTurn(const std::string& path, std::string& why) = 0;
  // Whether anything (a file, a link, a folder) sits at `path`.
  virtual bool Exists(const std::string& path) = 0;
  // The whole content of a regular file of at most `maxBytes`, or nothing with the reason in
  // `why` ("unreadable: ...", "not a regular file", "larger than <limit>").
  virtual std::optional<std::string> Read(const std::string& path, std::size_t maxBytes, std::string& why) = 0;
  // Replaces the whole content so that a crash leaves either the old or the new text, never a
  // mix; `beforeCommit` (tests) runs after the new text is safe and before it replaces the old.
  // Empty on success, else "<step>: <reason>". Call under the turn.
  virtual std::string Replace(const std::string& path, std::string_view text,
                              const std::function<void()>& beforeCommit = {}) = 0;
  // Moves whatever sits at `from` to `to` unless `to` is taken: a kept copy is never replaced.
  virtual MoveOutcome MoveWithoutReplacing(const std::string& from, const std::string& to) = 0;
  // Removes what a Replace of `path` cut short by a kill left behind. Call under the turn.
  virtual void RemoveTemporaries(const std::string& path) = 0;
};

// "larger than 1 MiB" for 1 << 20: the limit as a reader would say it.
std::string SizeLimitText(std::size_t maxBytes);

// Files in memory: the default of an engine built without a platform, and of tests.
class MemoryStorage final : public Storage {
 public:
  std::unique_ptr<Turn> TakeTurn(const std::string& path, std::string& why) override;
  bool Exists(const std::string& path) override { return files_.count(path) > 0; }
  std::optional<std::string> Read(const std::string& path, std::size_t maxBytes, std::string& why) override;
  std::string Replace(const std::string& path, std::string_view text,
                      const std::function<void()>& beforeCommit = {}) override;
  MoveOutcome MoveWithoutReplacing(const std::string& from, const std::string& to) override;
  void RemoveTemporaries(const std::string&) override {}  // a replace here is never cut short

  const std::map<std::string, std::string>& files() const { return files_; }
  // A path that every Read, Replace and move refuses (an unreadable or read-only file), or none.
  void SetFailing(std::string path) { failing_ = std::move(path); }

 private:
  std::map<std::string, std::string> files_;
  std::string failing_;
};

}  // namespace engine
