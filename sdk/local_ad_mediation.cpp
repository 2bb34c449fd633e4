/*
 * Simulates an ad SDK on its own clock, which moves only when Pump is given a time step. Calls
 * that need an answer are recorded and then queue closures keyed by due time, and Pump runs the
 * due ones. Ad events pass through Dispatch, which records the delivery, queues the copies that
 * faults ask for and then runs the matching handlers. Load takes a placement from Idle through
 * Loading to Ready, or back to Idle on failure, and Show spends the ad. One showing_ slot covers
 * both formats, and Load and Show answer with an error until Init has succeeded.
 */
#include "sdk/local_ad_mediation.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/json_text.h"
#include "sdk/settings.h"

namespace sdk {
namespace {

// The outcomes both ad families share. Reward, Shown and FailedToShow exist in one family only, so
// they are named directly where they are needed.
enum class Generic { Loaded, LoadFailed, VideoStarted, VideoEnded, VideoFailedToPlay, Clicked, Closed };

// Picks the family's own enum, because the variant keeps the two apart: RewardedEvent::Loaded and
// InterstitialEvent::Loaded compare unequal, so a handler of one is not called for the other.
AdEventKind KindOf(AdFormat format, Generic g) {
  if (format == AdFormat::RewardedVideo) {
    switch (g) {
      case Generic::Loaded: return RewardedEvent::Loaded;
      case Generic::LoadFailed: return RewardedEvent::LoadFailed;
      case Generic::VideoStarted: return RewardedEvent::VideoStarted;
      case Generic::VideoEnded: return RewardedEvent::VideoEnded;
      case Generic::VideoFailedToPlay: return RewardedEvent::VideoFailedToPlay;
      case Generic::Clicked: return RewardedEvent::Clicked;
      case Generic::Closed: return RewardedEvent::Closed;
    }
  }
  switch (g) {
    case Generic::Loaded: return InterstitialEvent::Loaded;
    case Generic::LoadFailed: return InterstitialEvent::LoadFailed;
    case Generic::VideoStarted: return InterstitialEvent::VideoStarted;
    case Generic::VideoEnded: return InterstitialEvent::VideoEnded;
    case Generic::VideoFailedToPlay: return InterstitialEvent::VideoFailedToPlay;
    case Generic::Clicked: return InterstitialEvent::Clicked;
    case Generic::Closed: return InterstitialEvent::Closed;
  }
  return InterstitialEvent::Closed;
}

// A failed Show reports on the family's own "could not show" event.
AdEventKind ShowFailureOf(AdFormat format) {
  // Rewarded videos use this same event when playback breaks off, so a handler tells the cases
  // apart by error code: 1020 for no ad ready, 1030 for a failed playback.
  if (format == AdFormat::RewardedVideo) return RewardedEvent::VideoFailedToPlay;
  return InterstitialEvent::FailedToShow;
}

// NaN is tested first because it compares false with everything and would slip through both range
// checks. A negative value becomes 0, not the fallback: -3 gives 0, while infinity gives
// kMaxSimulatedSeconds.
double SaneSeconds(double s, double fallback) {
  if (std::isnan(s)) return fallback;
  if (s < 0.0) return 0.0;
  return s > kMaxSimulatedSeconds ? kMaxSimulatedSeconds : s;
}

double SaneRate(double r, double fallback) {
  if (std::isnan(r)) return fallback;
  return r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r);
}

// The runner may fill the config by hand, so nothing in it is trusted to be in range.
SimulationConfig Sanitised(SimulationConfig c) {
  // A default-built config supplies the fallbacks, which are used for NaN fields only.
  const SimulationConfig d;
  c.adLatencySeconds = SaneSeconds(c.adLatencySeconds, d.adLatencySeconds);
  c.adPlaySeconds = SaneSeconds(c.adPlaySeconds, d.adPlaySeconds);
  c.consentDismissSeconds = SaneSeconds(c.consentDismissSeconds, d.consentDismissSeconds);
  c.lateSeconds = SaneSeconds(c.lateSeconds, d.lateSeconds);
  // Bits that are not a known ad fault are dropped here, so later tests and the fault list see
  // known ones only.
  c.faults &= kAllAdFaults;
  c.fillRate = SaneRate(c.fillRate, d.fillRate);
  c.playFailRate = SaneRate(c.playFailRate, d.playFailRate);
  return c;
}

AdCallRecord CallOf(AdCall call, std::optional<AdFormat> format = std::nullopt, const std::string& placementId = {}) {
  AdCallRecord r;
  r.call = call;
  r.format = format;
  r.placementId = placementId;
  return r;
}

DeliveredEvent EventOf(DeliveredEvent::Type type) {
  DeliveredEvent e;
  e.type = type;
  return e;
}

// A throwing handler must not leave the pump stuck or skip the handlers after it.
template <typename Name, typename Fn>
void Guarded(Name&& what, Fn&& fn) {
  // The label is a callable, invoked only after a throw, so a delivery that succeeds builds no
  // text.
  try {
    fn();
  } catch (const std::exception& e) {
    engine::Debug::LogError("ads: " + std::string(what()) + " threw: " + e.what());
  } catch (...) {
    engine::Debug::LogError("ads: " + std::string(what()) + " threw");
  }
}

}  // namespace

