#pragma once
// The one number grammar of everything typed by a person (command-line options, touch plans,
// simulation settings given as text): an optional minus, digits, an optional fraction and an
// optional exponent ("12", "-0.5", "2e3"). No spaces, no plus sign, no hex, no "inf" or "nan".
#include <string_view>

namespace engine {

// True and `out` set when all of `text` is a finite decimal number; otherwise `out` is untouched.
bool ParseDecimal(std::string_view text, double& out);

}  // namespace engine
