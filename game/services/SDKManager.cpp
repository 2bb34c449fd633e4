/*
 * Forwards each call to the ad or analytics service that sdk::Services returns at that moment,
 * keeping nothing between calls. On the ad side, the location request and the consent dialog each
 * hand over a listener, and the SDK is then initialised with credentials checked here. On the
 * analytics side, the build text is set before initialisation, and the Log methods turn game
 * events into progression, ad or design events.
 */
#include "game/services/SDKManager.h"

#include <memory>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "game/services/GetDismissListener.h"
#include "game/services/GetLocationListener.h"
#include "sdk/services.h"

// The listener is handed over with its ownership; the answer arrives in
// GetLocationListener::OnLocation, which may open the authorisation page.
void SDKManager::GetGDPR() { sdk::Services::Ads().RequestUserLocation(std::make_unique<GetLocationListener>()); }

void SDKManager::AdSdkConsentAndInit() {
  sdk::Services::Ads().ShowConsentDialog(std::make_unique<GetDismissListener>());
  // Runs as soon as the dialog call returns. GetDismissListener does nothing on dismissal, so no
  // later step would start the SDK.
  InitAdSdk();
}

void SDKManager::InitAdSdk() {
  const sdk::Settings& s = sdk::Services::CurrentSettings();
  // The settings refuse malformed values when loaded, but they can also be filled by hand.
  const bool idOk = s.appId && sdk::IsValidAppId(*s.appId);
  // Presence is tested before the dereference, so a missing value counts as bad instead of being
  // read.
  const bool keyOk = s.appKey && sdk::IsValidAppKey(*s.appKey);
  if (!idOk || !keyOk) {
    // Names one setting only: with both bad, the app id is reported, and the key shows up once the
    // id is right.
    engine::Debug::LogWarning(std::string("ad SDK not started: ") + (idOk ? sdk::kKeyAppKey : sdk::kKeyAppId) +
                              " is missing or malformed");
    return;
  }
  sdk::Services::Ads().Init(*s.appId, *s.appKey);
}

void SDKManager::SetLogDebug() { sdk::Services::Ads().SetLogDebug(true); }

std::string SDKManager::BuildString() { return engine::Application::version() + "(" + std::to_string(1) + ")"; }

void SDKManager::AnalyticsInit() {
  sdk::Analytics& analytics = sdk::Services::Analytics();
  const std::string build = BuildString();
  // Every build slot gets the same text, and all are filled before Initialize; with a count of 0
  // the loop is skipped and Initialize still runs.
  for (std::size_t i = 0; i < analytics.BuildCount(); ++i) analytics.SetBuild(i, build);
  analytics.Initialize();
}

void SDKManager::LogLevelStart(const std::string& curLevel) {
  sdk::Services::Analytics().AddProgressionEvent(sdk::ProgressionStatus::Start, curLevel);
}
void SDKManager::LogLevelComplete(const std::string& curLevel) {
  sdk::Services::Analytics().AddProgressionEvent(sdk::ProgressionStatus::Complete, curLevel);
}
void SDKManager::LogLevelFail(const std::string& curLevel) {
  sdk::Services::Analytics().AddProgressionEvent(sdk::ProgressionStatus::Fail, curLevel);
}
// Ad events carry the level as text plus a free placement label; action and ad type are fixed by
// the method chosen.
void SDKManager::LogRewardAdShow(const std::string& curlevel, const std::string& placement) {
  sdk::Services::Analytics().AddAdEvent(sdk::AdAction::Show, sdk::AdType::RewardedVideo, curlevel, placement);
}
void SDKManager::LogRewardAdClick(const std::string& curlevel, const std::string& placement) {
  sdk::Services::Analytics().AddAdEvent(sdk::AdAction::Clicked, sdk::AdType::RewardedVideo, curlevel, placement);
}
void SDKManager::LogRewardAdRewardReceived(const std::string& curlevel, const std::string& placement) {
  sdk::Services::Analytics().AddAdEvent(sdk::AdAction::RewardReceived, sdk::AdType::RewardedVideo, curlevel,
                                        placement);
}
void SDKManager::LogInterstitialShow(const std::string& curlevel, const std::string& placement) {
  sdk::Services::Analytics().AddAdEvent(sdk::AdAction::Show, sdk::AdType::Interstitial, curlevel, placement);
}
void SDKManager::LogInterstitialClick(const std::string& curlevel, const std::string& placement) {
  sdk::Services::Analytics().AddAdEvent(sdk::AdAction::Clicked, sdk::AdType::Interstitial, curlevel, placement);
}
void SDKManager::Design(const std::string& placement) { sdk::Services::Analytics().AddDesignEvent(placement); }
void SDKManager::LogUnlock(const std::string& goodsNameAndCost) {
  sdk::Services::Analytics().AddDesignEvent(goodsNameAndCost);
}
