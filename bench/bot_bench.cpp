// Headless play with the careful bot, as `lockdown --headless --bot --level N` runs it: the game
// scene, one level played to its end (won, lost, or the bot's time limit), every frame a fixed
// 1/60 s. The figure is simulated seconds per wall second.
//
// Each run is a whole headless session of its own (engine, SDK stand-ins, data folder), so the
// program holds no game state between runs.
//
// Under make bench-instr it also counts the bot's own work per frame (its look at the level, its
// choice and the session's screens), apart from the game's frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/bot_session.h"
#include "app/game_run.h"
#include "app/headless.h"
#include "app/options.h"
#include "bench/suite.h"
#include "engine/core/debug.h"

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LD_TOGGLE_COUNTING() CALLGRIND_TOGGLE_COLLECT
#endif
#endif
#ifndef LD_TOGGLE_COUNTING
#define LD_TOGGLE_COUNTING() ((void)0)
#endif

namespace {

constexpr int kLevels = 4;

struct Played {
  double wallSeconds = 0, simSeconds = 0;
  long frames = 0;
};

Played Play(int level, const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  app::Options o;
  o.dataDir = dir.string();
  o.level = level;
  o.bot = true;
  o.levels = 1;
  std::ostringstream out;
  auto t0 = std::chrono::steady_clock::now();
  int rc = app::RunHeadless(o, out);
  Played p;
  p.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The summary is the last line.
  std::string text = out.str(), last;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) last = line;
  auto summary = nlohmann::json::parse(last, nullptr, false);
  if (rc != 0 || summary.is_discarded() || !summary.contains("sim_seconds")) {
    std::fprintf(stderr, "bot bench: level %d run failed: %s\n", level, last.c_str());
    std::abort();
  }
  p.simSeconds = summary["sim_seconds"].get<double>();
  p.frames = summary["frames"].get<long>();
  return p;
}

// One level played by the bot as the headless runner plays it, the counting switched off for the
// game's frames and on for the bot's turns; the frames played. Called inside a counted region
// (counting on), it toggles an even number of times and leaves the counting as it found it.
long PlayCountingTheBot(int level, const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  app::GameRun run;
  run.level = level;
  run.dataDir = dir.string();
  std::ostringstream lines;
  app::BotSession session(1, lines);
  const long limit = static_cast<long>((app::BotSession::kLevelSeconds + 30.0) * 60.0);
  long frames = 0;
  bool over = false;
  LD_TOGGLE_COUNTING();
  app::PlayGame(run, [&](long f, app::FrameInput& in) {
    LD_TOGGLE_COUNTING();
    if (f > 0) over = session.AfterFrame(static_cast<double>(f) / 60.0);
    if (!over) session.BeforeFrame(in);
    LD_TOGGLE_COUNTING();
    frames = f;
    return !over && f < limit;
  });
  LD_TOGGLE_COUNTING();
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Suite suite(argc, argv);
  const auto dir = std::filesystem::temp_directory_path() / ("ld-bench-bot-" + std::to_string(getpid()));

  // Simulated seconds of the fastest repetition per wall second.
  const bench::Suite::Figure speed = [](double micros, const benchmark::UserCounters& c) {
    auto it = c.find("sim_s");
    return it == c.end() ? 0.0 : it->second.value / (micros * 1e-6);
  };
  std::string all;
  for (int level = 0; level < kLevels; ++level) {
    const std::string name = "BM_BotPlay/level:" + std::to_string(level);
    suite
        .Add(name,
             [level, dir](benchmark::State& state) {
               Played p;
               for (auto _ : state) {
                 p = Play(level, dir);
                 state.SetIterationTime(p.wallSeconds);
               }
               state.counters["sim_s"] = p.simSeconds;
               state.counters["frames"] = static_cast<double>(p.frames);
             })
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    all += (all.empty() ? "" : "|") + name;
    suite.Budget("headless bot play, level " + std::to_string(level), name, 1000, "x real time", true, speed);
    suite.CountedPer(
        "headless bot play, level " + std::to_string(level), "frame", 1, 0,
        [level, dir] { return static_cast<double>(Play(level, dir).frames); });
  }
  suite.Budget("headless bot play, heaviest level", all, 1000, "x real time", true, speed);
  for (int level = 0; level < kLevels; ++level)
    suite.CountedPer("the careful bot's own work, level " + std::to_string(level), "frame", 1, 0,
                     [level, dir] { return static_cast<double>(PlayCountingTheBot(level, dir)); });
  int rc = suite.Run();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}
