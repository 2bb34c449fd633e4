#pragma once
// The browser's local storage as a store of named texts, each under "<prefix><name>".
//
// Every access is guarded: a browser may refuse storage outright (private mode, storage turned
// off, a sandboxed frame) or refuse a write (quota). A refusal is reported as a failed call and
// logged once per store as a warning; the game goes on with what it holds in memory.
#include <optional>
#include <string>

namespace platform {

class BrowserStorage {
 public:
  explicit BrowserStorage(std::string prefix) : prefix_(std::move(prefix)) {}

  // The stored text, or nullopt when there is none or storage is refused.
  std::optional<std::string> Read(const std::string& name);
  // False when storage refused the write.
  bool Write(const std::string& name, const std::string& text);
  bool Remove(const std::string& name);

  // Whether any access has been refused so far.
  bool refused() const { return refused_; }

 private:
  void Refused(const char* what, const std::string& name);

  std::string prefix_;
  bool refused_ = false;
};

}  // namespace platform
