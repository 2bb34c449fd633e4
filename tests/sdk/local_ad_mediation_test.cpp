/*
 * Checks a simulated ad SDK whose clock moves only when the test pumps it, so latency, play time
 * and delivery order can be stated exactly. A typical test builds a config, creates the SDK with
 * recording handlers on it, initialises it, makes calls, and then pumps and compares what was
 * written down. The rule behind much of it is that a call only queues its answer and a later pump
 * delivers it. Tables of cases cover the outcomes of single calls, and separate tests cover
 * misbehaving handlers, odd time steps, injected faults and credentials in the log.
 */
#include "sdk/local_ad_mediation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "sdk_test_util.h"

namespace {

using sdk::AdEventArgs;
using sdk::AdEventKind;
using sdk::AdFormat;
using sdk::InterstitialEvent;
using sdk::LocalAdMediation;
using sdk::RewardedEvent;
using namespace sdktest;

// Holds the kinds of both formats in one list: 8 rewarded and 9 interstitial. A kind left out here
// would never be recorded, so an unexpected event of that kind would slip past the tests that
// compare whole sequences.
const std::vector<AdEventKind> kAllEvents = {
    RewardedEvent::Loaded,           RewardedEvent::LoadFailed,      RewardedEvent::VideoStarted,
    RewardedEvent::VideoEnded,       RewardedEvent::VideoFailedToPlay, RewardedEvent::Clicked,
    RewardedEvent::Reward,           RewardedEvent::Closed,          InterstitialEvent::Loaded,
    InterstitialEvent::LoadFailed,   InterstitialEvent::Shown,       InterstitialEvent::Clicked,
    InterstitialEvent::Closed,       InterstitialEvent::FailedToShow, InterstitialEvent::VideoStarted,
    InterstitialEvent::VideoEnded,   InterstitialEvent::VideoFailedToPlay,
};

struct Seen {
  AdEventKind kind;
  AdEventArgs args;
  bool insideCall;  // delivered while the test was still inside the SDK call that caused it
};

// By default each load fills after 0.5 s and an ad plays for 2 s, which leaves chance out of the
// tests. Settings not named here keep the SDK's own defaults.
sdk::SimulationConfig Config(double fill = 1.0, double latency = 0.5, double play = 2.0) {
  sdk::SimulationConfig c;
  c.fillRate = fill;
  c.adLatencySeconds = latency;
  c.adPlaySeconds = play;
  c.consentDismissSeconds = 1.0;
  return c;
}

// An SDK with a handler on every event that writes down what arrived and when.
class AdsTest : public ::testing::Test {
 protected:
  // The log sink is reached through a static call and outlives a test, so lines from an earlier
  // test would otherwise be counted in this one.
  void SetUp() override { engine::Debug::Sink().Clear(); }

  // Has to come first in a test, because ads is null until then. The recording handlers go on
  // before Init and before handlers the test adds, so refusals made ahead of initialisation are
  // recorded too.
  void Make(sdk::SimulationConfig c) {
    ads = std::make_unique<LocalAdMediation>(c);
    for (const auto& kind : kAllEvents)
      ads->Subscribe(kind, [this, kind](sdk::AdMediation& sender, const AdEventArgs& args) {
        EXPECT_EQ(&sender, ads.get());
        // Copies the flag as it stands at delivery. It is true only when the handler runs while
        // Call is still on the stack, which is how a synchronous callback is caught.
        seen.push_back({kind, args, insideCall});
      });
  }
  void Init() { ads->Init(kAppId, kAppKey); }

  template <typename Fn>
  void Call(Fn&& fn) {
    insideCall = true;
    fn();
    insideCall = false;
  }

  sdk::AdUnit& Unit(AdFormat f) { return f == AdFormat::RewardedVideo ? ads->RewardedVideo() : ads->Interstitial(); }
  static const std::string& IdFor(AdFormat f) { return f == AdFormat::RewardedVideo ? kRewardedId : kInterstitialId; }

  // Needs Make and Init first and a fill rate of 1. It moves the clock by one latency and then
  // forgets the Loaded event, so later checks on seen start from an empty list. The assertion
  // leaves only this helper when it fails; the test that called it runs on.
  void LoadReady(AdFormat f) {
    Unit(f).Load(IdFor(f), {});
    ads->Pump(ads->Config().adLatencySeconds);
    ASSERT_TRUE(Unit(f).IsReady(IdFor(f)));
    seen.clear();
  }

  // Drops the arguments so that a whole sequence can be compared, in order, with a literal list.
  std::vector<AdEventKind> Kinds() const {
    std::vector<AdEventKind> k;
    for (const auto& s : seen) k.push_back(s.kind);
    return k;
  }

