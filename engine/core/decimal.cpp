#include "engine/core/decimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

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
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace engine