const char* ToString(AdCall call) {
  switch (call) {
    case AdCall::RequestUserLocation: return "RequestUserLocation";
    case AdCall::ShowConsentDialog: return "ShowConsentDialog";
    case AdCall::ShowAuthorisationPage: return "ShowAuthorisationPage";
    case AdCall::Init: return "Init";
    case AdCall::SetLogDebug: return "SetLogDebug";
    case AdCall::IsReady: return "IsReady";
    case AdCall::Load: return "Load";
    case AdCall::Show: return "Show";
  }
  return "unknown";
}

// The format prefix appears only on calls that carry one: "rewarded_video.Load" against plain
// "Init", or "SetLogDebug(on)".
std::string Describe(const AdCallRecord& call) {
  std::string s = call.format ? std::string(ToString(*call.format)) + "." : std::string();
  s += ToString(call.call);
  if (call.call == AdCall::SetLogDebug) s += call.flag ? "(on)" : "(off)";
  return s;
}

// An unfilled rewarded load reads "rewarded_video.load_failed code=509 (no fill)"; the code part
// is left out when there is no error.
std::string Describe(const DeliveredEvent& event) {
  switch (event.type) {
    case DeliveredEvent::Type::LocationAnswer: return std::string("location_answer ") + ToString(event.location);
    case DeliveredEvent::Type::ConsentDialogDismissed: return "consent_dialog_dismissed";
    case DeliveredEvent::Type::AuthorisationPageDismissed: return "authorisation_page_dismissed";
    case DeliveredEvent::Type::Ad: break;
  }
  std::string s = std::string(ToString(event.args.format)) + "." + (event.adEvent ? ToString(*event.adEvent) : "?");
  if (event.args.errorCode != error::kNone)
    s += " code=" + std::to_string(event.args.errorCode) + " (" + event.args.errorMessage + ")";
  if (event.faults) s += " fault=" + AdFaultList(event.faults);
  return s;
}

// gdprLevel_ and rng_ are built from the sanitised config_, so config_ has to stay declared before
// them in the class. The same seed and the same order of calls repeat the same draws.
LocalAdMediation::LocalAdMediation(SimulationConfig config)
    : config_(Sanitised(config)), gdprLevel_(config_.gdprLevel), rng_(config_.seed) {}

LocalAdMediation::~LocalAdMediation() = default;

void LocalAdMediation::Record(AdCallRecord call) {
  call.time = now_;
  if (calls_.size() >= kMaxRecords) calls_.pop_front();
  calls_.push_back(std::move(call));
}

// delivered_ counts on when the oldest record is pushed out, and ClearRecords leaves it alone.
void LocalAdMediation::RecordEvent(DeliveredEvent event) {
  event.time = now_;
  ++delivered_;
  if (events_.size() >= kMaxRecords) events_.pop_front();
  events_.push_back(std::move(event));
}

void LocalAdMediation::DebugLog(const std::string& text) const {
  if (debugLog_) engine::Debug::Log("ads: " + text);
}

bool LocalAdMediation::Draw(double rate) {
  // [0, 1): a rate of 1 always hits, 0 never.
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < rate;
}

