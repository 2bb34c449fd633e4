#include "engine/assets/player_prefs.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/json_text.h"

namespace engine {
namespace {

struct Store {
  std::string path;  // empty: the default under the data dir
  bool loaded = false;
  bool writeFailureLogged = false;
  std::map<std::string, int> values;
  std::function<void()> beforeRename;
};

Store& S() {
  static Store s;
  return s;
}

std::string ResolvedPath() {
  Store& s = S();
  return s.path.empty() ? Application::persistentDataPath() + "/prefs.json" : s.path;
}

constexpr std::size_t kMaxPrefsBytes = 1 << 20;  // far above any prefs we write, as settings.json
constexpr int kLockWaitMs = 5000;                 // a save takes milliseconds; longer is a stuck game

std::string Reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// The data folder's advisory lock: games sharing a folder take turns to write, set aside and
// clean up. Held from before a temporary file exists until after it is renamed, so a temporary
// file seen under the lock belongs to no live writer. Released by the kernel if the game dies.
class FolderLock {
 public:
  explicit FolderLock(const std::string& store) {
    fd_ = ::open((store + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      failure_ = Reason("lock");
      return;
    }
    for (int waited = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; waited += 10) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockWaitMs) {
        failure_ = errno == EWOULDBLOCK ? "lock: another game holds the data folder" : Reason("lock");
        ::close(fd_);
        fd_ = -1;
        return;
      }
      ::usleep(10000);
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }
  const std::string& failure() const { return failure_; }

 private:
  int fd_ = -1;
  std::string failure_;
};

// Only a regular file of at most kMaxPrefsBytes is read: a FIFO would block the start and a
// link to a device could be read until memory runs out.
std::optional<std::string> ReadRegularFile(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = Reason("unreadable");
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0) why = Reason("unreadable");
  else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  else if (static_cast<std::uintmax_t>(st.st_size) > kMaxPrefsBytes) why = "larger than 1 MiB";
  else {
    char buf[65536];
    while (why.empty()) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) why = Reason("unreadable");
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
      if (text.size() > kMaxPrefsBytes) why = "larger than 1 MiB";  // it grew while read
    }
  }
  ::close(fd);
  if (!why.empty()) return std::nullopt;
  return text;
}

bool IsTemporaryOf(const std::string& entry, const std::string& storeName) {
  const std::string prefix = storeName + ".tmp";
  return entry.compare(0, prefix.size(), prefix) == 0 && (entry.size() == prefix.size() || entry[prefix.size()] == '.');
}

// What a write cut short by a kill or a power cut left behind. Call under the folder lock.
void RemoveStaleTemporaries(const std::string& store) {
  namespace fs = std::filesystem;
  const fs::path p(store);
  const std::string name = p.filename().string();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(p.parent_path().empty() ? "." : p.parent_path(), ec))
    if (IsTemporaryOf(entry.path().filename().string(), name)) fs::remove(entry.path(), ec);
}

// Moves `from` to `to` unless `to` exists: a kept damaged copy is never replaced. 0 on success,
// else the errno (EEXIST when `to` is taken).
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: a hard link refuses a taken name as well.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// The file is damaged: moved aside to the first free prefs.json.damaged[.N] and logged once;
// `kept` values read cleanly and stay in use. The copies are not capped in number: each one was
// a player's file. Call under the folder lock.
void SetAside(const std::string& path, const std::string& why, std::size_t kept) {
  namespace fs = std::filesystem;
  std::string target = path + ".damaged";
  int err = MoveWithoutReplacing(path, target);
  for (long i = 1; err == EEXIST; ++i) {
    target = path + ".damaged." + std::to_string(i);
    err = MoveWithoutReplacing(path, target);
  }
  const std::string name = fs::path(path).filename().string();
  const std::string rest =
      kept ? "; keeping the " + std::to_string(kept) + " values that read cleanly" : std::string("; using defaults");
  if (err != 0)
    Debug::LogWarning("PlayerPrefs: " + name + " is damaged (" + why + "); could not keep it aside (" +
                      std::strerror(err) + ")" + rest);
  else
    Debug::LogWarning("PlayerPrefs: " + name + " is damaged (" + why + "); kept aside as " +
                      fs::path(target).filename().string() + rest);
}

