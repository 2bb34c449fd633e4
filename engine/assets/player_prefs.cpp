#include "engine/assets/player_prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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

void SetAside(const std::string& path, const std::string& why) {
  namespace fs = std::filesystem;
  std::string target = path + ".damaged";
  std::error_code ec;
  for (int i = 1; fs::exists(target, ec) && i < 1000; ++i) target = path + ".damaged." + std::to_string(i);
  fs::rename(path, target, ec);
  std::string name = fs::path(path).filename().string();
  if (ec)
    Debug::LogWarning("PlayerPrefs: " + name + " is damaged (" + why + "); could not keep it aside (" + ec.message() +
                      "); using defaults");
  else
    Debug::LogWarning("PlayerPrefs: " + name + " is damaged (" + why + "); kept aside as " +
                      fs::path(target).filename().string() + "; using defaults");
}

void EnsureLoaded() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  std::string path = ResolvedPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;  // a fresh installation
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetAside(path, "unreadable");
    return;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  in.close();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    SetAside(path, "not a JSON object");
    return;
  }
  std::map<std::string, int> values;
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    if (it->is_number_integer()) {
      auto v = it->get<std::int64_t>();
      ok = v >= INT32_MIN && v <= INT32_MAX;
      if (ok) values[it.key()] = static_cast<int>(v);
    } else if (it->is_number_unsigned()) {
      auto v = it->get<std::uint64_t>();
      ok = v <= static_cast<std::uint64_t>(INT32_MAX);
      if (ok) values[it.key()] = static_cast<int>(v);
    }
    if (!ok) {
      SetAside(path, "value of \"" + it.key() + "\" is not a 32-bit integer");
      return;
    }
  }
  s.values = std::move(values);
}

void WriteThrough() {
  Store& s = S();
  std::string path = ResolvedPath();
  std::string tmp = path + ".tmp";
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : s.values) j[k] = v;
  std::string text = ToJsonText(j, 2) + "\n";

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  auto fail = [&](const char* what) {
    if (!s.writeFailureLogged) {
      s.writeFailureLogged = true;
      Debug::LogError(std::string("PlayerPrefs: cannot write ") + path + " (" + what + ": " + std::strerror(errno) +
                      "); values are kept in memory");
    }
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("fsync");
  }
  ::close(fd);
  if (s.beforeRename) s.beforeRename();
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return fail("rename");
  }
  s.writeFailureLogged = false;
}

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