// The sequence number makes each key unique, so two entries due at the same moment both stay
// queued. With now_ at 2.0, a delay of 0.5 is due at 2.5, and a delay of 0 is due at the next pump
// even if that pump adds no time.
void LocalAdMediation::Schedule(double delay, std::function<void()> fire) {
  queue_.emplace(std::make_pair(now_ + delay, nextSeq_++), std::move(fire));
}

// The arguments are fixed here but the handlers are looked up on delivery, so a handler subscribed
// after the call still gets the answer.
void LocalAdMediation::ScheduleEvent(double delay, AdEventKind kind, const std::string& placementId, int code,
                                     std::string message) {
  AdEventArgs args;
  args.format = FormatOf(kind);
  args.placementId = placementId;
  args.callbackInfo = CallbackInfo(args.format);
  args.errorCode = code;
  args.errorMessage = std::move(message);
  const unsigned faults = Has(kFaultLate) ? kFaultLate : 0u;
  Schedule(delay + Late(),
           [this, kind, args = std::move(args), faults]() mutable { Dispatch(kind, std::move(args), faults); });
}

std::string LocalAdMediation::CallbackInfo(AdFormat format) const {
  // Placement names, not the account's placement ids: this text ends up in the game's log.
  static const std::string rewarded =
      engine::ToJsonText({{"placement", "DefaultRewardedVideo"}, {"reward", "Coins"}, {"amount", 1}});
  static const std::string interstitial = engine::ToJsonText({{"placement", "DefaultInterstitial"}});
  return format == AdFormat::RewardedVideo ? rewarded : interstitial;
}

// The formats have separate maps, so the same id can be Ready in one and Idle in the other. The
// reference stays valid when other placements are added, as std::map does not move its elements.
LocalAdMediation::LoadState& LocalAdMediation::StateOf(AdFormat format, const std::string& placementId) {
  auto& states = format == AdFormat::RewardedVideo ? rewardedState_ : interstitialState_;
  return states[placementId];  // LoadState{} is Idle
}

// Recording comes before the handlers run, so a handler that reads Events() already finds this
// delivery there.
void LocalAdMediation::Dispatch(const AdEventKind& kind, AdEventArgs args, unsigned faults) {
  DeliveredEvent record;
  record.type = DeliveredEvent::Type::Ad;
  record.adEvent = kind;
  record.args = args;
  record.faults = faults;
  if (debugLog_) DebugLog("delivering " + Describe(record));
  RecordEvent(std::move(record));

  // The copies a faulty SDK sends wait for the next pump, like anything raised while delivering;
  // a copy is never copied again.
  if (!(faults & (kFaultTwice | kFaultUnrequested))) {
    if (Has(kFaultTwice))
      Schedule(0.0, [this, kind, args, faults]() mutable { Dispatch(kind, std::move(args), faults | kFaultTwice); });
    if (Has(kFaultUnrequested)) {
      AdEventArgs stray = args;
      stray.placementId = kUnrequestedPlacement;
      Schedule(0.0, [this, kind, stray = std::move(stray), faults]() mutable {
        Dispatch(kind, std::move(stray), faults | kFaultUnrequested);
      });
    }
  }

  // Handlers may subscribe or unsubscribe (themselves included) while this runs: walk a snapshot
  // of ids and call a copy of each handler.
  std::vector<SubscriptionId> ids;
  for (const auto& [id, entry] : handlers_)
    if (entry.first == kind) ids.push_back(id);
  for (SubscriptionId id : ids) {
    // An id removed by an earlier handler of this same delivery is skipped. A handler added
    // meanwhile is not in the snapshot and first hears a later event.
    auto it = handlers_.find(id);
    if (it == handlers_.end()) continue;
    // The copy keeps the callable alive if the handler unsubscribes itself, which destroys the
    // stored one while it runs.
    AdEventHandler handler = it->second.second;
    Guarded([&] { return std::string("a handler of ") + ToString(args.format) + " " + ToString(kind); },
            [&] { handler(*this, args); });
  }
}

