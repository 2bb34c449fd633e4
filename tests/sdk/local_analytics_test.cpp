/*
 * Checks an analytics recorder that turns events into JSON lines, keeps them in memory and appends
 * them to a file in batches. Tests share a temporary folder and a hand-moved clock, so a flush
 * happens only through pumped time, a moved clock, an explicit call, or the start or end of a
 * session. The usual path is to set build and redaction values, initialise, add events, flush or
 * shut down, and then read the file back. Later tests break the file on purpose, with a blocked
 * folder, a torn last line or a size limit, and check that no line is lost or left half written.
 */
#include "sdk/local_analytics.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>

#include <sys/resource.h>

#include <csignal>

#include "sdk_test_util.h"

namespace {

using sdk::LocalAnalytics;
using namespace sdktest;
using Json = nlohmann::json;

// A stopped wall clock unless a test moves it, so only pumped time triggers flushes.
struct FakeClock {
  std::chrono::steady_clock::time_point now{};
  LocalAnalytics::Clock Fn() {
    // The returned function points back at this object, so the clock has to outlive the recorder
    // using it. The fixture owns the clock and the tests make recorders as locals, which gives
    // that order.
    return [this] { return now; };
  }
};

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::Sink().Clear(); }

  // Recorders made from these options in one test write to the same file, which lets a test run
  // one session after another.
  LocalAnalytics::Options Opts() {
    LocalAnalytics::Options o;
    o.dataDir = dir.str();
    o.clock = clock.Fn();
    return o;
  }
  std::filesystem::path File() const { return dir.path() / LocalAnalytics::kFileName; }

  TempDir dir;
  FakeClock clock;
};

