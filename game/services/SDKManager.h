#pragma once
// Start-up of the ad and analytics SDKs, and the analytics events the game sends. Stateless; the
// SDKs and the credentials come from sdk::Services. Call on the game thread.
#include <string>

class SDKManager {
 public:
  // Start-up, in this order, without waiting for any answer.
  static void GetGDPR();
  static void AdSdkConsentAndInit();
  static void AnalyticsInit();

  static void InitAdSdk();
  static void SetLogDebug();

  // "{0}({1})" with the application version and 1: "1.0(1)".
  static std::string BuildString();

  static void LogLevelStart(const std::string& curLevel);
  static void LogLevelComplete(const std::string& curLevel);
  static void LogLevelFail(const std::string& curLevel);
  static void LogRewardAdShow(const std::string& curlevel, const std::string& placement);
  static void LogRewardAdClick(const std::string& curlevel, const std::string& placement);
  static void LogRewardAdRewardReceived(const std::string& curlevel, const std::string& placement);
  static void LogInterstitialShow(const std::string& curlevel, const std::string& placement);
  static void LogInterstitialClick(const std::string& curlevel, const std::string& placement);
  static void Design(const std::string& placement);
  static void LogUnlock(const std::string& goodsNameAndCost);
};
