#pragma once
// The one way this code base turns JSON into text. Strings from outside (options, touch plans,
// templates, settings, names) may hold bytes that are not UTF-8; they are written as U+FFFD
// instead of throwing, so no output line can take the program down.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// `indent` as nlohmann's dump: -1 one line, n >= 0 pretty-printed with n spaces.
std::string ToJsonText(const nlohmann::json& value, int indent = -1);

}  // namespace engine
