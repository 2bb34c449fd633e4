/*
 * Parses the command line, times functions and prints their figures. The constructor fixes the
 * repetition count, minimum time, filter and native figures that later calls read. Time and
 * TimeManual gather seconds per repetition and pass them to Report, which prints them and returns
 * microseconds per iteration. Compare prints at once, while Budget and Info only queue lines for
 * Finish, so Finish must come last. After an unknown option both timing methods return nullopt and
 * Finish returns 2.
 */
#include "bench/web/harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "bench/budget.h"

namespace bench::web {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// "budget NAME: FIGURE us (...": the native figures in microseconds.
std::map<std::string, double> ReadReport(const std::string& path, bool& ok) {
  std::map<std::string, double> out;
  std::ifstream in(path);
  // Tells only whether the file opened; a report without a matching line still counts as read and
  // gives an empty map.
  ok = static_cast<bool>(in);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("budget ", 0) != 0) continue;
    // The search starts after the seven characters of "budget ", and the first ": " ends the name.
    // "budget frame: 12.5 us (" stores 12.5 under "frame"; a later line of the same name replaces
    // it.
    std::size_t colon = line.find(": ", 7);
    if (colon == std::string::npos) continue;
    const char* figure = line.c_str() + colon + 2;
    char* end = nullptr;
    double v = std::strtod(figure, &end);
    if (end == figure || std::strncmp(end, " us ", 4) != 0) continue;
    out[line.substr(7, colon - 7)] = v;
  }
  return out;
}

}  // namespace

void Keep(long value) {
  // A volatile write counts as observable, so the value has to be computed.
  volatile long sink = value;
  (void)sink;
}

Harness::Harness(int argc, char** argv, std::string build) : build_(std::move(build)) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Null for the last argument, so an option lacking its value ends in the unknown-option
    // branch.
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    // At least one repetition, because Report reads seconds[0]; atoi turns text without a number
    // into 0, which becomes 1.
    if (a == "--repetitions" && v) repetitions_ = std::max(1, std::atoi(argv[++i]));
    else if (a == "--min-time" && v) minTime_ = std::max(0.0, std::atof(argv[++i]));
    else if (a == "--filter" && v) filter_ = argv[++i];
    else if (a == "--native-report" && v) {
      bool ok = false;
      native_ = ReadReport(argv[++i], ok);
      if (!ok) std::fprintf(stderr, "no native report at %s: the web figures stand alone\n", v);
    } else {
      std::fprintf(stderr, "unknown option %s (--repetitions N, --min-time S, --filter TEXT, --native-report FILE)\n",
                   a.c_str());
      bad_ = true;
    }
  }
  std::printf("web build: %s\n", build_.c_str());
  std::printf("%-44s %14s %12s\n", "Benchmark", "Time", "Iterations");
}

bool Harness::Selected(const std::string& name) const {
  return !bad_ && (filter_.empty() || name.find(filter_) != std::string::npos);
}

std::optional<double> Harness::Report(const std::string& name, int iterations, double seconds[], int count) const {
  double best = seconds[0];
  for (int r = 0; r < count; ++r) {
    best = std::min(best, seconds[r]);
    std::printf("%-44s %11.2f us %12d\n", (name + "/repeats:" + std::to_string(count)).c_str(),
                seconds[r] * 1e6 / iterations, iterations);
  }
  std::printf("%-44s %11.2f us %12d\n", (name + "/repeats:" + std::to_string(count) + "_min").c_str(),
              best * 1e6 / iterations, iterations);
  std::fflush(stdout);
  return best * 1e6 / iterations;
}

std::optional<double> Harness::Time(const std::string& name, const std::function<void()>& fn) {
  if (!Selected(name)) return std::nullopt;
  // As many calls as fill the minimum time, found by doubling from one.
  int iterations = 1;
  // With a 0.2 s minimum and 1 ms calls, the count goes 1, 10, 100, then about 280: 1.4 aims past
  // the minimum, and the clamp limits growth to tenfold when a short run is a poor guide. A
  // reading of zero seconds also grows tenfold.
  for (;;) {
    auto t0 = Clock::now();
    for (int i = 0; i < iterations; ++i) fn();
    double s = Since(t0);
    if (s >= minTime_ || iterations >= (1 << 24)) break;
    iterations = s > 0 ? std::clamp(static_cast<int>(iterations * 1.4 * minTime_ / s), iterations + 1, iterations * 10)
                       : iterations * 10;
  }
  // The calibration runs are discarded; every repetition makes the same number of calls, so their
  // times compare directly.
  std::vector<double> seconds(repetitions_);
  for (double& s : seconds) {
    auto t0 = Clock::now();
    for (int i = 0; i < iterations; ++i) fn();
    s = Since(t0);
  }
  return Report(name, iterations, seconds.data(), repetitions_);
}

std::optional<double> Harness::TimeManual(const std::string& name, int iterations, const std::function<double()>& fn) {
  if (!Selected(name)) return std::nullopt;
  // Sums the seconds fn returns, so setup that fn leaves unmeasured is not counted. The minimum
  // time plays no part here.
  std::vector<double> seconds(repetitions_, 0.0);
  for (double& s : seconds)
    for (int i = 0; i < iterations; ++i) s += fn();
  return Report(name, iterations, seconds.data(), repetitions_);
}

std::optional<double> Harness::Native(const std::string& name) const {
  auto it = native_.find(name);
  if (it == native_.end()) return std::nullopt;
  return it->second;
}

void Harness::Compare(const std::string& name, double micros) const {
  if (auto n = Native(name))
    std::printf("wasm %s %s: %.4g us (native %.4g us, %.2f times)\n", build_.c_str(), name.c_str(), micros, *n,
                micros / *n);
  else
    std::printf("wasm %s %s: %.4g us\n", build_.c_str(), name.c_str(), micros);
  std::fflush(stdout);
}

void Harness::Budget(const std::string& name, double value, double limit, const std::string& unit, bool atLeast) {
  lines_.push_back({name, unit, value, limit, atLeast, ""});
}

void Harness::Info(const std::string& name, double value, const std::string& unit, const std::string& why) {
  // The non-empty why is what makes Finish print this as information; an empty one would be
  // printed as a budget with limit 0.
  lines_.push_back({name, unit, value, 0, false, why});
}

int Harness::Finish() {
  if (bad_) return 2;
  std::printf("\n");
  for (const Line& l : lines_) {
    if (l.info.empty()) PrintBudget(l.name, l.value, l.limit, l.unit, l.atLeast);
    else std::printf("info %s: %.4g %s (%s)\n", l.name.c_str(), l.value, l.unit.c_str(), l.info.c_str());
  }
  return 0;
}

}  // namespace bench::web
