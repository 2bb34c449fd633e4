#include "platform/web/console.h"

#include <emscripten.h>

namespace {

EM_JS(void, ld_console_write, (int level, const char* text), {
  var s = UTF8ToString(text);
  if (level == 2) console.error(s);
  else if (level == 1) console.warn(s);
  else console.log(s);
});

}  // namespace

namespace platform {

void ConsoleWrite(ConsoleLevel level, const std::string& text) {
  ld_console_write(static_cast<int>(level), text.c_str());
}

}  // namespace platform
