/*
 * Runs a benchmark program in one of two modes and prints its figures against their budgets. The
 * constructor takes its own options out of argv, and a directory given with --instr selects the
 * counted mode. Benchmarks, budgets and regions are queued first, and Run then measures them. In
 * the timed mode a reporter keeps the fastest run under each benchmark name, and the budget lines
 * look their figures up by that name. In the counted mode each region runs under callgrind, dumps
 * its counters, and has its total read back from the dump directory.
 */
#include "bench/suite.h"

#include "bench/budget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Without this header the timed mode still builds, while the counted mode shrinks to a message and
// exit code 2.
#define LD_HAVE_CALLGRIND 1
#endif
#endif

namespace bench {
namespace {

// The console report as usual, plus the fastest time and its counters per benchmark.
class Recorder : public benchmark::ConsoleReporter {
 public:
  struct Best {
    // Infinity lets the first recorded run replace it without a special case.
    double micros = std::numeric_limits<double>::infinity();
    benchmark::UserCounters counters;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Aggregate rows such as a mean or a "min" statistic are skipped, so only real repetitions
      // compete for the fastest time.
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
      // The adjusted time is per iteration in the run's own unit: 2.5 ms becomes 2.5 * 1e3 = 2500
      // microseconds.
      double micros = r.GetAdjustedRealTime() * MicrosPer(r.time_unit);
      // The name as registered: without the repetition or timing suffixes.
      std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      Best& b = best[name];
      if (micros < b.micros) {
        b.micros = micros;
        // Taken together with the time, so a Figure sees counters from the same repetition.
        b.counters = r.counters;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  static double MicrosPer(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond: return 1e-3;
      case benchmark::kMicrosecond: return 1;
      case benchmark::kMillisecond: return 1e3;
      case benchmark::kSecond: return 1e6;
    }
    return 1;
  }
  std::map<std::string, Best> best;
};

#ifdef LD_HAVE_CALLGRIND
// The "totals:" (or "summary:") line of the dump whose trigger names `region`; -1 if none.
double ReadDump(const std::string& dir, const std::string& region) {
  // The whole line is compared, so "guard vision" does not pick up the dump of "guard vision, one
  // Raycast per ray". The first matching file wins, in no fixed order, so region names must differ
  // and the directory must hold no older dumps.
  const std::string trigger = "desc: Trigger: Client Request: " + region;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    std::string line;
    bool mine = false;
    double total = -1;
    while (std::getline(in, line)) {
      if (line == trigger) mine = true;
      // strtod stops after the first number, so only the first event column is read; a later
      // matching line replaces an earlier one.
      if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
        total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
    }
    if (mine && total >= 0) return total;
  }
  return -1;
}
#endif

}  // namespace

Suite::Suite(int& argc, char** argv) : argc_(argc), argv_(argv) {
  // --instr DIR is ours; everything else goes to Google Benchmark.
  int out = 1;
  // A flag that comes last, without its value, is not consumed here and stays in argv for Google
  // Benchmark.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--instr") == 0 && i + 1 < argc) {
      instrDir_ = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--region") == 0 && i + 1 < argc) {
      only_ = argv[++i];
      continue;
    }
    argv[out++] = argv[i];
  }
  // argc is the caller's own variable, so main also sees the shortened list; argc_ was copied
  // before the options were removed and has to be refreshed.
  argc = out;
  argc_ = argc;
}

benchmark::internal::Benchmark* Suite::Add(const std::string& name, std::function<void(benchmark::State&)> fn) {
  return benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& s) { fn(s); });
}

void Suite::Budget(const std::string& name, const std::string& benchmark, double limit, const std::string& unit,
                   bool atLeast, Figure figure) {
  lines_.push_back({name, benchmark, unit, limit, 0, atLeast, false, std::move(figure)});
}

void Suite::Measured(const std::string& name, double value, double limit, const std::string& unit, bool atLeast) {
  lines_.push_back({name, "", unit, limit, value, atLeast, true, {}});
}

void Suite::Counted(const std::string& name, const std::string& unit, double units, int repeat, double limit,
                    std::function<void()> fn, std::function<void()> setup) {
  // At least one repeat, since the repeat count goes into the divisor of the per-unit figure.
  regions_.push_back({name, unit, units, limit, std::max(repeat, 1), std::move(fn), std::move(setup), {}});
}

