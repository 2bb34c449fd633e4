// Replay files: strict parsing of outside input, exact round trips, and the binary playing a
// recorded run back to the same final state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/replay.h"
#include "tests/app/run_lockdown.h"

namespace fs = std::filesystem;

namespace {

const std::string kHead = "lockdown-replay 1\nseed 7\nlevel 1\nframes 100\n";

// Trailing line feeds are skipped before the search for the line's start, so "a\nb\n" gives "b":
// end is 2, start is 1, and one character is copied from index 2. Text that is empty or all line
// feeds gives an empty string.
std::string LastLine(const std::string& out) {
  std::size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  std::size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

std::string HashOf(const std::string& out) {
  // Exceptions are off, so a last line that is not JSON becomes a discarded value, fails the
  // object test and ends as an empty hash instead of throwing.
  nlohmann::json j = nlohmann::json::parse(LastLine(out), nullptr, false);
  return j.is_object() ? j.value("hash", "") : "";
}

}  // namespace

TEST(Replay, FormatAndParseRoundTripExactly) {
  app::Replay r;
  r.seed = 4294967295u;
  r.level = 3;
  r.frames = 50;
  using K = app::InputEvent::Kind;
  // Frame 49 is the last of 50, finger 10 would already be refused, and two events share frame 3,
  // so their order must survive too. Floats such as one third need up to nine significant digits
  // in the text to be read back unchanged.
  r.events = {{0, {K::Click, 0, {}, "StartButton"}},
              {3, {K::Down, 2, {540.123456f, 0.1f}, {}}},
              {3, {K::Move, 2, {1.0f / 3.0f, 99999.5f}, {}}},
              {7, {K::Up, 2, {0, 0}, {}}},
              {49, {K::Cancel, 9, {}, {}}}};
  std::string why;
  auto back = app::ParseReplay(app::FormatReplay(r), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->level, 3);
  EXPECT_EQ(back->frames, 50);
  ASSERT_EQ(back->events.size(), r.events.size());
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    const auto& [f, e] = back->events[i];
    EXPECT_EQ(f, r.events[i].first);
    EXPECT_EQ(e.kind, r.events[i].second.kind);
    EXPECT_EQ(e.finger, r.events[i].second.finger);
    EXPECT_EQ(e.position.x, r.events[i].second.position.x);  // bit for bit, not roughly
    EXPECT_EQ(e.position.y, r.events[i].second.position.y);
    EXPECT_EQ(e.name, r.events[i].second.name);
  }
}

TEST(Replay, MalformedTextIsRefusedWithItsLine) {
  struct Case {
    std::string text, line;
  };
  // Each text goes wrong at the line named beside it. The longer prefixes also pin the reason; the
  // short ones leave its wording free.
  const Case cases[] = {
      {"", "line 1:"},
      {"lockdown-replay 2\n", "line 1:"},
      {"lockdown-replay 1\r\nseed 7\n", "line 1:"},
      {"lockdown-replay 1\nseed -1\n", "line 2:"},
      {"lockdown-replay 1\nseed 4294967296\n", "line 2:"},
      {"lockdown-replay 1\nseed 7\nlevel 1.5\n", "line 3:"},
      {"lockdown-replay 1\nseed 7\nlevel 1\nframes 99999999\n", "line 4:"},
      {kHead, "line 5: missing 'end'"},
      {kHead + "end", "line 5:"},                         // no final line feed
      {kHead + "end\n3 tap\n", "line 6:"},                 // after the end
      {kHead + "100 down 0 1 1\nend\n", "line 5: frame 100 is past"},
      {kHead + "5 up 0 1 1\n4 up 0 1 1\nend\n", "line 6: frames must not go back"},
      {kHead + "5 tap\nend\n", "line 5: unknown event"},
      {kHead + "5 down 10 1 1\nend\n", "line 5:"},        // finger out of range
      {kHead + "5 down 0 nan 1\nend\n", "line 5:"},
      {kHead + "5 down 0 -1 1\nend\n", "line 5:"},
      {kHead + "5 down 0 1\nend\n", "line 5:"},
      {kHead + "5  down 0 1 1\nend\n", "line 5:"},        // two spaces
      {kHead + "5 cancel 0 1 1\nend\n", "line 5:"},
      {kHead + "5 click ../x\nend\n", "line 5:"},
      {kHead + "5 click " + std::string(65, 'a') + "\nend\n", "line 5:"},
      {kHead + "5 click\nend\n", "line 5:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    EXPECT_FALSE(app::ParseReplay(c.text, why));
    // A backward search from position 0 can only match at the start, so the message must open with
    // the line number, not merely contain it.
    EXPECT_EQ(why.rfind(c.line, 0), 0u) << why;
  }
  std::string why;
  // The header and a bare end make a valid replay with no events, so the refusals above that
  // extend the header come from the lines they add.
  EXPECT_TRUE(app::ParseReplay(kHead + "end\n", why)) << why;
  EXPECT_FALSE(app::ParseReplay(std::string(app::kMaxReplayBytes + 1, 'x'), why));
}

TEST(Replay, SourceHandsOutEachFramesEventsInOrder) {
  std::string why;
  auto r = app::ParseReplay(kHead + "2 down 0 1 1\n2 move 0 2 1\n5 up 0 2 1\nend\n", why);
  ASSERT_TRUE(r) << why;
  app::ReplaySource src(*r);
  std::vector<std::size_t> counts;
  // Frames are asked for in rising order, one call each, and the loop goes on past the last event
  // at frame 5 to show that nothing more is handed out.
  for (long f = 0; f < 7; ++f) {
    app::FrameInput in;
    src.BeforeFrame(f, in);
    counts.push_back(in.size());
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 2, 0, 0, 1, 0}));
}

