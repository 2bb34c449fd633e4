/*
 * Keeps stores on disk through POSIX calls so that several processes can share a data folder. A
 * writer takes a turn first, may then sweep leftover temporary files, and replaces or moves the
 * store while it still holds the turn. No state lives in the object: the lock belongs to an open
 * descriptor, and the rest is in the folder. Failures come back as text that names the step and
 * the system's reason, not as exceptions from the POSIX calls.
 */
#include "platform/posix/posix_storage.h"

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
#include <system_error>

namespace platform {
namespace {

constexpr int kLockWaitMs = 5000;  // a save takes milliseconds; longer is a stuck game

// Reads errno, so it has to run before another call, such as close or unlink, can overwrite the
// value.
std::string Reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Owns the locked descriptor. Closing it releases the flock, so the turn lasts as long as this
// object; copying is barred because a second destructor would close the same number again.
class FolderLock final : public engine::Storage::Turn {
 public:
  explicit FolderLock(int fd) : fd_(fd) {}
  ~FolderLock() override { ::close(fd_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// With the store "save", both "save.tmp" and "save.tmp.a1B2c3" match, while "save.tmpfile"
// doesn't, because the prefix must end the name or be followed by a dot.
bool IsTemporaryOf(const std::string& entry, const std::string& storeName) {
  const std::string prefix = storeName + ".tmp";
  return entry.compare(0, prefix.size(), prefix) == 0 && (entry.size() == prefix.size() || entry[prefix.size()] == '.');
}

}  // namespace

// Held from before a temporary file exists until after it is renamed, so a temporary file seen
// under the lock belongs to no live writer.
std::unique_ptr<engine::Storage::Turn> PosixStorage::TakeTurn(const std::string& path, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = Reason("lock");
    return nullptr;
  }
  // Polls without blocking, so a stuck holder costs about five seconds (500 sleeps of 10 ms)
  // instead of a hang. A busy lock and an interrupted call are retried; other errors end the wait
  // at once.
  for (int waited = 0; ::flock(fd, LOCK_EX | LOCK_NB) != 0; waited += 10) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockWaitMs) {
      why = errno == EWOULDBLOCK ? "lock: another game holds the data folder" : Reason("lock");
      ::close(fd);
      return nullptr;
    }
    ::usleep(10000);
  }
  return std::make_unique<FolderLock>(fd);
}

bool PosixStorage::Exists(const std::string& path) {
  std::error_code ec;
  // Looks at the entry itself and doesn't follow links, so a link whose target is gone still
  // counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::optional<std::string> PosixStorage::Read(const std::string& path, std::size_t maxBytes, std::string& why) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the type check
  // below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = Reason("unreadable");
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  why.clear();
  // Type and size are taken from the open descriptor, not the path, so they describe the very file
  // that is read. A file of exactly maxBytes is accepted.
  if (::fstat(fd, &st) != 0) why = Reason("unreadable");
  else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) why = engine::SizeLimitText(maxBytes);
  else {
    char buf[65536];
    // A non-empty `why` doubles as the stop signal and the failure mark, so text gathered before
    // an error is dropped, not returned in part.
    while (why.empty()) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) why = Reason("unreadable");
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
      if (text.size() > maxBytes) why = engine::SizeLimitText(maxBytes);  // it grew while read
    }
  }
  ::close(fd);
  if (!why.empty()) return std::nullopt;
  return text;
}

std::string PosixStorage::Replace(const std::string& path, std::string_view text,
                                  const std::function<void()>& beforeCommit) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string tmp = path + ".tmp.XXXXXX";
  // mkostemp writes the chosen name into `tmp` in place and creates the file for its owner alone;
  // the mode is widened afterwards.
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return Reason("open");
  ::fchmod(fd, 0644);
  auto fail = [&](const char* step) {
    std::string why = Reason(step);
    ::close(fd);
    ::unlink(tmp.c_str());
    return why;
  };
  // One write may take fewer bytes than asked, so the loop goes on from `done`. Empty text skips
  // it and commits an empty file.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("write");
    done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename, or a power cut could leave the new name on
  // incomplete contents. The callback then runs while the target is still the old file.
  if (::fsync(fd) != 0) return fail("fsync");
  ::close(fd);
  if (beforeCommit) beforeCommit();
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

engine::Storage::MoveOutcome PosixStorage::MoveWithoutReplacing(const std::string& from, const std::string& to) {
  MoveOutcome out;
  int err = 0;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) err = errno;
  // EINVAL means the file system lacks the flag, ENOSYS that the kernel lacks the call. EEXIST
  // doesn't lead here, as the name is then known to be taken.
  const bool linkInstead = err == EINVAL || err == ENOSYS;
#else
  const bool linkInstead = true;  // a C library without renameat2 (emscripten's, the BSDs')
#endif
  if (linkInstead) {
    // A file system without RENAME_NOREPLACE: a hard link refuses a taken name as well.
    err = ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (err == 0) ::unlink(from.c_str());
  }
  out.moved = err == 0;
  // A taken name is an answer, not an error: `moved` is false, `taken` is true and `why` stays
  // empty.
  out.taken = err == EEXIST;
  if (err != 0 && err != EEXIST) out.why = std::strerror(err);
  return out;
}

// Call it while holding the turn for `path`; without it, the temporary file of a write in progress
// could be deleted.
void PosixStorage::RemoveTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  const std::string name = p.filename().string();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(p.parent_path().empty() ? "." : p.parent_path(), ec))
    if (IsTemporaryOf(entry.path().filename().string(), name)) fs::remove(entry.path(), ec);
}

}  // namespace platform