void LocalAdMediation::Pump(double dtSeconds) {
  if (pumping_) {
    if (!warnedReentrantPump_) engine::Debug::LogWarning("ads: Pump called from inside a handler; ignored");
    warnedReentrantPump_ = true;
    return;
  }
  // A negative or NaN step counts as 0, so the clock cannot run backwards and due times keep their
  // order.
  now_ += SaneSeconds(dtSeconds, 0.0);
  // Only what was queued before this pump is due now; anything the handlers raise waits.
  const std::uint64_t limit = nextSeq_;
  pumping_ = true;
  // Clears the flag on every way out, an exception included; left set, it would make each later
  // Pump return at once.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{pumping_};
  while (!queue_.empty()) {
    auto it = queue_.begin();
    // New entries are due no earlier than now_ and sort after older ones of the same time, so the
    // first one that is late or new ends this pump.
    if (it->first.first > now_ || it->first.second >= limit) break;
    // The entry leaves the queue before it runs, so one that throws is not run again and
    // PendingCount no longer includes it.
    std::function<void()> fire = std::move(it->second);
    queue_.erase(it);
    Guarded([] { return "a queued answer"; }, fire);
  }
}

void LocalAdMediation::RequestUserLocation(std::unique_ptr<LocationListener> listener) {
  Record(CallOf(AdCall::RequestUserLocation));
  engine::Debug::Log("ads: user location requested");
  if (!listener) {
    engine::Debug::LogWarning("ads: user location requested without a listener; nobody gets the answer");
    return;
  }
  if (!RoomForBadCallAnswer()) return;
  // std::function needs a copyable callable, which a lambda holding a unique_ptr is not, so
  // ownership moves to a shared_ptr.
  std::shared_ptr<LocationListener> keep(std::move(listener));
  Schedule(0.0, [this, keep] {
    const UserLocation location = config_.region;
    engine::Debug::Log(std::string("ads: user location answered: ") + ToString(location));
    DeliveredEvent e;
    e.type = DeliveredEvent::Type::LocationAnswer;
    e.location = location;
    RecordEvent(e);
    Guarded([] { return "the location listener"; }, [&] { keep->OnLocation(*this, location); });
  });
}

// A null listener is accepted: the dismissal is still queued and recorded, and nobody is told.
void LocalAdMediation::ShowConsentDialog(std::unique_ptr<DismissListener> listener) {
  Record(CallOf(AdCall::ShowConsentDialog));
  engine::Debug::Log("ads: consent dialog shown");
  std::shared_ptr<DismissListener> keep(std::move(listener));
  Schedule(config_.consentDismissSeconds, [this, keep] {
    engine::Debug::Log("ads: consent dialog dismissed");
    RecordEvent(EventOf(DeliveredEvent::Type::ConsentDialogDismissed));
    if (keep) Guarded([] { return "the dismiss listener"; }, [&] { keep->OnDismiss(*this); });
  });
}

void LocalAdMediation::ShowAuthorisationPage() {
  Record(CallOf(AdCall::ShowAuthorisationPage));
  engine::Debug::Log("ads: authorisation page shown");
  Schedule(config_.consentDismissSeconds, [this] {
    // The page is where the user makes the GDPR choice, so the level is known afterwards.
    gdprLevel_ = GdprLevel::Known;
    engine::Debug::Log("ads: authorisation page dismissed");
    RecordEvent(EventOf(DeliveredEvent::Type::AuthorisationPageDismissed));
  });
}

// The call is recorded even when it is refused or ignored. A refusal leaves initialised_ false, so
// a later Init with well-formed values can still succeed.
void LocalAdMediation::Init(const std::string& appId, const std::string& appKey) {
  AdCallRecord call = CallOf(AdCall::Init);
  call.appId = appId;
  call.appKey = appKey;
  Record(std::move(call));
  if (initialised_) {
    engine::Debug::LogWarning("ads: Init called again; ignored");
    return;
  }
  if (!IsValidAppId(appId) || !IsValidAppKey(appKey)) {
    // The log names which value is malformed, not the value itself. If both are, the application
    // id is named.
    const char* which = !IsValidAppId(appId) ? "application id" : "application key";
    engine::Debug::LogError(std::string("ads: Init refused: the ") + which + " is malformed");
    return;
  }
  initialised_ = true;
  engine::Debug::Log("ads: initialised");
}

void LocalAdMediation::SetLogDebug(bool on) {
  AdCallRecord call = CallOf(AdCall::SetLogDebug);
  call.flag = on;
  Record(std::move(call));
  debugLog_ = on;
  engine::Debug::Log(on ? "ads: debug logging on" : "ads: debug logging off");
}

