/*
 * Turns the argument list into an Options value or one error message, stopping at the first
 * problem. A single pass checks each option's value as it is read, so numbers are in range before
 * they are cast, and touch plans and ad settings are tried by their own parsers while still kept
 * as text. Rules between options come after the loop, because the options may arrive in any order.
 * The usage text repeats limits and names that the checks hold separately, so the two must change
 * together.
 */
#include "app/options.h"

#include "app/run_events.h"
#include "app/touch_plan.h"
#include "sdk/simulation_config.h"

#include <cmath>
#include <set>

#include "engine/core/decimal.h"

namespace app {

std::string Usage() {
  return "usage: lockdown [--headless | --screenshot FILE.png] [--data-dir DIR] [--seed N] [--seconds S]\n"
         "                [--level N] [--touch PLAN] [--trace] [--region eu|non_eu|unknown] [--gdpr known|unknown]\n"
         "                [--ad-latency S] [--fill-rate F] [--ad-faults LIST] [--ad-late S] [--until EVENT]\n"
         "                [--size WxH] [--dev-overlay]\n"
         "                [--record FILE] [--replay FILE] [--hash] [--bot [--levels N]]\n"
         "       lockdown --check-assets\n"
         "       lockdown --map N FILE.svg\n"
         "  (no mode)       open the game in a window (Escape quits, F1 the developer overlay)\n"
         "  --headless      run without a window at a fixed 1/60 s frame and print JSON lines\n"
         "  --screenshot F  play headless as --headless does and write the last frame to the PNG file F;\n"
         "                  with --until it plays on past the plan to the event, then 1.5 s more\n"
         "  --size WxH      picture or window size in pixels (default 540x960)\n"
         "  --dev-overlay   open the window with the developer overlay shown (F1 toggles it)\n"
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
         "  --ad-faults L   make the simulated ad SDK misbehave: comma-separated fail_loads, late,\n"
         "                  twice, unrequested\n"
         "  --ad-late S     with the fault late, simulated seconds every ad answer comes late (default 30)\n"
         "  --until EVENT   end the run at the first frame EVENT happens (play, win, lost, end,\n"
         "                  reward, nextlevel, ad), or at its length as without it; the summary's\n"
         "                  \"ended_by\" names what ended it\n"
         "  --record FILE   write the run's seed, level and input events to FILE\n"
         "  --replay FILE   play a recorded run again (it brings its own seed and level)\n"
         "  --hash          add the hash of the final game state to the summary line\n"
         "  --bot           a careful player plays: holds, and lifts before a guard or light would see\n"
         "  --levels N      with --bot, play N levels in a row (1 to 1000), one JSON line per level\n"
         "  --check-assets  check every template for what the game needs; exit 1 with the list\n"
         "  --map N FILE    draw level N (template N mod 4) from above and from the side into FILE (SVG)\n";
}

namespace {

// A whole number from `lo` to `hi` in the one decimal grammar.
bool ParseWhole(const std::string& s, double lo, double hi, double& out) {
  // Floor equality turns away fractions such as 1.5, and both bounds are allowed values. On
  // failure `out` keeps what it had. Working in double lets one helper cover the whole seed range,
  // since a double holds 4294967295 exactly.
  double v = 0;
  if (!engine::ParseDecimal(s, v) || v != std::floor(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// WIDTHxHEIGHT, each a whole number of pixels from 16 to 8192.
bool ParseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  double dw = 0, dh = 0;
  // For 540x960 the x is at 3, giving "540" and "960". The npos test must come first, since npos +
  // 1 wraps to 0 and would read the whole text as the height. Both sides are checked before either
  // result is written, so a bad height leaves the width alone.
  if (x == std::string::npos || !ParseWhole(s.substr(0, x), 16, 8192, dw) || !ParseWhole(s.substr(x + 1), 16, 8192, dh))
    return false;
  w = static_cast<int>(dw);
  h = static_cast<int>(dh);
  return true;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  // Holds the long name of every option accepted so far, so -h after --help counts as a repeat. It
  // also tells the replay rule whether --seed was given, which o.seed cannot, as its default of 1
  // looks like a typed 1.
  std::set<std::string> seen;
  auto bad = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Bound before `value` moves i on, so messages built from `a` still name the option and not
    // its value.
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and steps i past it, so the loop never reads
    // a value as an option. In `--seed --hash` the number check gets "--hash" and refuses it.
    // False means the list ended.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    // Help does not end the parsing: a bad option after it is still an error.
    if (a == "--headless") o.headless = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return bad("--data-dir needs a folder");
      o.dataDir = v;
    } else if (a == "--seed") {
      double d = 0;
      if (!value(v) || !ParseWhole(v, 0, 4294967295.0, d))
        return bad("--seed needs a whole number from 0 to 4294967295");
      o.seed = static_cast<std::uint32_t>(d);
    } else if (a == "--seconds") {
      double d = 0;
      if (!value(v) || !engine::ParseDecimal(v, d) || d < 0 || d > kMaxRunSeconds)
        return bad("--seconds needs a number of seconds from 0 to 86400");
      o.seconds = d;
      // Needed because a typed 1 equals the default.
      o.secondsGiven = true;
    } else if (a == "--level") {
      double d = 0;
      if (!value(v) || !ParseWhole(v, 0, 1000000, d))
        return bad("--level needs a whole number from 0 to 1000000");
      o.level = static_cast<int>(d);
    } else if (a == "--touch") {
      if (!value(v) || v.empty()) return bad("--touch needs a plan");
      std::string why;
      // The parse here is just a check; the options carry the plan as text.
      if (!ParseTouchPlan(v, why)) return bad(why);
      o.touchPlan = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return bad("--screenshot needs a PNG file name");
      o.screenshot = v;
    } else if (a == "--dev-overlay") {
      o.devOverlay = true;
    } else if (a == "--size") {
      if (!value(v) || !ParseSize(v, o.width, o.height)) return bad("--size needs WIDTHxHEIGHT, each 16 to 8192 pixels");
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--until") {
      if (!value(v) || !IsRunEvent(v)) {
        // The list comes from the event table, so a new event shows up in this message by itself.
        std::string names;
        for (const std::string& n : RunEventNames()) names += (names.empty() ? "" : ", ") + n;
        return bad("--until needs one of " + names);
      }
      o.until = v;
    } else if (a == "--record" || a == "--replay") {
      if (!value(v) || v.empty()) return bad(a + " needs a file");
      (a == "--record" ? o.recordFile : o.replayFile) = v;
    } else if (a == "--hash") {
      o.hash = true;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--levels") {
      double d = 0;
      if (!value(v) || !ParseWhole(v, 1, 1000, d)) return bad("--levels needs a whole number from 1 to 1000");
      o.levels = static_cast<int>(d);
      o.levelsGiven = true;
    } else if (a == "--check-assets") {
      o.checkAssets = true;
    } else if (a == "--map") {
      double d = 0;
      // The order matters: the number is read and checked before the second `value` call takes the
      // file name, so `--map 3 out.svg` uses two arguments after the option.
      if (!value(v) || !ParseWhole(v, 0, 1000000, d) || !value(o.mapFile) || o.mapFile.empty())
        return bad("--map needs a level number from 0 to 1000000 and a file");
      o.mapLevel = static_cast<int>(d);
    } else if (a == "--region" || a == "--gdpr" || a == "--ad-latency" || a == "--fill-rate" ||
               a == "--ad-faults" || a == "--ad-late") {
      // An option needs an entry here and in the condition above. With the condition alone, `key`
      // would stay empty when it reaches SetSimulationValue.
      static const std::pair<const char*, const char*> keys[] = {{"--region", "sim_region"},
                                                                 {"--gdpr", "sim_gdpr_level"},
                                                                 {"--ad-latency", "sim_ad_latency_s"},
                                                                 {"--fill-rate", "sim_fill_rate"},
                                                                 {"--ad-faults", "sim_ad_faults"},
                                                                 {"--ad-late", "sim_ad_late_s"}};
      std::string key;
      for (const auto& [opt, k] : keys)
        if (a == opt) key = k;
      if (!value(v)) return bad(a + " needs a value");
      // A throwaway config that tests the value; what is stored is the key and text, in
      // command-line order. Being fresh for each option, it judges a value without the earlier
      // ones.
      sdk::SimulationConfig probe;
      std::string why;
      if (!sdk::SetSimulationValue(probe, key, v, &why)) return bad(a + ": " + why);
      o.simulation.emplace_back(key, v);
    } else {
      return bad("unknown option '" + a + "'");
    }
    // The last of two values winning would hide a typo in a script; say so instead.
    if (!seen.insert(a == "-h" ? "--help" : a).second) return bad(a + " is given more than once");
  }
  if (o.bot && (!o.touchPlan.empty() || !o.replayFile.empty()))
    return bad("--bot drives the runner itself: drop --touch and --replay");
  // The flag catches `--levels 1` too, which the count alone would not, being the default.
  if (o.levelsGiven && !o.bot) return bad("--levels goes with --bot");
  // o.level is tested for presence, not for its number, so --level 0 is refused too.
  if (!o.replayFile.empty()) {
    // A replay brings its own seed, level and input; a second source would make it another run.
    if (seen.count("--seed") || o.level || !o.touchPlan.empty())
      return bad("--replay brings its own seed, level and input: drop --seed, --level and --touch");
  }
  if (o.headless && !o.screenshot.empty()) return bad("--headless and --screenshot are two modes; give one");
  return {o, {}};
}

}  // namespace app