  std::unique_ptr<LocalAdMediation> ads;
  std::vector<Seen> seen;
  bool insideCall = false;
};

// ---- what a single call leads to, and that it arrives only from a later pump ----

struct CallCase {
  // GoogleTest finds this by argument-dependent lookup and prints the case's name when a test
  // fails; without it the struct would be shown as raw bytes.
  friend void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  double fill;
  bool init;
  AdFormat format;
  bool show;                // Show instead of Load
  std::string placementId;  // empty: the format's valid id
  AdEventKind expected;
  int code;
};

class CallOutcomeTest : public AdsTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallOutcomeTest, ArrivesFromALaterPumpWithItsCode) {
  const CallCase& c = GetParam();
  Make(Config(c.fill));
  if (c.init) Init();
  // The id that was asked for is also the id expected back, so a refused load must echo even an
  // invalid placement.
  const std::string id = c.placementId.empty() ? IdFor(c.format) : c.placementId;
  Call([&] {
    if (c.show) Unit(c.format).Show(id);
    else Unit(c.format).Load(id, {});
  });
  EXPECT_TRUE(seen.empty()) << "delivered inside the call";
  ads->Pump(0.0);
  // Answers come at two different times. Refusals are due on the very next pump, even one of zero
  // length, while a fill or a no-fill must wait out the latency. RewardedNoFill, for example, sees
  // nothing at Pump(0.0) and gets its LoadFailed only after a further 0.5 s.
  if (c.code == sdk::error::kNoFill || c.expected == AdEventKind{RewardedEvent::Loaded} ||
      c.expected == AdEventKind{InterstitialEvent::Loaded}) {
    EXPECT_TRUE(seen.empty()) << "a load answered before its latency";
    ads->Pump(ads->Config().adLatencySeconds);
  }
  // Exactly one answer per call; the assertion also guards the indexing below.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, c.expected);
  EXPECT_FALSE(seen[0].insideCall);
  EXPECT_EQ(seen[0].args.errorCode, c.code);
  EXPECT_EQ(seen[0].args.placementId, id);
  EXPECT_EQ(seen[0].args.format, c.format);
  // The message and the code go together: empty for success, some text for any error.
  EXPECT_EQ(seen[0].args.errorMessage.empty(), c.code == sdk::error::kNone);
  // Parsing with exceptions off turns bad JSON into a discarded value, which is not an object, so
  // a malformed string fails this check instead of throwing.
  EXPECT_TRUE(nlohmann::json::parse(seen[0].args.callbackInfo, nullptr, false).is_object());
}

const AdFormat kRv = AdFormat::RewardedVideo;
const AdFormat kIs = AdFormat::Interstitial;

