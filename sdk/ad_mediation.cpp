#include "sdk/ad_mediation.h"

namespace sdk {
namespace {
const char* Name(RewardedEvent e) {
  switch (e) {
    case RewardedEvent::Loaded: return "loaded";
    case RewardedEvent::LoadFailed: return "load_failed";
    case RewardedEvent::VideoStarted: return "video_started";
    case RewardedEvent::VideoEnded: return "video_ended";
    case RewardedEvent::VideoFailedToPlay: return "video_failed_to_play";
    case RewardedEvent::Clicked: return "clicked";
    case RewardedEvent::Reward: return "reward";
    case RewardedEvent::Closed: return "closed";
  }
  return "unknown";
}
const char* Name(InterstitialEvent e) {
  switch (e) {
    case InterstitialEvent::Loaded: return "loaded";
    case InterstitialEvent::LoadFailed: return "load_failed";
    case InterstitialEvent::Shown: return "shown";
    case InterstitialEvent::Clicked: return "clicked";
    case InterstitialEvent::Closed: return "closed";
    case InterstitialEvent::FailedToShow: return "failed_to_show";
    case InterstitialEvent::VideoStarted: return "video_started";
    case InterstitialEvent::VideoEnded: return "video_ended";
    case InterstitialEvent::VideoFailedToPlay: return "video_failed_to_play";
  }
  return "unknown";
}
}  // namespace

AdFormat FormatOf(const AdEventKind& kind) {
  return std::holds_alternative<RewardedEvent>(kind) ? AdFormat::RewardedVideo : AdFormat::Interstitial;
}

const char* ToString(AdFormat format) {
  return format == AdFormat::RewardedVideo ? "rewarded_video" : "interstitial";
}

const char* ToString(const AdEventKind& kind) {
  return std::visit([](auto e) { return Name(e); }, kind);
}

const char* ToString(UserLocation location) {
  switch (location) {
    case UserLocation::EU: return "eu";
    case UserLocation::NonEU: return "non_eu";
    case UserLocation::Unknown: break;
  }
  return "unknown";
}

const char* ToString(GdprLevel level) { return level == GdprLevel::Known ? "known" : "unknown"; }

}  // namespace sdk