// What a prefs file holds: every key whose value reads cleanly, and why the file is damaged
// (empty when it is not). A value that is not a whole number in the 32-bit range is damage, but
// it costs only its own key.
struct ParsedPrefs {
  std::map<std::string, int> values;
  std::string damage;
};

ParsedPrefs ParsePrefs(const std::string& text) {
  ParsedPrefs out;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    out.damage = "not a JSON object";
    return out;
  }
  std::size_t bad = 0;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Unsigned first: nlohmann counts an unsigned number as an integer too, and reading
    // 18446744073709551615 as a signed one gives -1.
    std::optional<int> v;
    if (it->is_number_unsigned()) {
      const auto u = it->get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(INT32_MAX)) v = static_cast<int>(u);
    } else if (it->is_number_integer()) {
      const auto i = it->get<std::int64_t>();
      if (i >= INT32_MIN && i <= INT32_MAX) v = static_cast<int>(i);
    }
    if (v) {
      out.values[it.key()] = *v;
    } else if (bad++ == 0) {
      out.damage = "value of \"" + it.key().substr(0, 64) + "\" is not a 32-bit integer";
    }
  }
  if (bad > 1) out.damage += " (and " + std::to_string(bad - 1) + " more)";
  return out;
}

// Replaces the store with the values: a temporary file of this write's own, flushed, renamed over
// the store, and the folder flushed, so a crash leaves the old or the new file. Call under the
// folder lock. Empty on success, else the failed step.
std::string WriteLocked(const std::string& path, const std::string& text) {
  Store& s = S();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string tmp = path + ".tmp.XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return Reason("open");
  ::fchmod(fd, 0644);
  auto fail = [&](const char* step) {
    std::string why = Reason(step);
    ::close(fd);
    ::unlink(tmp.c_str());
    return why;
  };
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("write");
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("fsync");
  ::close(fd);
  if (s.beforeRename) s.beforeRename();
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = Reason("rename");
    ::unlink(tmp.c_str());
    return why;
  }
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);  // the rename itself survives a power cut
    ::close(dirFd);
  }
  return {};
}

void Persist(const FolderLock& lock) {
  Store& s = S();
  const std::string path = ResolvedPath();
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : s.values) j[k] = v;
  const std::string failed = lock.held() ? WriteLocked(path, ToJsonText(j, 2) + "\n") : lock.failure();
  if (failed.empty()) {
    s.writeFailureLogged = false;
    return;
  }
  if (!s.writeFailureLogged) {
    s.writeFailureLogged = true;
    Debug::LogError("PlayerPrefs: cannot write " + path + " (" + failed + "); values are kept in memory");
  }
}

void EnsureLoaded() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  const std::string path = ResolvedPath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const FolderLock lock(path);
  // Without the lock another game may be mid-write, so its temporary file is left alone.
  if (lock.held()) RemoveStaleTemporaries(path);
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;  // a fresh installation
  std::string why;
  std::optional<std::string> text = ReadRegularFile(path, why);
  if (!text) {
    SetAside(path, why, 0);
    return;
  }
  ParsedPrefs parsed = ParsePrefs(*text);
  s.values = std::move(parsed.values);
  if (parsed.damage.empty()) return;
  SetAside(path, parsed.damage, s.values.size());
  // The clean values go back at once: with the file set aside they would be lost at the next start.
  if (!s.values.empty()) Persist(lock);
}

void WriteThrough() { Persist(FolderLock(ResolvedPath())); }

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  EnsureLoaded();
  auto it = S().values.find(key);
  return it == S().values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  EnsureLoaded();
  S().values[key] = value;
  WriteThrough();
}

bool PlayerPrefs::HasKey(const std::string& key) {
  EnsureLoaded();
  return S().values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  EnsureLoaded();
  if (S().values.erase(key)) WriteThrough();
}

void PlayerPrefs::DeleteAll() {
  EnsureLoaded();
  S().values.clear();
  WriteThrough();
}

void PlayerPrefs::Save() {
  EnsureLoaded();
  WriteThrough();
}

void PlayerPrefs::SetStorePath(const std::string& file) {
  S().path = file;
  S().loaded = false;
  S().values.clear();
}

std::string PlayerPrefs::StorePath() { return ResolvedPath(); }

void PlayerPrefs::Load() {
  S().loaded = false;
  EnsureLoaded();
}

void PlayerPrefs::SetBeforeRenameHookForTesting(std::function<void()> hook) { S().beforeRename = std::move(hook); }

}  // namespace engine
