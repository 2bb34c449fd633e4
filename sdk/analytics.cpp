/*
 * Maps the analytics enums to fixed lower-case strings. Both switches end in "unknown" for a value
 * outside the enum, whereas an ad type other than RewardedVideo comes out as "interstitial".
 */
#include "sdk/analytics.h"

namespace sdk {

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "unknown";
}

const char* ToString(AdAction action) {
  switch (action) {
    case AdAction::Show: return "show";
    case AdAction::Clicked: return "clicked";
    case AdAction::RewardReceived: return "reward_received";
  }
  return "unknown";
}

const char* ToString(AdType type) { return type == AdType::RewardedVideo ? "rewarded_video" : "interstitial"; }

}  // namespace sdk