TEST_F(AnalyticsTest, InitializeWritesTheSessionStartAtOnce) {
  LocalAnalytics a(Opts());
  a.SetBuild(3, "4.5(1)");  // desktop is the fourth platform
  a.Initialize();
  // Read without a flush or a pump in between, so the line must already be on disk when Initialize
  // returns.
  const auto lines = ReadJsonLines(File());
  ASSERT_EQ(lines.size(), 1u);
  const Json& l = lines[0];
  EXPECT_EQ(l["category"], "session_start");
  EXPECT_EQ(l["build"], "4.5(1)");
  EXPECT_EQ(l["platform"], "desktop");
  EXPECT_EQ(l["seq"], 0);
  EXPECT_EQ(l["session"], a.SessionId());
  EXPECT_TRUE(std::regex_match(l["ts"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
      << l["ts"];
  EXPECT_TRUE(std::regex_match(a.SessionId(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
}

TEST_F(AnalyticsTest, SessionsHaveDistinctIds) {
  LocalAnalytics a(Opts()), b(Opts());
  a.Initialize();
  b.Initialize();
  EXPECT_NE(a.SessionId(), b.SessionId());
}

// ---- one line per event kind, with that kind's fields ----

struct EventCase {
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // Sends exactly one event; the test relies on finding it between the session's start and end
  // lines.
  std::function<void(sdk::Analytics&)> send;
  std::map<std::string, std::string> fields;  // includes "category"
};

class EventLineTest : public AnalyticsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventLineTest, CarriesItsFieldsAndTheSessionFields) {
  LocalAnalytics a(Opts());
  a.SetBuild(3, "1.0(1)");
  a.Initialize();
  GetParam().send(a);
  a.Shutdown();
  const auto lines = ReadJsonLines(File());
  ASSERT_EQ(lines.size(), 3u);  // start, the event, end
  const Json& l = lines[1];
  for (const auto& [key, value] : GetParam().fields) EXPECT_EQ(l[key], value) << key;
  // The 5 are the common fields listed below. A design event has 2 of its own, so its line must
  // have 7, and a stray extra field fails here even if all the expected values are right.
  EXPECT_EQ(l.size(), GetParam().fields.size() + 5) << "unexpected fields in " << l.dump();
  for (const char* common : {"ts", "session", "build", "platform", "seq"}) EXPECT_TRUE(l.contains(common)) << common;
  EXPECT_EQ(l["session"], lines[0]["session"]);
  EXPECT_EQ(l["build"], "1.0(1)");
  EXPECT_EQ(l["seq"], 1);
  EXPECT_EQ(lines[2]["category"], "session_end");
  EXPECT_TRUE(lines[2]["length_s"].is_number());
}

using sdk::AdAction;
using sdk::AdType;
using sdk::ProgressionStatus;

// Levels are passed and compared as strings, so "3" must not turn into a number. The last row
// sends a quote, a backslash, a newline and a tab; it passes only if they are escaped on writing,
// as a raw newline would split the line in two.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EventLineTest,
    ::testing::Values(
        EventCase{"ProgressionStart", [](sdk::Analytics& a) { a.AddProgressionEvent(ProgressionStatus::Start, "Level1"); },
                  {{"category", "progression"}, {"status", "start"}, {"level", "Level1"}}},
        EventCase{"ProgressionComplete",
                  [](sdk::Analytics& a) { a.AddProgressionEvent(ProgressionStatus::Complete, "Level7"); },
                  {{"category", "progression"}, {"status", "complete"}, {"level", "Level7"}}},
        EventCase{"ProgressionFail", [](sdk::Analytics& a) { a.AddProgressionEvent(ProgressionStatus::Fail, "Level2"); },
                  {{"category", "progression"}, {"status", "fail"}, {"level", "Level2"}}},
        EventCase{"RewardedShow",
                  [](sdk::Analytics& a) { a.AddAdEvent(AdAction::Show, AdType::RewardedVideo, "3", "DoubleClick_Reward"); },
                  {{"category", "ad"}, {"action", "show"}, {"ad_type", "rewarded_video"}, {"level", "3"},
                   {"placement", "DoubleClick_Reward"}}},
        EventCase{"RewardReceived",
                  [](sdk::Analytics& a) {
                    a.AddAdEvent(AdAction::RewardReceived, AdType::RewardedVideo, "3", "Reward_RewardReceived");
                  },
                  {{"category", "ad"}, {"action", "reward_received"}, {"ad_type", "rewarded_video"}, {"level", "3"},
                   {"placement", "Reward_RewardReceived"}}},
        EventCase{"InterstitialClick",
                  [](sdk::Analytics& a) { a.AddAdEvent(AdAction::Clicked, AdType::Interstitial, "12", "Interstitial_Onclick"); },
                  {{"category", "ad"}, {"action", "clicked"}, {"ad_type", "interstitial"}, {"level", "12"},
                   {"placement", "Interstitial_Onclick"}}},
        EventCase{"Design", [](sdk::Analytics& a) { a.AddDesignEvent("Unlock:Hat:200"); },
                  {{"category", "design"}, {"event_id", "Unlock:Hat:200"}}},
        EventCase{"TextNeedingEscapes", [](sdk::Analytics& a) { a.AddDesignEvent("a\"b\\c\nd\te"); },
                  {{"category", "design"}, {"event_id", "a\"b\\c\nd\te"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, BrokenUtf8StillGivesAValidLine) {
  LocalAnalytics a(Opts());
  a.Initialize();
  // The bytes ff and fe never occur in UTF-8, and the JSON library's strict dump throws on them,
  // so the recorder has to handle them itself. The length 7 is the five letters plus the two
  // bytes.
  a.AddProgressionEvent(sdk::ProgressionStatus::Start, std::string("Level\xff\xfe", 7));
  a.Flush();
  const auto lines = ReadJsonLines(File());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["category"], "progression");
}

// ---- when lines reach the file ----

TEST_F(AnalyticsTest, PumpedTimeFlushesWithinASecond) {
  LocalAnalytics a(Opts());
  a.Initialize();
  a.AddDesignEvent("x");
  a.Pump(0.5);
  // The total is now 0.99 s, so the single line in the file is still the session start; the next
  // 0.01 s completes the second.
  a.Pump(0.49);
  EXPECT_EQ(ReadRawLines(File()).size(), 1u) << "flushed early";
  a.Pump(0.01);
  EXPECT_EQ(ReadRawLines(File()).size(), 2u);
}

TEST_F(AnalyticsTest, WallClockFlushesWhenFramesAreShort) {
  LocalAnalytics a(Opts());
  a.Initialize();
  a.AddDesignEvent("x");
  a.Pump(0.001);
  EXPECT_EQ(ReadRawLines(File()).size(), 1u);
  // Pumped time has reached only 0.001 s, so the flush on the next pump can come only from the
  // clock having moved a full second.
  clock.now += std::chrono::milliseconds(1000);
  a.Pump(0.001);
  EXPECT_EQ(ReadRawLines(File()).size(), 2u);
}

TEST_F(AnalyticsTest, DestructionFlushesAndEndsTheSession) {
  {
    LocalAnalytics a(Opts());
    a.Initialize();
    a.AddDesignEvent("x");
  }
  const auto lines = ReadJsonLines(File());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["event_id"], "x");
  EXPECT_EQ(lines[2]["category"], "session_end");
}

TEST_F(AnalyticsTest, EventsBeforeInitializeFollowTheSessionStart) {
  LocalAnalytics a(Opts());
  a.AddProgressionEvent(sdk::ProgressionStatus::Start, "Level1");
  // Nothing may touch the disk before Initialize; the event waits in memory and is written after
  // the session start although it was added first.
  EXPECT_FALSE(std::filesystem::exists(File()));
  a.Initialize();
  a.Initialize();  // a second start is not a second session
  const auto lines = ReadJsonLines(File());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["category"], "session_start");
  EXPECT_EQ(lines[1]["level"], "Level1");
  EXPECT_EQ(lines[1]["session"], lines[0]["session"]);
}

TEST_F(AnalyticsTest, UnwritableFileIsLoggedOnceAndTheLinesWaitForIt) {
  // A plain file where the folder should be: no permission trick, so it holds for root as well.
  dir.Write("blocker", "");
  LocalAnalytics::Options o = Opts();
  o.dataDir = (dir.path() / "blocker").string();
  LocalAnalytics a(o);
  a.Initialize();
  for (int i = 0; i < 5; ++i) {
    a.AddDesignEvent("e" + std::to_string(i));
    // A full second each time, so each round tries to write and fails again, while the log must
    // hold just one message about it.
    a.Pump(1.0);
  }
  EXPECT_EQ(engine::Debug::Sink().Count("analytics: cannot write"), 1u);
  // The session start and five events. All six also count as unwritten, so a failed write gives up
  // no line.
  EXPECT_EQ(a.Records().size(), 6u);
  EXPECT_EQ(a.UnwrittenCount(), 6u);

  // Only the blocking file is removed. The flush has to create a folder of that name itself before
  // it can write the waiting lines.
  std::filesystem::remove(dir.path() / "blocker");
  a.Flush();
  EXPECT_EQ(a.UnwrittenCount(), 0u);
  const auto lines = ReadJsonLines(dir.path() / "blocker" / LocalAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5]["event_id"], "e4");
}

TEST_F(AnalyticsTest, InMemoryOnlyWritesNoFile) {
  LocalAnalytics::Options o = Opts();
  o.writeFile = false;
  LocalAnalytics a(o);
  a.Initialize();
  a.AddDesignEvent("x");
  a.Shutdown();
  EXPECT_FALSE(std::filesystem::exists(File()));
  // Records are kept with file writing off as well: the session start, the event and the session
  // end.
  ASSERT_EQ(a.Records().size(), 3u);
  EXPECT_EQ(Json::parse(a.Records()[1].line)["event_id"], "x");
  EXPECT_EQ(a.Records()[1].kind, sdk::AnalyticsRecord::Kind::Design);
}

// The callback is fed as each line is made, with no flush involved. The early event is the
// exception: it is held back so that the session start stays the first line.
TEST_F(AnalyticsTest, TheLineCallbackSeesEveryLineAsMadeWithCredentialsRedacted) {
  LocalAnalytics::Options o = Opts();
  o.writeFile = false;
  o.platform = "web";
  std::vector<std::string> seen;
  o.onLine = [&](const std::string& line) { seen.push_back(line); };
  LocalAnalytics a(o);
  a.SetRedactedValues({kRewardedId});
  a.AddDesignEvent("early");  // held until Initialize, then passed on after the session start
  EXPECT_TRUE(seen.empty());
  a.Initialize();
  a.AddAdEvent(sdk::AdAction::Show, sdk::AdType::RewardedVideo, "1", kRewardedId);
  ASSERT_EQ(seen.size(), 3u) << "lines reach the callback without waiting for a flush";
  a.Shutdown();
  ASSERT_EQ(seen.size(), 4u);
  ASSERT_EQ(a.Records().size(), seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Equal text shows that redaction is done before the line is stored and before it is passed
    // on, not only on the way to the file.
    EXPECT_EQ(seen[i], a.Records()[i].line);
    EXPECT_EQ(seen[i].find(kRewardedId), std::string::npos) << seen[i];
    EXPECT_EQ(Json::parse(seen[i])["platform"], "web");
  }
  EXPECT_EQ(Json::parse(seen[1])["event_id"], "early");
  EXPECT_FALSE(std::filesystem::exists(File()));
}

// ---- build entries ----

TEST_F(AnalyticsTest, LinesCarryTheRunningPlatformsBuildEntry) {
  LocalAnalytics::Options o = Opts();
  o.platforms = {"android", "ios"};
  o.platform = "ios";
  LocalAnalytics a(o);
  ASSERT_EQ(a.BuildCount(), 2u);
  a.SetBuild(0, "android-build");
  a.SetBuild(1, "ios-build");
  // Two platforms give the valid indexes 0 and 1; index 2 must neither grow the list nor be read
  // back as anything but an empty string.
  a.SetBuild(2, "nowhere");  // no such entry: ignored
  EXPECT_EQ(a.Build(2), "");
  a.Initialize();
  // The build is fixed by Initialize, so one session cannot carry two different builds.
  a.SetBuild(1, "too-late");
  a.AddDesignEvent("x");
  a.Flush();
  for (const auto& l : ReadJsonLines(File())) EXPECT_EQ(l["build"], "ios-build");
}

TEST_F(AnalyticsTest, NoPlatformsMeansAnEmptyBuildNotACrash) {
  LocalAnalytics::Options o = Opts();
  o.platforms.clear();
  LocalAnalytics a(o);
  EXPECT_EQ(a.BuildCount(), 0u);
  a.Initialize();
  EXPECT_EQ(ReadJsonLines(File()).at(0)["build"], "");
}

// ---- credentials never reach the file ----

TEST_F(AnalyticsTest, FieldsHoldingACredentialAreRedacted) {
  LocalAnalytics a(Opts());
  // The empty value matters because an empty string is found in any text; unless it is skipped,
  // each field would be redacted.
  a.SetRedactedValues({kRewardedId, ""});
  a.Initialize();
  a.AddAdEvent(sdk::AdAction::Show, sdk::AdType::RewardedVideo, "1", "id=" + kRewardedId);
  a.AddDesignEvent("harmless");
  a.Flush();
  const auto raw = ReadRawLines(File());
  for (const auto& line : raw) EXPECT_EQ(line.find(kRewardedId), std::string::npos) << line;
  const auto lines = ReadJsonLines(File());
  // The whole field is replaced, including the harmless "id=" in front, while the other fields of
  // the line keep their values.
  EXPECT_EQ(lines.at(1)["placement"], "<redacted>");
  EXPECT_EQ(lines.at(1)["level"], "1");
  EXPECT_EQ(lines.at(2)["event_id"], "harmless") << "an empty redaction value matched everything";
  EXPECT_EQ(engine::Debug::Sink().Count("redacted"), 1u);
  EXPECT_EQ(LogText().find(kRewardedId), std::string::npos);
}

}  // namespace

// A file size limit makes the kernel cut an append part way, as a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write come back short or with an error that the recorder can handle.
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    // Lowers only the soft limit. The hard limit stays as it was, so the destructor may raise the
    // soft one again without special rights. The limit applies to the whole process, so the object
    // should live only around the write under test.
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  // A copy would restore the limit a second time, possibly while another object still needs it.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
};

TEST_F(AnalyticsTest, ATornLastLineIsCutBeforeTheNextSessionAppends) {
  // What an earlier session cut short leaves: whole lines, then half of one.
  const std::string whole = R"({"category":"design","event_id":"kept"})";
  struct Case { const char* name; std::string before; std::size_t keptLines; };
  // The long torn line puts the last newline 10000 bytes before the end, so a search that looks
  // only at the tail of the file would miss it. With only half a line there is no newline at all
  // and the file has to be cut to nothing.
  const Case cases[] = {{"half a line after whole ones", whole + "\n" + R"({"category":"des)", 1},
                        {"only half a line", R"({"category":"des)", 0},
                        {"a long torn line", whole + "\n" + std::string(10000, 'x'), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write(LocalAnalytics::kFileName, c.before);
    {
      LocalAnalytics a(Opts());
      a.Initialize();
    }
    const auto lines = ReadJsonLines(File());  // fails on any line that is not whole JSON
    // The two extra lines are the new session's start and end; with one kept line that makes
    // three.
    ASSERT_EQ(lines.size(), c.keptLines + 2);
    if (c.keptLines) {
      EXPECT_EQ(lines[0]["event_id"], "kept");
    }
    EXPECT_EQ(lines[c.keptLines]["category"], "session_start");
    EXPECT_EQ(lines.back()["category"], "session_end");
  }
}

TEST_F(AnalyticsTest, AnAppendCutShortByAFullDiskLeavesNoPartOfALine) {
  LocalAnalytics a(Opts());
  a.Initialize();
  const auto sizeBefore = std::filesystem::file_size(File());
  // With the clock stopped and no pump, all twenty stay in memory until the flush, so they go out
  // as one append.
  for (int i = 0; i < 20; ++i) a.AddDesignEvent("event-" + std::to_string(i));
  {
    FileSizeLimit full(sizeBefore + 100);  // room for about one line of twenty
    a.Flush();
  }
  // The file returns to its old length, so even a line that fitted whole is taken back. That is
  // why all 20 still count as unwritten and the retry below cannot write one twice.
  EXPECT_EQ(std::filesystem::file_size(File()), sizeBefore);
  EXPECT_EQ(a.UnwrittenCount(), 20u);
  EXPECT_EQ(engine::Debug::Sink().Count("analytics: cannot write"), 1u);

  a.Flush();  // room again: every line goes out once, whole
  const auto lines = ReadJsonLines(File());
  // The session start plus twenty events; the recorder is still alive, so there is no end line
  // yet.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[1]["event_id"], "event-0");
  EXPECT_EQ(lines[20]["event_id"], "event-19");
}
