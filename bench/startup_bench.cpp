// Cold start and peak memory of the shipped binary, each run a fresh process.
//
// BM_ColdStart/headless  `lockdown --headless --seconds 0.0167`: from the spawn to the exit after
//                        the first frame (the exit's teardown is included: an upper bound).
// BM_ColdStart/window    `lockdown --seconds 0`: the window opens, the first frame is drawn and
//                        shown, the window closes. Needs a display (make bench runs this program
//                        under xvfb-run); without one it is skipped.
// Peak memory is the child's peak resident set (wait4's ru_maxrss): the lowest of five fresh
// runs, each started as a player would start it. The first runs after a shader or driver change
// compile shaders anew (Mesa keeps them in its on-disk cache, which takes a few runs to hold them
// all): those peak a few MB higher, so the highest run is printed beside it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/suite.h"

#ifndef LD_LOCKDOWN_BIN
#error "LD_LOCKDOWN_BIN names the lockdown binary"
#endif

namespace {

struct Spawned {
  double seconds = 0;
  double peakMb = 0;
  bool ok = false;
};

Spawned Spawn(const std::vector<std::string>& args, const std::string& dataDir) {
  std::vector<char*> argv;
  std::string bin = LD_LOCKDOWN_BIN;
  argv.push_back(bin.data());
  std::vector<std::string> own = args;
  own.push_back("--data-dir");
  own.push_back(dataDir);
  for (std::string& a : own) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A child would otherwise write out what our stdio still buffers a second time.
  std::fflush(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    // Output would only disturb the report; the exit code says whether the run went well.
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Spawned s;
  if (pid < 0) return s;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return s;
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  s.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Suite suite(argc, argv);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ld-bench-startup-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const bool display = std::getenv("DISPLAY") != nullptr;

  struct Kind {
    const char* name;
    std::vector<std::string> args;
    double startBudgetMs, memoryBudgetMb;
    int iterations;
  };
  std::vector<Kind> kinds = {{"headless", {"--headless", "--seconds", "0.0167"}, 20, 32, 10}};
  if (display) kinds.push_back({"window", {"--seconds", "0"}, 300, 96, 3});
  else std::printf("no display: the window's cold start and memory are not measured (make bench uses xvfb-run)\n");

  // Peak memory barely depends on the machine's load: measured per kind, before the timed runs.
  constexpr int kMemoryRuns = 5;
  for (const Kind& k : kinds) {
    double lowest = 0, highest = 0;
    for (int run = 0; run < kMemoryRuns; ++run) {
      Spawned s = Spawn(k.args, dir.string());
      if (!s.ok) {
        std::fprintf(stderr, "startup bench: lockdown %s failed\n", k.name);
        return 1;
      }
      lowest = run == 0 ? s.peakMb : std::min(lowest, s.peakMb);
      highest = std::max(highest, s.peakMb);
    }
    std::printf("peak memory, %s: lowest %.1f MB, highest %.1f MB of %d runs\n", k.name, lowest, highest, kMemoryRuns);
    suite.Measured(std::string("peak memory, ") + k.name, lowest, k.memoryBudgetMb, "MB");
    const std::string name = std::string("BM_ColdStart/") + k.name;
    std::vector<std::string> args = k.args;
    suite
        .Add(name,
             [args, dir](benchmark::State& state) {
               double peak = 0;
               for (auto _ : state) {
                 Spawned run = Spawn(args, dir.string());
                 if (!run.ok) {
                   state.SkipWithError("lockdown failed");
                   break;
                 }
                 peak = std::max(peak, run.peakMb);
                 state.SetIterationTime(run.seconds);
               }
               state.counters["peak_MB"] = peak;
             })
        ->UseManualTime()
        ->Iterations(k.iterations)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
    suite.Budget(std::string("cold start to the first frame, ") + k.name, name, k.startBudgetMs, "ms", false,
                 [](double micros, const benchmark::UserCounters&) { return micros / 1000; });
  }
  int rc = suite.Run();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return rc;
}
