#include "app/options.h"

#include "app/run_events.h"
#include "app/touch_plan.h"
#include "sdk/simulation_config.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {

std::string Usage() {
  return "usage: lockdown [--headless] [--data-dir DIR] [--seed N] [--seconds S] [--level N]\n"
         "                [--touch PLAN] [--trace] [--region eu|non_eu|unknown] [--gdpr known|unknown]\n"
         "                [--ad-latency S] [--fill-rate F] [--until EVENT]\n"
         "  --headless      run without a window at a fixed 1/60 s frame and print JSON lines\n"
         "  --data-dir DIR  folder for prefs.json, settings.json and analytics.jsonl\n"
         "  --seed N        random seed (0 to 4294967295, default 1)\n"
         "  --seconds S     simulated seconds of a headless run (default 1, or the touch plan's length)\n"
         "  --level N       store \"NowLevel\" N before the game starts\n"
         "  --touch PLAN    drive the main runner: comma-separated start, wait:S, hold:S, drag:S, tap,\n"
         "                  click:NAME\n"
         "  --trace         print one JSON line per observable change, then a summary line\n"
         "  --region R      simulated user region of the ad SDK\n"
         "  --gdpr L        simulated GDPR level of the ad SDK\n"
         "  --ad-latency S  simulated seconds from an ad load request to its answer\n"
         "  --fill-rate F   simulated share (0 to 1) of ad loads that fill\n"
         "  --until EVENT   end the run at the first frame EVENT happens (win, lost, end), or at its\n"
         "                  length as without it; the summary's \"ended_by\" names what ended it\n";
}

bool ParseFiniteNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

namespace {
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
      if (!value(v) || !ParseFiniteNumber(v, o.seconds) || o.seconds < 0 || o.seconds > 86400)
        return bad("--seconds needs a number of seconds from 0 to 86400");
      o.secondsGiven = true;
    } else if (a == "--level") {
      double d = 0;
      if (!value(v) || !ParseFiniteNumber(v, d) || d != std::floor(d) || d < 0 || d > 1000000)
        return bad("--level needs a whole number from 0 to 1000000");
      o.level = static_cast<int>(d);
    } else if (a == "--touch") {
      if (!value(v) || v.empty()) return bad("--touch needs a plan");
      std::string why;
      if (!ParseTouchPlan(v, why)) return bad(why);
      o.touchPlan = v;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--until") {
      if (!value(v) || !IsRunEvent(v)) {
        std::string names;
        for (const std::string& n : RunEventNames()) names += (names.empty() ? "" : ", ") + n;
        return bad("--until needs one of " + names);
      }
      o.until = v;
    } else if (a == "--region" || a == "--gdpr" || a == "--ad-latency" || a == "--fill-rate") {
      static const std::pair<const char*, const char*> keys[] = {{"--region", "sim_region"},
                                                                 {"--gdpr", "sim_gdpr_level"},
                                                                 {"--ad-latency", "sim_ad_latency_s"},
                                                                 {"--fill-rate", "sim_fill_rate"}};
      std::string key;
      for (const auto& [opt, k] : keys)
        if (a == opt) key = k;
      if (!value(v)) return bad(a + " needs a value");
      sdk::SimulationConfig probe;
      std::string why;
      if (!sdk::SetSimulationValue(probe, key, v, &why)) return bad(a + ": " + why);
      o.simulation.emplace_back(key, v);
    } else {
      return bad("unknown option '" + a + "'");
    }
  }
  return {o, {}};
}

}  // namespace app
