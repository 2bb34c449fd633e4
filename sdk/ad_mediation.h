#pragma once
// The advertisement-mediation SDK as the game sees it: consent, start-up, rewarded videos and
// interstitials. Every answer and every ad event arrives later, from Pump() on the game thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace sdk {

class AdMediation;

// The SDK's own codes for where the user is and what it knows of their GDPR choice.
enum class UserLocation : int { Unknown = 0, EU = 1, NonEU = 2 };
enum class GdprLevel : int { Unknown = 0, Known = 1 };
inline constexpr UserLocation kLocationEU = UserLocation::EU;
inline constexpr GdprLevel kGdprLevelUnknown = GdprLevel::Unknown;

enum class AdFormat { RewardedVideo, Interstitial };

enum class RewardedEvent { Loaded, LoadFailed, VideoStarted, VideoEnded, VideoFailedToPlay, Clicked, Reward, Closed };
enum class InterstitialEvent {
  Loaded, LoadFailed, Shown, Clicked, Closed, FailedToShow, VideoStarted, VideoEnded, VideoFailedToPlay
};
// Either family; a RewardedEvent or InterstitialEvent converts to it implicitly.
using AdEventKind = std::variant<RewardedEvent, InterstitialEvent>;

AdFormat FormatOf(const AdEventKind& kind);
const char* ToString(AdFormat format);           // "rewarded_video", "interstitial"
const char* ToString(const AdEventKind& kind);   // "loaded", "load_failed", ...
const char* ToString(UserLocation location);     // "unknown", "eu", "non_eu"
const char* ToString(GdprLevel level);           // "unknown", "known"

// Error codes carried by failure events.
namespace error {
inline constexpr int kNone = 0;
inline constexpr int kNoFill = 509;               // no ad available for the request
inline constexpr int kServerError = 510;          // the ad server failed the request
inline constexpr int kNotInitialised = 520;       // Load/Show before a successful Init
inline constexpr int kInvalidPlacement = 524;     // placement id empty or not of the SDK's form
inline constexpr int kShowNotReady = 1020;        // Show without a loaded ad for the placement
inline constexpr int kShowWhileShowing = 1021;    // Show while another ad is on screen
inline constexpr int kPlaybackFailed = 1030;      // the video stopped while playing
}  // namespace error

struct AdEventArgs {
  AdFormat format = AdFormat::RewardedVideo;
  std::string placementId;
  std::string callbackInfo;  // a small JSON object, e.g. {"placement":"DefaultRewardedVideo","reward":"Coins","amount":1}
  int errorCode = error::kNone;
  std::string errorMessage;
};

using AdEventHandler = std::function<void(AdMediation& sender, const AdEventArgs& args)>;
using SubscriptionId = std::uint64_t;
inline constexpr SubscriptionId kNoSubscription = 0;

class LocationListener {
 public:
  virtual ~LocationListener() = default;
  virtual void OnLocation(AdMediation& sender, UserLocation location) = 0;
};

class DismissListener {
 public:
  virtual ~DismissListener() = default;
  virtual void OnDismiss(AdMediation& sender) = 0;
};

// One ad format's placements. Outcomes of Load and Show are reported only as events.
class AdUnit {
 public:
  virtual ~AdUnit() = default;
  virtual bool IsReady(const std::string& placementId) = 0;
  virtual void Load(const std::string& placementId, const std::map<std::string, std::string>& extras) = 0;
  virtual void Show(const std::string& placementId) = 0;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // The SDK keeps the listener until it answers.
  virtual void RequestUserLocation(std::unique_ptr<LocationListener> listener) = 0;
  virtual bool IsEUUser() const = 0;
  virtual GdprLevel GetGdprLevel() const = 0;
  virtual void ShowConsentDialog(std::unique_ptr<DismissListener> listener) = 0;
  virtual void ShowAuthorisationPage() = 0;

  virtual void Init(const std::string& appId, const std::string& appKey) = 0;
  virtual bool IsInitialised() const = 0;
  virtual void SetLogDebug(bool on) = 0;

  virtual AdUnit& RewardedVideo() = 0;
  virtual AdUnit& Interstitial() = 0;

  // Handlers run in subscription order. Unsubscribing from inside a handler is allowed.
  virtual SubscriptionId Subscribe(AdEventKind kind, AdEventHandler handler) = 0;
  virtual void Unsubscribe(SubscriptionId id) = 0;

  // Delivers due answers and events on the calling (game) thread; call once per frame.
  virtual void Pump(double dtSeconds) = 0;
};

}  // namespace sdk