TEST(Replay, RecordedRunPlaysBackToTheSameState) {
  fs::path d = test_app::FreshDir("replay");
  const std::string file = (d / "run.replay").string();
  // Separate data folders, a and b, keep anything the first run saves from reaching the second.
  // The replay call gives no level or seed, so those must come from the file.
  auto rec = test_app::RunLockdown("--headless --data-dir " + (d / "a").string() +
                                   " --level 1 --seed 3 --touch start,wait:3,drag:9,hold:2,drag:4 --trace --hash "
                                   "--record " + file);
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  auto play = test_app::RunLockdown("--headless --data-dir " + (d / "b").string() + " --trace --hash --replay " + file);
  ASSERT_EQ(play.exitCode, 0) << play.err;
  // Two runs that print no hash would both give an empty string and compare equal, so this is
  // checked first.
  EXPECT_FALSE(HashOf(rec.out).empty());
  EXPECT_EQ(HashOf(rec.out), HashOf(play.out));
  // The plan's own "touch" notes are the only lines a replay does not print.
  std::string a, b;
  for (std::size_t s = 0, e; s < rec.out.size(); s = e + 1) {
    e = rec.out.find('\n', s);
    std::string l = rec.out.substr(s, e - s);
    if (l.find("\"key\":\"touch\"") == std::string::npos) a += l + "\n";
  }
  b = play.out;
  // Compares the remaining output in full, so runs that drift apart and meet again in the same
  // final hash still fail.
  EXPECT_EQ(a, b);
  fs::remove_all(d);
}

TEST(Replay, KeptReplaysMatchTheirStoredHashesRunAfterRun) {
  // A hash changes only when the game's behaviour or the level's content does; the message names
  // the new value to store. Each replay plays twice: a run must not depend on the one before.
  struct Kept {
    const char* file;
    const char* hash;
  };
  const Kept kept[] = {
      {"level1_seed7.replay", "1ccde8dfe401713e"},                // caught, retried
      {"level1_double_reward_seed5.replay", "28250c41ba6e9d50"},  // won, the rewarded video, the next level
      {"level0_bot_seed11.replay", "6e70ebda7984fc1b"},           // the bot wins, takes the single reward
      {"level2_bot_seed11.replay", "0a13c3367440112d"},
      {"level3_bot_seed11.replay", "550265794b7356d7"},
      {"level0_bot_seed3.replay", "b820122c7bdf139c"},            // the careful bot through Level0's zone
  };
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.file);
    for (int run = 0; run < 2; ++run) {
      fs::path d = test_app::FreshDir("kept");
      auto r = test_app::RunLockdown("--headless --hash --data-dir " + d.string() + " --replay " LD_TEST_FIXTURES
                                     "/replays/" + std::string(k.file));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(HashOf(r.out), k.hash) << "the kept replay now ends elsewhere; if intended, store " << HashOf(r.out);
      fs::remove_all(d);
    }
  }
}

TEST(Replay, BadReplaysAndMixedDriversAreUsageErrors) {
  fs::path d = test_app::FreshDir("badreplay");
  const fs::path bad = d / "bad.replay";
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the binary opens the file.
  std::ofstream(bad) << kHead << "5 tap\nend\n";
  struct Case {
    std::string args, err;
  };
  // The bad file serves the mixed-driver cases too: the clash of options must be reported even
  // though the replay itself would not parse.
  const Case cases[] = {
      {"--replay " + bad.string(), "line 5: unknown event"},
      {"--replay " + (d / "none.replay").string(), "cannot read"},
      {"--replay " + bad.string() + " --seed 2", "--replay brings its own seed"},
      {"--replay " + bad.string() + " --touch start", "--replay brings its own seed"},
      {"--record", "--record needs a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // The case comes last so that a bare --record has nothing after it to take as its file name.
    auto r = test_app::RunLockdown("--headless --data-dir " + d.string() + " " + c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  fs::remove_all(d);
}
