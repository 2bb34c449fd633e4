#pragma once
// Files the tools write for people and other programs to read.
#include <string>

namespace app {

// Writes `text` to `path` through a temporary file beside it and a rename, so that a reader
// never sees half a file; false with `error` set (and no file left behind) when it fails.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace app
