#pragma once
// The browser console, for the engine log and the analytics lines.
#include <string>

namespace platform {

enum class ConsoleLevel { Info, Warning, Error };

void ConsoleWrite(ConsoleLevel level, const std::string& text);

}  // namespace platform
