#pragma once
// The analytics SDK as the game sees it: build strings, a session, and fire-and-forget events.
#include <cstddef>
#include <string>

namespace sdk {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, Clicked, RewardReceived };
enum class AdType { RewardedVideo, Interstitial };

const char* ToString(ProgressionStatus status);  // "start", "complete", "fail"
const char* ToString(AdAction action);           // "show", "clicked", "reward_received"
const char* ToString(AdType type);               // "rewarded_video", "interstitial"

class Analytics {
 public:
  virtual ~Analytics() = default;

  // One build entry per platform of the SDK's settings; only the running platform's is reported.
  // Entries set after Initialize do not change the running session.
  virtual std::size_t BuildCount() const = 0;
  virtual std::string Build(std::size_t index) const = 0;
  virtual void SetBuild(std::size_t index, const std::string& build) = 0;

  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void AddProgressionEvent(ProgressionStatus status, const std::string& level) = 0;
  virtual void AddAdEvent(AdAction action, AdType type, const std::string& level, const std::string& placement) = 0;
  virtual void AddDesignEvent(const std::string& eventId) = 0;

  // Called once per frame on the game thread; drives the periodic flush.
  virtual void Pump(double dtSeconds) = 0;
  virtual void Flush() = 0;
  // Ends the session and flushes; the SDK stays usable.
  virtual void Shutdown() = 0;
};

}  // namespace sdk