SubscriptionId LocalAdMediation::Subscribe(AdEventKind kind, AdEventHandler handler) {
  if (!handler) return kNoSubscription;
  // Ids rise from 1 and key an ordered map, which is what makes handlers run in subscription order
  // and keeps 0 free for kNoSubscription.
  const SubscriptionId id = nextSubscription_++;
  handlers_.emplace(id, std::make_pair(kind, std::move(handler)));
  return id;
}

void LocalAdMediation::Unsubscribe(SubscriptionId id) { handlers_.erase(id); }

bool LocalAdMediation::IsReady(AdFormat format, const std::string& placementId) {
  Record(CallOf(AdCall::IsReady, format, placementId));
  const auto& states = format == AdFormat::RewardedVideo ? rewardedState_ : interstitialState_;
  // Uses find rather than StateOf so that asking about an unknown placement does not add an entry
  // for it.
  const auto it = states.find(placementId);
  return initialised_ && it != states.end() && it->second == LoadState::Ready;
}

// What happens depends on the placement's state: Idle starts a load, Loading adds nothing because
// the running load will answer, and Ready sends Loaded again without a new draw.
void LocalAdMediation::Load(AdFormat format, const std::string& placementId,
                            const std::map<std::string, std::string>& extras) {
  AdCallRecord call = CallOf(AdCall::Load, format, placementId);
  call.extras = extras;
  Record(std::move(call));
  if (debugLog_) DebugLog(std::string(ToString(format)) + " load requested");
  const AdEventKind failed = KindOf(format, Generic::LoadFailed);
  // Answers to a bad call carry no state; under a flood they are the ones dropped.
  const bool flooded = queue_.size() >= kMaxPending;
  // Errors are queued rather than raised here, so the caller's handler does not run inside its own
  // Load call.
  auto callError = [&](int code, const char* message) {
    if (RoomForBadCallAnswer()) ScheduleEvent(0.0, failed, placementId, code, message);
  };
  if (!initialised_) return callError(error::kNotInitialised, "not initialised");
  if (!IsValidPlacementId(placementId)) return callError(error::kInvalidPlacement, "invalid placement id");

  LoadState& state = StateOf(format, placementId);
  switch (state) {
    case LoadState::Loading:
      DebugLog(std::string(ToString(format)) + " load already in progress");
      return;
    case LoadState::Ready:
      if (!flooded) ScheduleEvent(0.0, KindOf(format, Generic::Loaded), placementId);
      return;
    case LoadState::Idle:
      break;
  }
  state = LoadState::Loading;
  const bool serverError = Has(kFaultFailLoads);
  // The draw comes first so that it is used up even under the server-error fault; swapping the
  // operands would shift the random results of all later loads and shows.
  const bool filled = Draw(config_.fillRate) && !serverError;
  const unsigned faults = (serverError ? kFaultFailLoads : 0u) | (Has(kFaultLate) ? kFaultLate : 0u);
  // Queued without regard to kMaxPending, because this closure is what ends Loading; if it were
  // dropped, every later Load of the placement would return as already in progress.
  Schedule(config_.adLatencySeconds + Late(), [this, format, placementId, filled, serverError, faults] {
    // The state changes before Dispatch, so a Loaded handler can call Show at once and a
    // LoadFailed handler can start a new Load.
    StateOf(format, placementId) = filled ? LoadState::Ready : LoadState::Idle;
    AdEventArgs args;
    args.format = format;
    args.placementId = placementId;
    args.callbackInfo = CallbackInfo(format);
    if (!filled) {
      args.errorCode = serverError ? error::kServerError : error::kNoFill;
      args.errorMessage = serverError ? "server error" : "no fill";
    }
    Dispatch(KindOf(format, filled ? Generic::Loaded : Generic::LoadFailed), std::move(args), faults);
  });
}

// The 1024th entry is still accepted and the next is refused. The warning flag is not reset, so
// the log gets one line for the life of the object.
bool LocalAdMediation::RoomForBadCallAnswer() {
  if (queue_.size() < kMaxPending) return true;
  if (!warnedOverflow_) engine::Debug::LogWarning("ads: too many pending answers; dropping new ones");
  warnedOverflow_ = true;
  return false;
}

