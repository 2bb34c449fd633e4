#pragma once
// The one way game code and templates report a fault: a missing child, a broken or empty
// reference, a value the engine cannot use. Log one line that names the object and says how to
// fix it, once per call site and object, then return safely and go on with the frame.
//
//   LD_FAIL_IF(!end, triggers.name(), "trigger root '" + triggers.name() + "' has no child 'EndTriggle'; add one");
//   LD_FAIL_IF(!prefab, "Role/Player", "runner template 'Role/Player' is missing; restore it", nullptr);
//
// Internal invariants (a bug of ours, not of a template) use LD_ASSERT from debug.h instead.
// An exception that escapes a callback is reported through the same log by the callback
// boundary, once per "Type.callback" site.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/debug.h"

namespace engine {

// A call site, taken where a function with a defaulted `FaultSite site = FaultSite::Current()`
// parameter is called. Not std::source_location: the web build's C++ library (LLVM 14's) has
// none; both compilers have the builtins behind it.
struct FaultSite {
  const char* file = "";
  unsigned line = 0;
  static constexpr FaultSite Current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// The sites that have reported a fault; one per engine, so a new engine (a new test) starts
// with none reported.
class FaultLog {
 public:
  // True the first time `key` is seen.
  bool First(const std::string& key) { return keys_.insert(key).second; }
  bool Seen(const std::string& key) const { return keys_.count(key) > 0; }
  std::size_t size() const { return keys_.size(); }
  void Clear() { keys_.clear(); }

 private:
  std::unordered_set<std::string> keys_;
};

// Logs `text` (the whole line: it names the object and the fix) the first time this call site
// reports for `object`; later reports from the same site about the same object are dropped.
// Returns whether the line was logged. Without a current engine every report is logged.
bool ReportFault(std::string_view object, std::string_view text, LogLevel level = LogLevel::Warning,
                 FaultSite site = FaultSite::Current());

// Logs `text` the first time `key` reports (a site that is not a line of code, such as
// "Type.callback"). Returns whether the line was logged.
bool ReportFaultOnce(const std::string& key, std::string_view text, LogLevel level = LogLevel::Warning);

}  // namespace engine

// Reports the fault and returns from the enclosing function (with the optional value).
#define LD_FAIL_IF(cond, object, text, ...)  \
  do {                                       \
    if (cond) {                              \
      ::engine::ReportFault((object), (text)); \
      return __VA_ARGS__;                    \
    }                                        \
  } while (0)
