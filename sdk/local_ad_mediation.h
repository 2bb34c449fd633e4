#pragma once
// An ad-mediation SDK that runs on this machine: ads "load" after a latency with a seeded fill
// rate, shown ads "play" for a while, and consent screens dismiss themselves after a delay. All
// answers and events wait in a queue for Pump(); anything raised while pumping waits for a later
// pump, so a handler that retries at once cannot recurse.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sdk/ad_mediation.h"
#include "sdk/simulation_config.h"

namespace sdk {

enum class AdCall {
  RequestUserLocation, ShowConsentDialog, ShowAuthorisationPage, Init, SetLogDebug, IsReady, Load, Show
};
const char* ToString(AdCall call);

// One call made on the SDK. appId, appKey and placementId are credentials: compare them in tests,
// never print them (Describe() leaves them out).
struct AdCallRecord {
  AdCall call = AdCall::Init;
  std::optional<AdFormat> format;  // IsReady, Load, Show
  std::string placementId;
  std::string appId;
  std::string appKey;
  std::map<std::string, std::string> extras;
  bool flag = false;  // SetLogDebug's value
  double time = 0.0;  // simulated seconds since construction
};

struct DeliveredEvent {
  enum class Type { Ad, LocationAnswer, ConsentDialogDismissed, AuthorisationPageDismissed };
  Type type = Type::Ad;
  std::optional<AdEventKind> adEvent;  // Type::Ad
  AdEventArgs args;                    // Type::Ad
  UserLocation location = UserLocation::Unknown;  // Type::LocationAnswer
  double time = 0.0;
  unsigned faults = 0;  // the AdFault bits that made or changed this delivery
};

// One line without credentials, for logs and run reports.
std::string Describe(const AdCallRecord& call);
std::string Describe(const DeliveredEvent& event);

class LocalAdMediation final : public AdMediation {
 public:
  // The records keep the newest entries only, so soak runs stay in bounded memory.
  static constexpr std::size_t kMaxRecords = 10000;
  // Queued answers and events beyond this are dropped (logged once); only a caller that floods
  // Show without a ready ad can get here.
  static constexpr std::size_t kMaxPending = 1024;
  // Under the "unrequested" fault, events come again for this placement, which nobody loads.
  static constexpr const char* kUnrequestedPlacement = "unrequested001";

  explicit LocalAdMediation(SimulationConfig config = {});
  ~LocalAdMediation() override;
  LocalAdMediation(const LocalAdMediation&) = delete;
  LocalAdMediation& operator=(const LocalAdMediation&) = delete;

  void RequestUserLocation(std::unique_ptr<LocationListener> listener) override;
  bool IsEUUser() const override { return config_.region == UserLocation::EU; }
  GdprLevel GetGdprLevel() const override { return gdprLevel_; }
  void ShowConsentDialog(std::unique_ptr<DismissListener> listener) override;
  void ShowAuthorisationPage() override;

  void Init(const std::string& appId, const std::string& appKey) override;
  bool IsInitialised() const override { return initialised_; }
  void SetLogDebug(bool on) override;

  AdUnit& RewardedVideo() override { return rewarded_; }
  AdUnit& Interstitial() override { return interstitial_; }

  SubscriptionId Subscribe(AdEventKind kind, AdEventHandler handler) override;
  void Unsubscribe(SubscriptionId id) override;

  void Pump(double dtSeconds) override;

  // The user taps the ad on screen; false when none is showing.
  bool SimulateClick();

  const std::deque<AdCallRecord>& Calls() const { return calls_; }
  const std::deque<DeliveredEvent>& Events() const { return events_; }
  std::size_t CallCount(AdCall call) const;
  std::size_t EventCount(const AdEventKind& kind) const;
  // Every delivery since construction, including those the records no longer keep.
  std::uint64_t DeliveredCount() const { return delivered_; }
  void ClearRecords();

  std::size_t PendingCount() const { return queue_.size(); }
  std::size_t HandlerCount() const { return handlers_.size(); }
  bool IsShowing() const { return showing_.has_value(); }
  double Now() const { return now_; }
  const SimulationConfig& Config() const { return config_; }

 private:
  enum class LoadState { Idle, Loading, Ready };

  class Unit final : public AdUnit {
   public:
    Unit(LocalAdMediation& owner, AdFormat format) : owner_(owner), format_(format) {}
    bool IsReady(const std::string& placementId) override;
    void Load(const std::string& placementId, const std::map<std::string, std::string>& extras) override;
    void Show(const std::string& placementId) override;

   private:
    LocalAdMediation& owner_;
    AdFormat format_;
  };
  friend class Unit;

  struct Showing {
    AdFormat format;
    std::string placementId;
  };

  bool IsReady(AdFormat format, const std::string& placementId);
  void Load(AdFormat format, const std::string& placementId, const std::map<std::string, std::string>& extras);
  void Show(AdFormat format, const std::string& placementId);

  void Record(AdCallRecord call);
  void RecordEvent(DeliveredEvent event);
  void Schedule(double delay, std::function<void()> fire);
  void Dispatch(const AdEventKind& kind, AdEventArgs args, unsigned faults = 0);
  void ScheduleEvent(double delay, AdEventKind kind, const std::string& placementId, int code = error::kNone,
                     std::string message = {});
  // The extra delay of every ad answer: lateSeconds under the "late" fault, else 0.
  double Late() const { return (config_.faults & kFaultLate) ? config_.lateSeconds : 0.0; }
  bool Has(unsigned fault) const { return (config_.faults & fault) != 0; }
  // True while the queue has room for an answer to a bad call; warns once when it has none.
  bool RoomForBadCallAnswer();
  std::string CallbackInfo(AdFormat format) const;
  LoadState& StateOf(AdFormat format, const std::string& placementId);
  bool Draw(double rate);
  void DebugLog(const std::string& text) const;

  SimulationConfig config_;
  GdprLevel gdprLevel_;
  std::mt19937_64 rng_;
  double now_ = 0.0;
  bool initialised_ = false;
  bool debugLog_ = false;
  bool pumping_ = false;
  bool warnedOverflow_ = false;
  bool warnedReentrantPump_ = false;

  Unit rewarded_{*this, AdFormat::RewardedVideo};
  Unit interstitial_{*this, AdFormat::Interstitial};
  std::map<std::string, LoadState> rewardedState_;
  std::map<std::string, LoadState> interstitialState_;
  std::optional<Showing> showing_;

  // Ordered by (due time, sequence): equal due times keep the order of scheduling.
  std::map<std::pair<double, std::uint64_t>, std::function<void()>> queue_;
  std::uint64_t nextSeq_ = 0;

  std::map<SubscriptionId, std::pair<AdEventKind, AdEventHandler>> handlers_;
  SubscriptionId nextSubscription_ = 1;

  std::deque<AdCallRecord> calls_;
  std::deque<DeliveredEvent> events_;
  std::uint64_t delivered_ = 0;
};

}  // namespace sdk
