#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {

std::string Usage() {
  return "usage: lockdown [--headless] [--data-dir DIR] [--seed N] [--seconds S]\n"
         "  --headless      run without a window at a fixed 1/60 s frame and print JSON lines\n"
         "  --data-dir DIR  folder for prefs.json, settings.json and analytics.jsonl\n"
         "  --seed N        random seed (0 to 4294967295, default 1)\n"
         "  --seconds S     simulated seconds of a headless run (default 1)\n";
}

namespace {
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}
bool ParseU32(const std::string& s, std::uint32_t& out) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0' || v > 0xFFFFFFFFull) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}
}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  auto bad = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return bad("--data-dir needs a folder");
      o.dataDir = v;
    } else if (a == "--seed") {
      if (!value(v) || !ParseU32(v, o.seed)) return bad("--seed needs a whole number from 0 to 4294967295");
    } else if (a == "--seconds") {
      if (!value(v) || !ParseDouble(v, o.seconds) || o.seconds < 0 || o.seconds > 86400)
        return bad("--seconds needs a number of seconds from 0 to 86400");
    } else {
      return bad("unknown option '" + a + "'");
    }
  }
  return {o, {}};
}

}  // namespace app
