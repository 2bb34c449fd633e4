#pragma once
// What every benchmark program of bench/ shares: its benchmarks, its budgets and its counted
// regions, run from main() so no benchmark state lives outside it.
//
// Timed run (make bench): Google Benchmark runs the registered benchmarks; each figure is the
// fastest repetition (on a shared machine the one least disturbed by other work), and each
// budget prints one line, "budget <name>: <figure> (<= or >= <limit>) met|missed".
//
// Counted run (make bench-instr): with --instr DIR the program runs under callgrind. Each
// counted region runs once to warm up, then `repeat` times with collection on (the program is
// started with collection off), then the counters are dumped; the program reads its own dump from DIR and prints instructions per unit (per ray,
// per frame) and the budget line of that figure; --region TEXT counts only the regions whose
// name holds TEXT. Instruction counts barely move with the
// machine's load, which is why the budgets that matter most have one.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

class Suite {
 public:
  Suite(int& argc, char** argv);

  // A Google Benchmark; the returned handle takes the usual options (Unit, Iterations, ...).
  benchmark::internal::Benchmark* Add(const std::string& name, std::function<void(benchmark::State&)> fn);

  // A budget on a benchmark's figure. By default the figure is the fastest repetition's time
  // per iteration in microseconds; `figure` may derive another one from it and the counters.
  // `benchmark` may name several, "a|b|c": the line then holds the worst of their figures.
  using Figure = std::function<double(double micros, const benchmark::UserCounters& counters)>;
  void Budget(const std::string& name, const std::string& benchmark, double limit, const std::string& unit,
              bool atLeast = false, Figure figure = {});
  // A figure measured outside Google Benchmark (a check, a child process's peak memory).
  void Measured(const std::string& name, double value, double limit, const std::string& unit, bool atLeast = false);

  // A region counted under callgrind: `units` units of work (rays, frames) per call of `fn`;
  // `setup`, when given, runs uncounted before each call. `limit` of 0 prints the figure
  // without a budget.
  void Counted(const std::string& name, const std::string& unit, double units, int repeat, double limit,
               std::function<void()> fn, std::function<void()> setup = {});

  // The same where the work of a call is known only after it: `fn` returns its units.
  void CountedPer(const std::string& name, const std::string& unit, int repeat, double limit,
                  std::function<double()> fn);

  bool counting() const { return !instrDir_.empty(); }
  // Runs what the mode asks and prints the budget lines; the program's exit code.
  int Run();

 private:
  struct Line {
    std::string name, benchmark, unit;
    double limit = 0, value = 0;
    bool atLeast = false, measured = false;
    Figure figure;
  };
  struct Region {
    std::string name, unit;
    double units = 0, limit = 0;
    int repeat = 1;
    std::function<void()> fn, setup;
    std::function<double()> measuredUnits;  // CountedPer: the units of the last call
  };
  int RunTimed();
  int RunCounted();
  static void PrintLine(const std::string& name, double value, double limit, const std::string& unit, bool atLeast);

  int argc_;
  char** argv_;
  std::string instrDir_;
  std::string only_;  // --region TEXT: only the counted regions whose name holds it
  std::vector<Line> lines_;
  std::vector<Region> regions_;
};

// Keeps the compiler from dropping a result (DoNotOptimize outside a benchmark loop).
template <class T>
void Keep(const T& v) {
  benchmark::DoNotOptimize(v);
}

}  // namespace bench
