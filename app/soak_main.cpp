// lockdown-soak: plays many headless levels in a row and reports what went wrong (see app/soak.h).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/soak.h"
#include "engine/core/decimal.h"

namespace {

const char* kUsage =
    "usage: lockdown-soak [--levels N] [--jobs J] [--seed S] [--from I] [--drivers mixed|bot|random]\n"
    "                     [--wall-timeout S] [--no-memory-check] [--keep DIR] [--scratch DIR]\n"
    "  --levels N        levels to play (default 10000)\n"
    "  --jobs J          worker processes (default 4)\n"
    "  --seed S          the run's seed (default 1); level I's plan depends on S and I only\n"
    "  --from I          index of the first level (default 0), to play one level of a run again\n"
    "  --drivers D       who plays: the bot and random touches by turns (mixed, the default), or one\n"
    "  --wall-timeout S  real seconds a level may take before it counts as hung (default 120)\n"
    "  --no-memory-check do not hold the peak memory to 5 % growth (sanitizer builds)\n"
    "  --keep DIR        write the recording and ad settings of every level that does not reproduce\n"
    "  --scratch DIR     folder for the workers' data folders (default /dev/shm, else the temporary folder)\n";

// Reads through a double, which holds whole numbers exactly up to 2^53, far above the limits used
// here. "2.5" fails because its floor is 2, and a NaN because it equals nothing. `out` is
// untouched on failure.
bool Whole(const std::string& s, double lo, double hi, double& out) {
  double v = 0;
  if (!engine::ParseDecimal(s, v) || v != std::floor(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  app::SoakOptions o;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--no-memory-check") {
      o.checkMemory = false;
      continue;
    }
    // Takes the next argument as the value and steps past it. An option at the very end gets an
    // empty value, which --keep, --scratch and --drivers refuse.
    const std::string v = i + 1 < args.size() ? args[++i] : std::string();
    // Converts to the type of the field, so `hi` must fit that type: the seed's 4294967295 is the
    // largest 32-bit value.
    auto whole = [&](double lo, double hi, auto& field) {
      double d = 0;
      if (!Whole(v, lo, hi, d)) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(d);
      return true;
    };
    // Stays false for an unknown option, which therefore ends in the same message as a bad value.
    bool ok = false;
    if (a == "--levels") ok = whole(0, 1e9, o.levels);
    else if (a == "--jobs") ok = whole(1, 256, o.jobs);
    else if (a == "--seed") ok = whole(0, 4294967295.0, o.seed);
    else if (a == "--from") ok = whole(0, 1e12, o.from);
    else if (a == "--wall-timeout") ok = engine::ParseDecimal(v, o.wallTimeout) && o.wallTimeout > 0 && o.wallTimeout <= 86400;
    else if (a == "--keep") ok = !(o.keepDir = v).empty();
    else if (a == "--scratch") ok = !(o.scratchDir = v).empty();
    else if (a == "--drivers") {
      ok = v == "mixed" || v == "bot" || v == "random";
      o.drivers = v == "bot" ? app::SoakDrivers::Bot : v == "random" ? app::SoakDrivers::Random : app::SoakDrivers::Mixed;
    }
    if (!ok) {
      std::cerr << "lockdown-soak: bad option '" << a << "'\n" << kUsage;
      // 2 sets a bad command line apart from the 0 and 1 that RunSoak returns.
      return 2;
    }
  }
  // The bar redraws its line with control codes, so it is used only when standard error is a
  // terminal; a log file gets plain lines.
  return app::RunSoak(o, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
