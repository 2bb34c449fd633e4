#pragma once
// The benchmark harness of the web build (Google Benchmark does not build for emscripten): the
// same conventions as bench/suite.h. Each benchmark runs in repetitions; its figure is the
// fastest repetition's time per iteration (on a shared machine the one least disturbed), and
// each budget prints bench/budget.h's line.
//
// Options: --repetitions N (default 5), --min-time SECONDS per repetition (default 0.2),
// --filter TEXT (only benchmarks whose name holds it), --native-report FILE (the native
// programs' report of the same run, whose "budget NAME: FIGURE us" lines the web figures are
// compared with).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench::web {

// Which of the web build's two builds this program is: each program's main file is compiled
// for its build (LD_WASM_SIMD for the one whose physics is wasm SIMD), and hands this to the
// harness, which names it in every figure.
#ifdef LD_WASM_SIMD
constexpr bool kSimdBuild = true;
constexpr char kBuildName[] = "SIMD";
#else
constexpr bool kSimdBuild = false;
constexpr char kBuildName[] = "plain";
#endif

class Harness {
 public:
  // `build`: kBuildName of the main file.
  Harness(int argc, char** argv, std::string build);
  // False after an unknown option (the program then exits with 2).
  bool ok() const { return !bad_; }

  bool Selected(const std::string& name) const;
  // Repetitions of `fn` called as often as fills the minimum time; microseconds per call of the
  // fastest repetition (nullopt when filtered out).
  std::optional<double> Time(const std::string& name, const std::function<void()>& fn);
  // Repetitions of `iterations` calls, each returning the seconds it measured itself.
  std::optional<double> TimeManual(const std::string& name, int iterations, const std::function<double()>& fn);

  // The native figure of the same run for budget `name`, in microseconds, if the report has it.
  std::optional<double> Native(const std::string& name) const;
  // "wasm <build> <name>: <micros> us (native <n> us, <ratio> times)": a web figure beside its
  // native one.
  void Compare(const std::string& name, double micros) const;

  void Budget(const std::string& name, double value, double limit, const std::string& unit, bool atLeast = false);
  // A figure printed among the budget lines as information, "info <name>: <value> <unit> (<why>)".
  void Info(const std::string& name, double value, const std::string& unit, const std::string& why);
  // Prints the budget lines; the program's exit code (2 for a bad option).
  int Finish();

  int repetitions() const { return repetitions_; }

 private:
  struct Line {
    std::string name, unit;
    double value, limit;
    bool atLeast;
    std::string info;  // not empty: an information line, not a budget
  };
  std::optional<double> Report(const std::string& name, int iterations, double seconds[], int count) const;

  std::string build_;
  int repetitions_ = 5;
  double minTime_ = 0.2;
  std::string filter_;
  bool bad_ = false;
  std::map<std::string, double> native_;
  std::vector<Line> lines_;
};

// Keeps the compiler from dropping a result.
void Keep(long value);

}  // namespace bench::web
