/*
 * Runs the game binary as a child process and judges it by exit code, stdout, stderr and the files
 * it leaves in its data folder; one test calls the option parser directly instead. Tests that need
 * a completed run make a folder under a name of their own, pass it with --data-dir and remove it
 * at the end. Files planted in that folder must be written before the process starts. The run
 * summary is read from the last non-empty line of stdout, so trace lines may come before it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "tests/app/run_lockdown.h"

namespace fs = std::filesystem;

namespace {

using test_app::RunLockdown;
using test_app::RunResult;

fs::path TempDir(const char* name) { return test_app::FreshDir(std::string("runner-") + name); }

// Keeps the latest non-empty line while walking the text, so a trailing newline doesn't hide the
// summary: "a\n{}\n" yields "{}". Empty or malformed output gives a discarded value instead of an
// exception, so callers must check is_object() before indexing.
nlohmann::json LastJsonLine(const std::string& out) {
  std::string last;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    // A last line without a newline ends at the end of the text; start then lands past the size
    // and the loop stops.
    if (end == std::string::npos) end = out.size();
    if (end > start) last = out.substr(start, end - start);
    start = end + 1;
  }
  return nlohmann::json::parse(last, nullptr, false);
}

}  // namespace

TEST(HeadlessRunner, PrintsFramesAndSimulatedSeconds) {
  fs::path d = TempDir("frames");
  struct Case { std::string args; long frames; };
  // Sixty frames make one simulated second: 0.5 s gives 30 frames, and no option at all gives one
  // second. Zero is a valid length and still prints a summary.
  const Case cases[] = {{"--seconds 2", 120}, {"", 60}, {"--seconds 0", 0}, {"--seconds 0.5 --seed 9", 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // The cases share one folder, so what an earlier run stored there must not change a later
    // run's frame count.
    RunResult r = RunLockdown("--headless --data-dir " + d.string() + " " + c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json j = LastJsonLine(r.out);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["frames"].get<long>(), c.frames);
    EXPECT_NEAR(j["sim_seconds"].get<double>(), c.frames / 60.0, 1e-9);
  }
  fs::remove_all(d);
}

TEST(HeadlessRunner, BadOptionsGiveUsageAndExitCode2) {
  // Each entry is appended to "--headless ", which is why a lone "--headless" counts as a repeat.
  // The inner single quotes are for the shell: they keep the leading space inside the argument. -h
  // and --help are two spellings of one option, so together they repeat it too.
  const char* bad[] = {"--bogus",         "--seconds",          "--seconds -1",      "--seconds nan",
                       "--seed -3",       "--seed 99999999999", "--data-dir",        "--level 1.5",
                       "--level -1",      "--touch",            "--touch jump",      "--touch hold:x",
                       "--touch wait:-1", "--touch start,,tap", "--touch click:",    "--region mars",
                       "--gdpr maybe",    "--fill-rate 2",      "--ad-latency -1",   "--until",
                       "--until WIN",     "--until victory",
                       // One decimal grammar for every number: no hex, hex floats or spaces.
                       "--seconds 0x10",  "--seconds 0x1p4",    "--seconds ' 5'",    "--seed 0x10",
                       "--seed ' 7'",     "--level 0x2",        "--fill-rate 0x1",   "--ad-latency ' 1'",
                       "--touch wait:0x10",
                       // An option given twice is refused, whichever value would have won.
                       "--headless",      "--seconds 1 --seconds 2", "--seed 1 --seed 1", "--trace --trace",
                       "--touch tap --touch tap", "--region eu --region eu", "-h --help",
                       "--until end --until lost", "--touch wait:86400,wait:86400,wait:86400"};
  for (const char* args : bad) {
    SCOPED_TRACE(args);
    RunResult r = RunLockdown(std::string("--headless ") + args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("usage: lockdown"), std::string::npos);
    // Usage goes to stderr alone, so a reader of stdout never mistakes it for a result line.
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(HeadlessRunner, UntilEndsTheRunAtItsEventOrAtItsLength) {
  fs::path d = TempDir("until");
  struct Case {
    std::string args;
    std::string endedBy;
    // Inclusive bounds; equal ones demand an exact count, as with 3 s at 60 frames, which is 180.
    // In the "end" case the steps before the last drag take 4 + 11.3 + 18 = 33.3 s, about 1998
    // frames, and the whole plan about 3798, so 2000 to 3000 places the finish inside that drag.
    long minFrames, maxFrames;
  };
  const Case cases[] = {
      // Holding on, the main runner is caught by a guard and the level is lost long before the
      // plan ends.
      {"--level 1 --touch start,wait:4,drag:40 --until lost", "lost", 600, 1800},
      // Hiding behind the cover while the guard sweeps, it crosses the finish line during the
      // last drag, before the plan ends.
      {"--level 1 --seed 5 --touch start,wait:4,drag:11.3,wait:18,drag:30 --until end", "end", 2000, 3000},
      // No loss in a plain run: it lasts its full length.
      {"--level 1 --seconds 3 --until lost", "seconds", 180, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = RunLockdown("--headless --data-dir " + d.string() + " " + c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json j = LastJsonLine(r.out);
    ASSERT_TRUE(j.is_object()) << r.out;
    // The default turns a missing key into a failed comparison instead of an exception.
    EXPECT_EQ(j.value("ended_by", ""), c.endedBy);
    const long frames = j["frames"].get<long>();
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
  }
  // Without --until the summary names nothing.
  nlohmann::json plain = LastJsonLine(RunLockdown("--headless --seconds 0.1 --data-dir " + d.string()).out);
  EXPECT_FALSE(plain.contains("ended_by"));
  fs::remove_all(d);
}

TEST(HeadlessRunner, TextThatIsNotUtf8NeverBreaksAnOutputLine) {
  fs::path d = TempDir("utf8");
  // printf writes the raw byte; the shell popen runs has no $'...' quoting.
  RunResult r = RunLockdown("--headless --data-dir " + d.string() + " --touch \"$(printf 'click:\\377,tap')\" --trace");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  bool sawClick = false;
  std::size_t start = 0;
  // Checks each line, not just the summary: one that is empty or not a JSON object fails the test.
  while (start < r.out.size()) {
    std::size_t end = r.out.find('\n', start);
    if (end == std::string::npos) end = r.out.size();
    const std::string line = r.out.substr(start, end - start);
    start = end + 1;
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    // The lone byte 0xFF is never valid UTF-8; it must come out as U+FFFD, the three bytes EF BF
    // BD, with the rest of the step intact.
    if (j.value("key", "") == "touch" && j["value"] == "click:\xef\xbf\xbd") sawClick = true;
  }
  EXPECT_TRUE(sawClick) << r.out;
  fs::remove_all(d);
}

TEST(HeadlessRunner, DamagedPrefsDoNotStopTheRun) {
  fs::path d = TempDir("damaged");
  // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
  // before the game starts.
  std::ofstream(d / "prefs.json") << "{\"NowLevel\": ";
  RunResult r = RunLockdown("--headless --seconds 0.1 --data-dir " + d.string());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(fs::exists(d / "prefs.json.damaged"));
  std::size_t lines = 0;
  // Counts the warnings, since one damaged file must be reported exactly once.
  for (std::size_t p = r.err.find("prefs.json is damaged"); p != std::string::npos;
       p = r.err.find("prefs.json is damaged", p + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << r.err;
  fs::remove_all(d);
}

TEST(HeadlessRunner, OptionParsing) {
  // 4294967295 is the largest 32-bit unsigned value, so a parser going through a signed int would
  // fail here.
  auto r = app::ParseOptions({"--headless", "--seed", "4294967295", "--seconds", "3.5", "--data-dir", "/tmp/x"});
  ASSERT_TRUE(r.options);
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->seed, 4294967295u);
  EXPECT_DOUBLE_EQ(r.options->seconds, 3.5);
  EXPECT_EQ(r.options->dataDir, "/tmp/x");
}

TEST(HeadlessRunner, StartsTheSdksInOrderWithoutRevealingCredentials) {
  fs::path d = TempDir("sdk");
  // Credentials from the settings file, so the check covers values the player's operator set.
  const std::string appId = "a0123456789abc", appKey = "0123456789abcdef0123456789abcdef0";
  std::ofstream(d / "settings.json") << "{\"ad_app_id\": \"" << appId << "\", \"ad_app_key\": \"" << appKey
                                     << "\", \"ad_rewarded_id\": \"rew0000000001a\", \"ad_interstitial_id\": \"int0000000001b\"}";
  RunResult r = RunLockdown("--headless --seconds 2 --data-dir " + d.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;

  std::ifstream in(d / "analytics.jsonl");
  std::string first;
  // Reads only the first line: the session start must come before any other event.
  ASSERT_TRUE(std::getline(in, first));
  nlohmann::json session = nlohmann::json::parse(first, nullptr, false);
  ASSERT_TRUE(session.is_object()) << first;
  EXPECT_EQ(session["category"], "session_start");
  EXPECT_EQ(session["build"], "1.0(1)");

  const char* order[] = {"ads: user location requested", "ads: consent dialog shown", "ads: initialised",
                         "analytics: session started"};
  std::size_t at = 0;
  for (const char* line : order) {
    // Each search begins where the previous message was found, so a message logged too early is
    // not matched. Other lines may stand between them.
    std::size_t p = r.err.find(line, at);
    ASSERT_NE(p, std::string::npos) << line << " missing or out of order in:\n" << r.err;
    at = p;
  }
  // A second stream reads the file from the top, because the first has already consumed a line.
  std::ifstream a(d / "analytics.jsonl");
  const std::string analytics((std::istreambuf_iterator<char>(a)), {});
  for (const std::string& secret : {appId, appKey}) {
    EXPECT_EQ(r.err.find(secret), std::string::npos) << "credential in the log";
    EXPECT_EQ(r.out.find(secret), std::string::npos) << "credential on stdout";
    EXPECT_EQ(analytics.find(secret), std::string::npos) << "credential in analytics.jsonl";
  }
  // Placement ids travel in every ad request; they show only in the ad manager's own lines.
  std::size_t placementLines = 0;
  for (const std::string& placement : {std::string("rew0000000001a"), std::string("int0000000001b")}) {
    EXPECT_EQ(r.out.find(placement), std::string::npos) << "placement id on stdout";
    EXPECT_EQ(analytics.find(placement), std::string::npos) << "placement id in analytics.jsonl";
    // Goes line by line, because an id is allowed or not depending on the rest of its line.
    std::istringstream log(r.err);
    for (std::string line; std::getline(log, line);) {
      if (line.find(placement) == std::string::npos) continue;
      ++placementLines;
      EXPECT_NE(line.find("Developer callback on"), std::string::npos) << line;
    }
  }
  // Without this floor, a log that never mentions a placement would pass the loop above with
  // nothing checked.
  EXPECT_GE(placementLines, 2u) << "both ads load within 2 s:\n" << r.err;
  fs::remove_all(d);
}
