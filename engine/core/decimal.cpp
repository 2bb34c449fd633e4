#include "engine/core/decimal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits; false when there is none.
bool Digits(std::string_view s, std::size_t& i) {
  const std::size_t from = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i > from;
}

}  // namespace

bool ParseDecimal(std::string_view text, double& out) {
  // The grammar is checked by hand because from_chars and strtod each accept forms the other
  // refuses (hex floats, "inf", leading spaces, ".5").
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  if (!Digits(text, i)) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!Digits(text, i)) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (!Digits(text, i)) return false;
  }
  if (i != text.size()) return false;
  // strtod on the checked text, not from_chars: the web build's C++ library has no
  // floating-point from_chars. The grammar above leaves strtod no form of its own to accept,
  // and out-of-range values (ERANGE) are refused as from_chars refuses them.
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace engine
