/*
 * Wraps the browser's localStorage in calls that report failure instead of throwing. Small
 * JavaScript functions catch the exceptions and return a status code, which the BrowserStorage
 * methods turn into an optional or a bool. Each key is the prefix plus the name, and failures of
 * any kind share a single warning.
 */
#include "platform/web/browser_storage.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/core/debug.h"

namespace {

// 1 with *out set to a malloc'd copy, 0 when absent, -1 when refused. Touching localStorage at
// all may throw (SecurityError), so the lookup itself is inside the guard.
EM_JS(int, ld_storage_get, (const char* key, char** out), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    if (v === null) return 0;
    // The extra byte holds the terminating zero that stringToUTF8 writes.
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    // HEAPU32 is indexed in 4-byte words, so the byte address is shifted right by 2.
    HEAPU32[out >> 2] = p;
    return 1;
  } catch (e) {
    return -1;
  }
});

EM_JS(int, ld_storage_set, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    return -1;
  }
});

EM_JS(int, ld_storage_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
    return 1;
  } catch (e) {
    return -1;
  }
});

}  // namespace

namespace platform {

std::optional<std::string> BrowserStorage::Read(const std::string& name) {
  char* text = nullptr;
  int r = ld_storage_get((prefix_ + name).c_str(), &text);
  if (r < 0) {
    Refused("read", name);
    return std::nullopt;
  }
  // An absent entry is not a refusal: it gives no value and no warning. A stored empty string does
  // give a value.
  if (r == 0 || text == nullptr) return std::nullopt;
  std::string value(text);
  // The copy came from the JavaScript side's malloc, so it is freed here once the string holds its
  // own.
  std::free(text);
  return value;
}

bool BrowserStorage::Write(const std::string& name, const std::string& text) {
  if (ld_storage_set((prefix_ + name).c_str(), text.c_str()) > 0) return true;
  Refused("write", name);
  return false;
}

bool BrowserStorage::Remove(const std::string& name) {
  if (ld_storage_remove((prefix_ + name).c_str()) > 0) return true;
  Refused("remove", name);
  return false;
}

void BrowserStorage::Refused(const char* what, const std::string& name) {
  // The flag only silences later warnings; later calls still try the browser.
  if (refused_) return;
  refused_ = true;
  engine::Debug::LogWarning(std::string("storage: the browser refused to ") + what + " " + prefix_ + name +
                            " (private mode or full); progress lasts for this visit only");
}

}  // namespace platform