void LocalAdMediation::Show(AdFormat format, const std::string& placementId) {
  Record(CallOf(AdCall::Show, format, placementId));
  if (debugLog_) DebugLog(std::string(ToString(format)) + " show requested");
  auto callError = [&](int code, const char* message) {
    if (RoomForBadCallAnswer()) ScheduleEvent(0.0, ShowFailureOf(format), placementId, code, message);
  };
  if (!initialised_) return callError(error::kNotInitialised, "not initialised");
  if (!IsValidPlacementId(placementId)) return callError(error::kInvalidPlacement, "invalid placement id");
  // Tested before readiness, so a Show during another ad reports 1021 whatever the state of its
  // placement, and a Ready ad stays Ready.
  if (showing_) return callError(error::kShowWhileShowing, "another ad is showing");
  LoadState& state = StateOf(format, placementId);
  if (state != LoadState::Ready) return callError(error::kShowNotReady, "no ad ready for the placement");

  // One load pays for one show. The placement is Idle from here on, so the next ad can be loaded
  // while this one still plays.
  state = LoadState::Idle;
  showing_ = Showing{format, placementId};
  const bool fails = Draw(config_.playFailRate);
  const double end = config_.adPlaySeconds;
  // With a play time of 2 seconds, Shown and VideoStarted are due at 0 and VideoEnded and Closed
  // at 2, each pair in the order queued. The late fault shifts them all by the same amount, so the
  // order holds.
  if (format == AdFormat::Interstitial) ScheduleEvent(0.0, InterstitialEvent::Shown, placementId);
  ScheduleEvent(0.0, KindOf(format, Generic::VideoStarted), placementId);
  if (fails) {
    ScheduleEvent(end, KindOf(format, Generic::VideoFailedToPlay), placementId, error::kPlaybackFailed,
                  "video playback failed");
  } else {
    ScheduleEvent(end, KindOf(format, Generic::VideoEnded), placementId);
    // A reward is queued only when playback succeeds, and ahead of Closed, so a Closed handler can
    // tell whether it was earned.
    if (format == AdFormat::RewardedVideo) ScheduleEvent(end, RewardedEvent::Reward, placementId);
  }
  const unsigned faults = Has(kFaultLate) ? kFaultLate : 0u;
  // Closed follows a failed playback too. It has its own closure because showing_ must be cleared
  // before the handlers run; otherwise a Show made from a Closed handler would be refused with
  // 1021.
  Schedule(end + Late(), [this, format, placementId, faults] {
    showing_.reset();
    AdEventArgs args;
    args.format = format;
    args.placementId = placementId;
    args.callbackInfo = CallbackInfo(format);
    Dispatch(KindOf(format, Generic::Closed), std::move(args), faults);
  });
}

bool LocalAdMediation::SimulateClick() {
  if (!showing_) return false;
  // Format and placement are taken at the moment of the tap, so the event names that ad even if it
  // has closed by the time of delivery.
  ScheduleEvent(0.0, KindOf(showing_->format, Generic::Clicked), showing_->placementId);
  return true;
}

// Counts the kept records only, so the result tops out at kMaxRecords and restarts after
// ClearRecords.
std::size_t LocalAdMediation::CallCount(AdCall call) const {
  std::size_t n = 0;
  for (const auto& c : calls_) n += c.call == call ? 1 : 0;
  return n;
}

// Copies made by faults are counted as well; location answers and consent dismissals have no
// adEvent and are skipped.
std::size_t LocalAdMediation::EventCount(const AdEventKind& kind) const {
  std::size_t n = 0;
  for (const auto& e : events_) n += (e.adEvent && *e.adEvent == kind) ? 1 : 0;
  return n;
}

void LocalAdMediation::ClearRecords() {
  calls_.clear();
  events_.clear();
}

// The unit adds its format and forwards, so both ad units share the owner's queue, clock and
// showing_ slot.
bool LocalAdMediation::Unit::IsReady(const std::string& placementId) { return owner_.IsReady(format_, placementId); }
void LocalAdMediation::Unit::Load(const std::string& placementId, const std::map<std::string, std::string>& extras) {
  owner_.Load(format_, placementId, extras);
}
void LocalAdMediation::Unit::Show(const std::string& placementId) { owner_.Show(format_, placementId); }

}  // namespace sdk