void Suite::CountedPer(const std::string& name, const std::string& unit, int repeat, double limit,
                       std::function<double()> fn) {
  // Shared between two lambdas: one adds each call's units, the other reads the running total. It
  // must outlive this call and the region's move into the vector.
  auto units = std::make_shared<double>(0);
  Region r{name, unit, 0, limit, std::max(repeat, 1), [fn, units] { *units += fn(); }, {}, {}};
  r.measuredUnits = [units] { return *units; };
  regions_.push_back(std::move(r));
}

void Suite::PrintLine(const std::string& name, double value, double limit, const std::string& unit, bool atLeast) {
  PrintBudget(name, value, limit, unit, atLeast);
}

int Suite::Run() { return counting() ? RunCounted() : RunTimed(); }

int Suite::RunTimed() {
  benchmark::Initialize(&argc_, argv_);
  if (benchmark::ReportUnrecognizedArguments(argc_, argv_)) return 2;
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  // The console report may end in a colour reset without a newline: start the budgets afresh.
  std::printf("\n");
  std::fflush(stdout);
  for (const Line& l : lines_) {
    if (l.measured) {
      PrintLine(l.name, l.value, l.limit, l.unit, l.atLeast);
      continue;
    }
    // "a|b|c": the worst of those benchmarks' figures.
    double worst = 0;
    bool any = false;
    // For "a|b" at 40 and 55 us, an upper limit is held against 55 and a lower limit against 40.
    // Names that did not run are passed over, and if none ran no line is printed.
    std::stringstream names(l.benchmark);
    for (std::string name; std::getline(names, name, '|');) {
      auto it = recorder.best.find(name);
      if (it == recorder.best.end()) continue;  // filtered out of this run
      double v = l.figure ? l.figure(it->second.micros, it->second.counters) : it->second.micros;
      if (!any || (l.atLeast ? v < worst : v > worst)) worst = v;
      any = true;
    }
    if (any) PrintLine(l.name, worst, l.limit, l.unit, l.atLeast);
  }
  return 0;
}

int Suite::RunCounted() {
#ifdef LD_HAVE_CALLGRIND
  // Callgrind's requests do nothing outside valgrind, so no dump would ever appear.
  if (!RUNNING_ON_VALGRIND) {
    std::fprintf(stderr, "--instr: run under valgrind --tool=callgrind (make bench-instr does)\n");
    return 2;
  }
  // Only measured lines have a value here, because this mode runs no Google Benchmark.
  for (const Line& l : lines_)
    if (l.measured) PrintLine(l.name, l.value, l.limit, l.unit, l.atLeast);
  for (const Region& r : regions_) {
    if (!only_.empty() && r.name.find(only_) == std::string::npos) continue;
    double unitsBefore = 0;
    // Collection is off outside the counted calls (callgrind --collect-atstart=no). The first
    // call warms: first-use allocations and caches are not the figure.
    for (int i = 0; i <= r.repeat; ++i) {
      // Runs before the toggle, so its cost stays out of the count.
      if (r.setup) r.setup();
      if (i == 0) {
        r.fn();
        CALLGRIND_ZERO_STATS;
        // The warm-up's units are already in the running total and are subtracted later.
        if (r.measuredUnits) unitsBefore = r.measuredUnits();
        continue;
      }
      // This flips the state rather than setting it: the calls must stay paired and collection
      // must start off, or the code around fn would be counted instead.
      CALLGRIND_TOGGLE_COLLECT;
      r.fn();
      CALLGRIND_TOGGLE_COLLECT;
    }
    // The region's name becomes the dump's trigger text, which ReadDump searches for; dumping also
    // resets the counters for the next region.
    CALLGRIND_DUMP_STATS_AT(r.name.c_str());
    double total = ReadDump(instrDir_, r.name);
    if (total < 0) {
      std::fprintf(stderr, "--instr: no callgrind dump for %s in %s\n", r.name.c_str(), instrDir_.c_str());
      return 1;
    }
    // CountedPer: the units of the counted calls, summed; otherwise `units` per call.
    double units = r.measuredUnits ? r.measuredUnits() - unitsBefore : r.units * r.repeat;
    // With 720 units a call and 20 repeats, 7,200,000 instructions give 7,200,000 / 14,400 = 500
    // per unit.
    double per = total / units;
    std::printf("instr %s: %.0f instructions per %s (%.0f over %d runs, %g %ss)\n", r.name.c_str(), per,
                r.unit.c_str(), total, r.repeat, units, r.unit.c_str());
    if (r.limit > 0) PrintLine(r.name + " instructions", per, r.limit, "instructions per " + r.unit, false);
    std::fflush(stdout);
  }
  return 0;
#else
  std::fprintf(stderr, "--instr: built without valgrind's callgrind.h\n");
  return 2;
#endif
}

}  // namespace bench