// The refusal rows keep a fill rate of 1, so their failure can only come from the missing Init,
// the bad placement or the ad not being ready, never from an unlucky draw.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallOutcomeTest,
    ::testing::Values(
        CallCase{"RewardedFills", 1.0, true, kRv, false, "", RewardedEvent::Loaded, 0},
        CallCase{"InterstitialFills", 1.0, true, kIs, false, "", InterstitialEvent::Loaded, 0},
        CallCase{"RewardedNoFill", 0.0, true, kRv, false, "", RewardedEvent::LoadFailed, sdk::error::kNoFill},
        CallCase{"InterstitialNoFill", 0.0, true, kIs, false, "", InterstitialEvent::LoadFailed, sdk::error::kNoFill},
        CallCase{"RewardedLoadBeforeInit", 1.0, false, kRv, false, "", RewardedEvent::LoadFailed,
                 sdk::error::kNotInitialised},
        CallCase{"InterstitialLoadBeforeInit", 1.0, false, kIs, false, "", InterstitialEvent::LoadFailed,
                 sdk::error::kNotInitialised},
        CallCase{"LoadBadPlacement", 1.0, true, kRv, false, "Rewarded-Id", RewardedEvent::LoadFailed,
                 sdk::error::kInvalidPlacement},
        CallCase{"RewardedShowNotReady", 1.0, true, kRv, true, "", RewardedEvent::VideoFailedToPlay,
                 sdk::error::kShowNotReady},
        CallCase{"InterstitialShowNotReady", 1.0, true, kIs, true, "", InterstitialEvent::FailedToShow,
                 sdk::error::kShowNotReady},
        CallCase{"ShowBeforeInit", 1.0, false, kIs, true, "", InterstitialEvent::FailedToShow,
                 sdk::error::kNotInitialised}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps add up to 0.45 s, just short of the 0.5 s latency, and the last 0.05 s lands right on
// it. An answer is therefore due when the clock reaches its time, not only once it has passed it.
TEST_F(AdsTest, LoadIsReadyOnlyOnceItsLatencyHasPassed) {
  Make(Config(1.0, 0.5));
  Init();
  ads->RewardedVideo().Load(kRewardedId, {});
  ads->Pump(0.25);
  ads->Pump(0.2);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(ads->RewardedVideo().IsReady(kRewardedId));
  EXPECT_FALSE(ads->Interstitial().IsReady(kRewardedId)) << "formats share no inventory";
  ads->Pump(0.05);
  EXPECT_EQ(Kinds(), std::vector<AdEventKind>{RewardedEvent::Loaded});
  EXPECT_TRUE(ads->RewardedVideo().IsReady(kRewardedId));
  EXPECT_FALSE(ads->Interstitial().IsReady(kRewardedId));
}

// Both loads would fall due at the same 0.5 s, so a second request would show up here as a second
// Loaded event.
TEST_F(AdsTest, ASecondLoadWhileLoadingIsNotASecondRequest) {
  Make(Config(1.0, 0.5));
  Init();
  ads->RewardedVideo().Load(kRewardedId, {});
  ads->RewardedVideo().Load(kRewardedId, {});
  ads->Pump(0.5);
  EXPECT_EQ(Kinds(), std::vector<AdEventKind>{RewardedEvent::Loaded});
}

// ---- retrying a failure from its own handler ----

struct RetryCase {
  friend void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  double latency;
  bool init;
};

class RetryTest : public AdsTest, public ::testing::WithParamInterface<RetryCase> {};

// The fill rate is 0, so each load fails and the handler asks again at once, for 20000 pumps.
// Depth shows whether Load ever calls the handler directly, and the pending count shows whether
// retries pile up. With zero latency there is one failure per pump, so record lists without a cap
// would grow to thousands of entries.
TEST_P(RetryTest, NeitherRecursesNorGrowsTheQueue) {
  const RetryCase& c = GetParam();
  Make(Config(0.0, c.latency));
  if (c.init) Init();
  int depth = 0;
  int maxDepth = 0;
  std::size_t failures = 0;
  std::size_t pumped = 0;
  ads->Subscribe(RewardedEvent::LoadFailed, [&](sdk::AdMediation& sender, const AdEventArgs& args) {
    ++depth;
    // A Load that answered synchronously would enter this handler again before the decrement
    // below, and the maximum would reach 2.
    maxDepth = std::max(maxDepth, depth);
    ++failures;
    // Retries at once, as the game does. The guard only turns a broken SDK's endless loop inside
    // one pump into a failure below instead of a hang.
    if (failures <= pumped + 1) sender.RewardedVideo().Load(args.placementId, {});
    --depth;
  });
  ads->RewardedVideo().Load(kRewardedId, {});
  std::size_t maxPending = 0;
  const int pumps = 20000;
  // Both counters advance together; pumped exists so the handler can see how many pumps have
  // finished.
  for (int i = 0; i < pumps; ++i, ++pumped) {
    const std::size_t before = failures;
    ads->Pump(1.0 / 60.0);
    maxPending = std::max(maxPending, ads->PendingCount());
    ASSERT_LE(failures - before, 1u) << "a retry was answered within the pump that raised it";
  }
  EXPECT_EQ(maxDepth, 1);
  EXPECT_LE(maxPending, 1u);
  // Without at least one failure the limits above would hold for an SDK that did nothing.
  EXPECT_GT(failures, 0u);
  EXPECT_LE(ads->Events().size(), LocalAdMediation::kMaxRecords);
  EXPECT_LE(ads->Calls().size(), LocalAdMediation::kMaxRecords);
}

INSTANTIATE_TEST_SUITE_P(Retries, RetryTest,
                         ::testing::Values(RetryCase{"ZeroLatency", 0.0, true}, RetryCase{"WithLatency", 0.1, true},
                                           RetryCase{"NeverInitialised", 0.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Latency is 0, so the Show made in the handler is due at once, at the same clock time. It still
// has to wait: the first pump delivers Loaded alone, and VideoStarted comes with the second,
// although neither pump moves the clock.
TEST_F(AdsTest, EventsRaisedWhilePumpingWaitForTheNextPump) {
  Make(Config(1.0, 0.0));
  Init();
  ads->Subscribe(RewardedEvent::Loaded, [](sdk::AdMediation& sender, const AdEventArgs& args) {
    sender.RewardedVideo().Show(args.placementId);
  });
  ads->RewardedVideo().Load(kRewardedId, {});
  ads->Pump(0.0);
  EXPECT_EQ(Kinds(), std::vector<AdEventKind>{RewardedEvent::Loaded});
  ads->Pump(0.0);
  EXPECT_EQ(Kinds(), (std::vector<AdEventKind>{RewardedEvent::Loaded, RewardedEvent::VideoStarted}));
}

// ---- a shown ad ----

struct ShowCase {
  friend void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  AdFormat format;
  // Chance that playback fails; the table uses only 0 and 1, so the outcome is certain.
  double playFailRate;
  std::vector<AdEventKind> atStart;
  std::vector<AdEventKind> atEnd;
  int endCode;  // error code of the first end event
};

class ShowTest : public AdsTest, public ::testing::WithParamInterface<ShowCase> {};

// Show is called at 0.5 s on the clock. A zero-length pump starts the ad, 2.9 s pass in silence,
// and the last 0.1 s completes the 3 s of play and brings all the end events in a single pump.
TEST_P(ShowTest, PlaysForItsTimeThenReportsInOrder) {
  const ShowCase& c = GetParam();
  auto cfg = Config(1.0, 0.5, 3.0);
  cfg.playFailRate = c.playFailRate;
  Make(cfg);
  Init();
  LoadReady(c.format);
  Call([&] { Unit(c.format).Show(IdFor(c.format)); });
  EXPECT_TRUE(seen.empty());
  // Readiness goes away inside the Show call itself, before any pump, so a second Show cannot use
  // the same ad.
  EXPECT_FALSE(Unit(c.format).IsReady(IdFor(c.format))) << "a shown ad is used up";
  ads->Pump(0.0);
  EXPECT_EQ(Kinds(), c.atStart);
  EXPECT_TRUE(ads->IsShowing());
  seen.clear();
  ads->Pump(2.9);
  EXPECT_TRUE(seen.empty()) << "ended before its play time";
  ads->Pump(0.1);
  EXPECT_EQ(Kinds(), c.atEnd);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().args.errorCode, c.endCode);
  for (const auto& s : seen) EXPECT_EQ(s.args.placementId, IdFor(c.format));
  EXPECT_FALSE(ads->IsShowing());
}

// A playback failure still starts normally and still ends with Closed, but VideoFailedToPlay takes
// the place of VideoEnded and no Reward is given. Code that waits for Closed therefore resumes in
// both outcomes.
INSTANTIATE_TEST_SUITE_P(
    Shows, ShowTest,
    ::testing::Values(
        ShowCase{"Rewarded", kRv, 0.0, {RewardedEvent::VideoStarted},
                 {RewardedEvent::VideoEnded, RewardedEvent::Reward, RewardedEvent::Closed}, 0},
        ShowCase{"Interstitial", kIs, 0.0, {InterstitialEvent::Shown, InterstitialEvent::VideoStarted},
                 {InterstitialEvent::VideoEnded, InterstitialEvent::Closed}, 0},
        ShowCase{"RewardedPlaybackFails", kRv, 1.0, {RewardedEvent::VideoStarted},
                 {RewardedEvent::VideoFailedToPlay, RewardedEvent::Closed}, sdk::error::kPlaybackFailed},
        ShowCase{"InterstitialPlaybackFails", kIs, 1.0, {InterstitialEvent::Shown, InterstitialEvent::VideoStarted},
                 {InterstitialEvent::VideoFailedToPlay, InterstitialEvent::Closed}, sdk::error::kPlaybackFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, RewardCarriesItsRewardInTheCallbackInformation) {
  Make(Config(1.0, 0.5, 1.0));
  Init();
  LoadReady(kRv);
  ads->RewardedVideo().Show(kRewardedId);
  ads->Pump(1.0);
  // Adds no time; it collects end events that were queued only while the pump before it was
  // delivering the start.
  ads->Pump(0.0);
  const auto it = std::find_if(seen.begin(), seen.end(),
                               [](const Seen& s) { return s.kind == AdEventKind{RewardedEvent::Reward}; });
  ASSERT_NE(it, seen.end());
  const auto info = nlohmann::json::parse(it->args.callbackInfo, nullptr, false);
  ASSERT_TRUE(info.is_object());
  EXPECT_TRUE(info["reward"].is_string());
  EXPECT_GT(info["amount"].get<int>(), 0);
  // The callback information may end up in logs or reports, so the id has to stay in its own
  // field.
  EXPECT_EQ(it->args.callbackInfo.find(kRewardedId), std::string::npos) << "placement id leaks into the info";
}

// Both formats are loaded first, then three calls are made with no pump between them. The 0.5 s
// pump starts the rewarded ad, refuses the interstitial and completes the reload, while the 3 s ad
// is still on screen.
TEST_F(AdsTest, OneAdOnScreenAtATimeButTheNextOneCanLoadMeanwhile) {
  Make(Config(1.0, 0.5, 3.0));
  Init();
  LoadReady(kRv);
  LoadReady(kIs);
  ads->RewardedVideo().Show(kRewardedId);
  ads->Interstitial().Show(kInterstitialId);
  ads->RewardedVideo().Load(kRewardedId, {});
  ads->Pump(0.5);
  EXPECT_EQ(ads->EventCount(InterstitialEvent::FailedToShow), 1u);
  // Index 0 is the rewarded VideoStarted and index 1 the refusal, since answers come in the order
  // of the calls.
  EXPECT_EQ(seen.at(1).args.errorCode, sdk::error::kShowWhileShowing);
  EXPECT_TRUE(ads->RewardedVideo().IsReady(kRewardedId)) << "the reload during the show was lost";
  EXPECT_TRUE(ads->Interstitial().IsReady(kInterstitialId)) << "a refused show used the ad up";
}

TEST_F(AdsTest, ClickIsReportedOnlyWhileAnAdIsShowing) {
  Make(Config(1.0, 0.5, 3.0));
  Init();
  // With nothing on screen the click is turned down through the return value, and no event is
  // queued for it.
  EXPECT_FALSE(ads->SimulateClick());
  LoadReady(kIs);
  ads->Interstitial().Show(kInterstitialId);
  ads->Pump(0.0);
  // Drops Shown and VideoStarted, so the checks below see the click alone.
  seen.clear();
  Call([&] { EXPECT_TRUE(ads->SimulateClick()); });
  EXPECT_TRUE(seen.empty());
  ads->Pump(0.0);
  ASSERT_EQ(Kinds(), std::vector<AdEventKind>{InterstitialEvent::Clicked});
  EXPECT_EQ(seen[0].args.placementId, kInterstitialId);
}

// Three times the cap in refused shows is thrown at a queue that already holds one load. The
// failures may be dropped once the queue is full, but the load may not, or the game would wait for
// an answer that never comes.
TEST_F(AdsTest, AFloodOfBadShowsIsBoundedAndLosesNoLoad) {
  Make(Config(1.0, 0.5));
  Init();
  ads->RewardedVideo().Load(kRewardedId, {});
  for (std::size_t i = 0; i < 3 * LocalAdMediation::kMaxPending; ++i) ads->Interstitial().Show(kInterstitialId);
  // The one extra place is for the load queued before the flood.
  EXPECT_LE(ads->PendingCount(), LocalAdMediation::kMaxPending + 1);
  // Many shows go over the limit, yet the warning is logged once, so the flood does not move on
  // into the log.
  EXPECT_EQ(engine::Debug::Sink().Count("too many pending"), 1u);
  ads->Pump(0.5);
  EXPECT_TRUE(ads->RewardedVideo().IsReady(kRewardedId));
  EXPECT_EQ(ads->EventCount(RewardedEvent::Loaded), 1u);
}

// ---- handlers that misbehave ----

TEST_F(AdsTest, HandlersMayUnsubscribeThemselvesAndOthersMidDelivery) {
  Make(Config(1.0, 0.0));
  Init();
  // Declared ahead of the handlers and captured by reference, because each id is known only when
  // Subscribe returns.
  sdk::SubscriptionId first = 0, second = 0;
  int firstCalls = 0, secondCalls = 0;
  first = ads->Subscribe(RewardedEvent::Loaded, [&](sdk::AdMediation& s, const AdEventArgs&) {
    ++firstCalls;
    // The handler removes itself and then goes on using its captures, so the SDK must keep the
    // closure alive until the call returns. The second handler is removed before its turn in the
    // same delivery and must not run, which is why its count stays 0.
    s.Unsubscribe(first);
    s.Unsubscribe(second);
  });
  second = ads->Subscribe(RewardedEvent::Loaded, [&](sdk::AdMediation&, const AdEventArgs&) { ++secondCalls; });
  ads->RewardedVideo().Load(kRewardedId, {});
  ads->Pump(0.0);
  ads->RewardedVideo().Load(kRewardedId, {});  // ready already: answered again
  ads->Pump(0.0);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 0);
  // Counts deliveries by the SDK, so both loads were answered although no handler added by this
  // test was left for the second.
  EXPECT_EQ(ads->EventCount(RewardedEvent::Loaded), 2u);
}

// An exception from one handler must not leave Pump or starve the handlers after it; its text goes
// to the log instead.
TEST_F(AdsTest, AThrowingHandlerIsLoggedAndTheRestStillRun) {
  Make(Config(1.0, 0.0));
  Init();
  ads->Subscribe(RewardedEvent::Loaded,
                 [](sdk::AdMediation&, const AdEventArgs&) { throw std::runtime_error("boom"); });
  int after = 0;
  ads->Subscribe(RewardedEvent::Loaded, [&](sdk::AdMediation&, const AdEventArgs&) { ++after; });
  ads->RewardedVideo().Load(kRewardedId, {});
  ads->Pump(0.0);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(engine::Debug::Sink().Contains("boom"));
  // A second round on the other format shows that the pump left its delivering state properly when
  // the handler threw.
  ads->Interstitial().Load(kInterstitialId, {});
  ads->Pump(0.0);
  EXPECT_EQ(ads->EventCount(InterstitialEvent::Loaded), 1u) << "the pump stayed stuck after the throw";
}

// The nested pump has something to deliver, a zero-latency interstitial load, and 10 s to add.
// Neither may take effect: the load stays queued even after the outer pump returns, and the clock
// stays at 0.
TEST_F(AdsTest, PumpFromInsideAHandlerDeliversNothingExtra) {
  Make(Config(1.0, 0.0));
  Init();
  ads->Subscribe(RewardedEvent::Loaded, [](sdk::AdMediation& s, const AdEventArgs&) {
    s.Interstitial().Load(kInterstitialId, {});
    s.Pump(10.0);
  });
  ads->RewardedVideo().Load(kRewardedId, {});
  ads->Pump(0.0);
  EXPECT_EQ(ads->EventCount(InterstitialEvent::Loaded), 0u);
  EXPECT_DOUBLE_EQ(ads->Now(), 0.0);
}

TEST_F(AdsTest, BadTimeStepsDoNotMoveTheClock) {
  Make(Config(1.0, 0.5));
  Init();
  ads->RewardedVideo().Load(kRewardedId, {});
  // NaN needs its own care in Pump because every ordered comparison with it is false; a bare test
  // for dt < 0 would let it through and spoil the clock for good.
  for (double dt : {-5.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()})
    ads->Pump(dt);
  EXPECT_DOUBLE_EQ(ads->Now(), 0.0);
  EXPECT_TRUE(seen.empty());
  // Positive infinity counts as a large but finite step: the clock stays finite and still passes
  // the 0.5 s the load was waiting for.
  ads->Pump(std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isfinite(ads->Now()));
  EXPECT_EQ(Kinds(), std::vector<AdEventKind>{RewardedEvent::Loaded});
}

// Values are corrected on the way in and Config() returns what is really used: 7.0 becomes 1.0 and
// -3.0 becomes 0.0. For NaN only a finite result is required, not a particular one.
TEST_F(AdsTest, OutOfRangeConfigIsClampedNotTrusted) {
  sdk::SimulationConfig c;
  c.fillRate = 7.0;
  c.adLatencySeconds = -3.0;
  c.adPlaySeconds = std::numeric_limits<double>::quiet_NaN();
  Make(c);
  EXPECT_DOUBLE_EQ(ads->Config().fillRate, 1.0);
  EXPECT_DOUBLE_EQ(ads->Config().adLatencySeconds, 0.0);
  EXPECT_TRUE(std::isfinite(ads->Config().adPlaySeconds));
}

// ---- fill rate and seed ----

std::vector<bool> FillPattern(std::uint64_t seed, double fill, int loads) {
  // Returns one entry per load, true for a fill. Zero latency and zero play time let a whole load
  // and show cycle finish without moving the clock.
  auto c = Config(fill, 0.0, 0.0);
  c.seed = seed;
  LocalAdMediation ads(c);
  ads.Init(kAppId, kAppKey);
  std::vector<bool> filled;
  ads.Subscribe(RewardedEvent::Loaded, [&](sdk::AdMediation& s, const AdEventArgs& a) {
    filled.push_back(true);
    s.RewardedVideo().Show(a.placementId);  // use it up so the next load is a new request
  });
  ads.Subscribe(RewardedEvent::LoadFailed, [&](sdk::AdMediation&, const AdEventArgs&) { filled.push_back(false); });
  for (int i = 0; i < loads; ++i) {
    ads.RewardedVideo().Load(kRewardedId, {});
    ads.Pump(0.0);
    ads.Pump(0.0);  // the show starts and, with no play time, ends
    ads.Pump(0.0);
  }
  return filled;
}

// A rate of 0.5 over 1000 loads gives 500 fills on average with a standard deviation of about 16,
// so the limits of 400 and 600 are more than six deviations away. The seeds are fixed, so the
// result does not vary between runs.
TEST(LocalAdMediationFill, SameSeedSameOutcomesAndTheRateHolds) {
  const auto a = FillPattern(42, 0.5, 1000);
  const auto b = FillPattern(42, 0.5, 1000);
  const auto other = FillPattern(43, 0.5, 1000);
  // One entry per load, which shows that none went unanswered and none was answered twice.
  ASSERT_EQ(a.size(), 1000u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, other);
  const auto fills = std::count(a.begin(), a.end(), true);
  EXPECT_GT(fills, 400);
  EXPECT_LT(fills, 600);
}

// ---- location, consent and the authorisation page ----

struct LocationCase {
  friend void PrintTo(const LocationCase& c, std::ostream* os) { *os << sdk::ToString(c.region); }
  sdk::UserLocation region;
  // An unknown region counts as outside the EU.
  bool euUser;
};

class LocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(LocationTest, AnswerComesThroughThePumpWithTheSimulatedRegion) {
  // Writes through pointers because the SDK takes ownership of the listener; after the move the
  // test has no listener left to read from.
  struct Listener : sdk::LocationListener {
    std::vector<sdk::UserLocation>* out;
    sdk::AdMediation** sender;
    void OnLocation(sdk::AdMediation& s, sdk::UserLocation l) override {
      out->push_back(l);
      *sender = &s;
    }
  };
  sdk::SimulationConfig c;
  c.region = GetParam().region;
  LocalAdMediation ads(c);
  std::vector<sdk::UserLocation> answers;
  sdk::AdMediation* sender = nullptr;
  auto l = std::make_unique<Listener>();
  l->out = &answers;
  l->sender = &sender;
  ads.RequestUserLocation(std::move(l));
  EXPECT_TRUE(answers.empty());
  ads.Pump(0.0);
  EXPECT_EQ(answers, std::vector<sdk::UserLocation>{GetParam().region});
  EXPECT_EQ(sender, &ads);
  EXPECT_EQ(ads.IsEUUser(), GetParam().euUser);
  // More time must not bring another answer: a request is answered once.
  ads.Pump(1.0);
  EXPECT_EQ(answers.size(), 1u) << "answered twice";
}

INSTANTIATE_TEST_SUITE_P(Regions, LocationTest,
                         ::testing::Values(LocationCase{sdk::UserLocation::EU, true},
                                           LocationCase{sdk::UserLocation::NonEU, false},
                                           LocationCase{sdk::UserLocation::Unknown, false}));

// No Init is called, so the consent calls have to work without it. Both dismissals fall due at 2
// s: 1.9 s passes with the level still Unknown, and the last 0.1 s delivers the dialog's
// dismissal, then the page's, and sets the level to Known.
TEST(LocalAdMediationConsent, DialogDismissesAfterItsDelayAndThePageSettlesTheLevel) {
  struct Dismiss : sdk::DismissListener {
    int* count;
    void OnDismiss(sdk::AdMediation&) override { ++*count; }
  };
  sdk::SimulationConfig c;
  c.gdprLevel = sdk::GdprLevel::Unknown;
  c.consentDismissSeconds = 2.0;
  LocalAdMediation ads(c);
  int dismissed = 0;
  auto d = std::make_unique<Dismiss>();
  d->count = &dismissed;
  ads.ShowConsentDialog(std::move(d));
  ads.ShowAuthorisationPage();
  ads.RequestUserLocation(nullptr);  // no listener: nothing to call, nothing to crash
  EXPECT_EQ(ads.CallCount(sdk::AdCall::ShowConsentDialog), 1u);
  EXPECT_EQ(ads.CallCount(sdk::AdCall::ShowAuthorisationPage), 1u);
  ads.Pump(1.9);
  EXPECT_EQ(dismissed, 0);
  EXPECT_EQ(ads.GetGdprLevel(), sdk::GdprLevel::Unknown);
  ads.Pump(0.1);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(ads.GetGdprLevel(), sdk::GdprLevel::Known);
  std::vector<sdk::DeliveredEvent::Type> types;
  for (const auto& e : ads.Events()) types.push_back(e.type);
  // The list must match exactly, so it also shows that the location request without a listener
  // leaves no delivered event.
  EXPECT_EQ(types, (std::vector<sdk::DeliveredEvent::Type>{sdk::DeliveredEvent::Type::ConsentDialogDismissed,
                                                          sdk::DeliveredEvent::Type::AuthorisationPageDismissed}));
  EXPECT_LT(LogIndexOf("consent dialog shown"), LogIndexOf("consent dialog dismissed"));
  EXPECT_LT(LogIndexOf("authorisation page shown"), LogIndexOf("authorisation page dismissed"));
}

// ---- initialisation and secrets ----

struct BadInitCase {
  friend void PrintTo(const BadInitCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string appId;
  std::string appKey;
};

class BadInitTest : public ::testing::TestWithParam<BadInitCase> {};

// The refusal must be logged, but neither value may appear in it, not even the valid one of the
// pair.
TEST_P(BadInitTest, IsRefusedWithoutShowingTheValue) {
  engine::Debug::Sink().Clear();
  LocalAdMediation ads;
  ads.Init(GetParam().appId, GetParam().appKey);
  EXPECT_FALSE(ads.IsInitialised());
  EXPECT_TRUE(engine::Debug::Sink().Contains("Init refused"));
  const std::string log = LogText();
  EXPECT_EQ(log.find(GetParam().appId), std::string::npos);
  EXPECT_EQ(log.find(GetParam().appKey), std::string::npos);
}

// Each row spoils one value and keeps the other valid, so the refusal can be put down to that
// value.
INSTANTIATE_TEST_SUITE_P(Values, BadInitTest,
                         ::testing::Values(BadInitCase{"UpperCaseId", "A0123456789ABC", kAppKey},
                                           BadInitCase{"ShortKey", kAppId, "0123456789abcdef0123456789abcdef"},
                                           BadInitCase{"IdStartsWithDigit", "00123456789abc", kAppKey}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- faults on request ----

// What arrived in one pump: event, placement and the faults it carries.
struct Delivery {
  int pump;
  AdEventKind kind;
  std::string placement;
  unsigned faults;
  // Needed to compare whole vectors of deliveries with a literal list.
  bool operator==(const Delivery&) const = default;
};

// Loads a rewarded video, shows it once it is ready (or after 60 pumps), and pumps on for 60
// pumps of 0.5 s, writing down every delivery by pump.
std::vector<Delivery> LoadAndShow(unsigned faults, double late = 10.0) {
  sdk::SimulationConfig c = Config(1.0, 0.5, 1.0);
  c.faults = faults;
  c.lateSeconds = late;
  LocalAdMediation ads(c);
  ads.Init(kAppId, kAppKey);
  std::vector<Delivery> out;
  int pump = 0;
  for (const auto& kind : kAllEvents)
    ads.Subscribe(kind, [&out, &pump, &ads, kind](sdk::AdMediation&, const AdEventArgs& a) {
      // Reads the fault marks from the newest event record, which relies on the SDK adding the
      // record before it calls the handlers.
      out.push_back({pump, kind, a.placementId, ads.Events().back().faults});
    });
  ads.RewardedVideo().Load(kRewardedId, {});
  bool shown = false;
  for (pump = 1; pump <= 120; ++pump) {
    ads.Pump(0.5);
    // The limit of 60 makes sure Show is called once even if no load ever succeeds, and leaves 60
    // pumps for its answer.
    if (!shown && (ads.RewardedVideo().IsReady(kRewardedId) || pump == 60)) {
      ads.RewardedVideo().Show(kRewardedId);
      shown = true;
    }
  }
  // Each kind has one handler here, so the SDK's own count must equal the number of entries
  // written down.
  EXPECT_EQ(ads.DeliveredCount(), out.size());
  return out;
}

TEST(LocalAdMediationFaults, EachFaultChangesWhatArrivesAndMarksIt) {
  using R = RewardedEvent;
  const std::string rv = kRewardedId, stray = LocalAdMediation::kUnrequestedPlacement;
  // Late timings at 0.5 s a pump: the load is due at 0.5 + 10 = 10.5 s, pump 21. The show made
  // there starts 10 s later at 20.5 s, pump 41, and ends after 1 s of play plus 10 s of delay at
  // 21.5 s, pump 43.
  const unsigned late = sdk::kFaultLate, twice = sdk::kFaultTwice, unreq = sdk::kFaultUnrequested;
  // Without faults: loaded after 0.5 s (pump 1), shown at once, started on the next pump, ended
  // with its reward and close 1 s after the show.
  EXPECT_EQ(LoadAndShow(0), (std::vector<Delivery>{{1, R::Loaded, rv, 0},
                                                   {2, R::VideoStarted, rv, 0},
                                                   {3, R::VideoEnded, rv, 0},
                                                   {3, R::Reward, rv, 0},
                                                   {3, R::Closed, rv, 0}}));
  // Every answer 10 s (20 pumps) later; the show waits for the late load.
  EXPECT_EQ(LoadAndShow(late), (std::vector<Delivery>{{21, R::Loaded, rv, late},
                                                      {41, R::VideoStarted, rv, late},
                                                      {43, R::VideoEnded, rv, late},
                                                      {43, R::Reward, rv, late},
                                                      {43, R::Closed, rv, late}}));
  // Each event once more on the next pump: a second reward, but the ad was used up once.
  EXPECT_EQ(LoadAndShow(twice), (std::vector<Delivery>{{1, R::Loaded, rv, 0},
                                                       {2, R::Loaded, rv, twice},
                                                       {2, R::VideoStarted, rv, 0},
                                                       {3, R::VideoStarted, rv, twice},
                                                       {3, R::VideoEnded, rv, 0},
                                                       {3, R::Reward, rv, 0},
                                                       {3, R::Closed, rv, 0},
                                                       {4, R::VideoEnded, rv, twice},
                                                       {4, R::Reward, rv, twice},
                                                       {4, R::Closed, rv, twice}}));
  // Each event once more for a placement nobody loaded.
  const std::vector<Delivery> u = LoadAndShow(unreq);
  // Five regular events and a copy of each. Copies trail by one pump, so index 1 is the copy of
  // Loaded and index 8 the copy of Reward.
  ASSERT_EQ(u.size(), 10u);
  EXPECT_EQ(u[1], (Delivery{2, R::Loaded, stray, unreq}));
  EXPECT_EQ(u[8], (Delivery{4, R::Reward, stray, unreq}));
  // Late and twice together: the copy of a late event is late and a copy.
  const std::vector<Delivery> lt = LoadAndShow(late | twice);
  ASSERT_EQ(lt.size(), 10u);
  // The late load arrives on pump 21 and its copy one pump after it, carrying both marks.
  EXPECT_EQ(lt[1], (Delivery{22, R::Loaded, rv, late | twice}));
}

// The fill rate is 1, so the failures come from the fault alone. Zero latency means each retry is
// answered on the next pump, and 50 pumps give exactly 50 server errors with one retry left
// waiting.
TEST(LocalAdMediationFaults, FailLoadsFailsEveryLoadWithAServerError) {
  sdk::SimulationConfig c = Config(1.0, 0.0, 1.0);
  c.faults = sdk::kFaultFailLoads;
  LocalAdMediation ads(c);
  ads.Init(kAppId, kAppKey);
  std::vector<int> codes;
  // A game that retries at once, as the ad manager does: one failure per pump, never a fill.
  ads.Subscribe(RewardedEvent::LoadFailed, [&](sdk::AdMediation& sender, const AdEventArgs& a) {
    codes.push_back(a.errorCode);
    sender.RewardedVideo().Load(a.placementId, {});
  });
  ads.RewardedVideo().Load(kRewardedId, {});
  for (int i = 0; i < 50; ++i) ads.Pump(1.0 / 60.0);
  EXPECT_EQ(codes, std::vector<int>(50, sdk::error::kServerError));
  EXPECT_FALSE(ads.RewardedVideo().IsReady(kRewardedId));
  EXPECT_EQ(ads.EventCount(RewardedEvent::Loaded), 0u);
  EXPECT_EQ(ads.Events().back().faults, sdk::kFaultFailLoads);
  EXPECT_LE(ads.PendingCount(), 1u);
  EXPECT_NE(sdk::Describe(ads.Events().back()).find("fault=fail_loads"), std::string::npos);
}

TEST_F(AdsTest, DebugLogTellsWhatHappensButNeverTheIds) {
  Make(Config(1.0, 0.5, 1.0));
  // Switched on before Init so that the app id and key pass through the code while debug logging
  // is active.
  ads->SetLogDebug(true);
  Init();
  LoadReady(kRv);
  ads->RewardedVideo().Show(kRewardedId);
  ads->Interstitial().Load(kInterstitialId, {});
  ads->Pump(1.0);
  ads->Pump(0.0);
  // These two checks come first because a search for ids in an empty log would pass without
  // proving anything.
  EXPECT_TRUE(engine::Debug::Sink().Contains("rewarded_video.reward"));
  EXPECT_TRUE(engine::Debug::Sink().Contains("interstitial.loaded"));
  const std::string log = LogText();
  for (const auto& secret : {kAppId, kAppKey, kRewardedId, kInterstitialId})
    EXPECT_EQ(log.find(secret), std::string::npos) << "a credential reached the log";
  for (const auto& c : ads->Calls()) EXPECT_EQ(sdk::Describe(c).find(kRewardedId), std::string::npos);
}

}  // namespace
