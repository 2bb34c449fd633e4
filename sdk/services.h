#pragma once
// The SDK instances and settings of the current engine that the game reaches. Game thread only.
//
// Start-up (front end):   auto s = sdk::Settings::Load(dataDir);   // then apply runner options to s.simulation
//                         sdk::Services::InstallLocal(s, dataDir);
// Every frame, after engine.Tick(dt):   sdk::Services::Pump(dt);
// At exit, before the engine goes:   sdk::Services::Shutdown();
#include <memory>
#include <string>

#include "sdk/ad_mediation.h"
#include "sdk/analytics.h"
#include "sdk/local_analytics.h"
#include "sdk/settings.h"

namespace sdk {

class LocalAdMediation;

class Services {
 public:
  // Never null: with nothing installed these are a local ad SDK that is not initialised and an
  // in-memory analytics SDK (a warning says so once).
  static AdMediation& Ads();
  static sdk::Analytics& Analytics();

  // The credentials and simulation in force; Development() until set or installed.
  static const sdk::Settings& CurrentSettings();
  static void SetSettings(const sdk::Settings& settings);

  // Replaces both SDKs (a null one falls back as above); the old analytics is shut down first.
  // Refused (false) while Pump is delivering, since a handler may be running inside the old SDK.
  static bool Install(std::unique_ptr<AdMediation> ads, std::unique_ptr<sdk::Analytics> analytics);
  // Local SDKs from the settings: the ad SDK simulates settings.simulation, analytics writes to
  // dataDir (empty: the application's data folder) and never writes the settings' credentials.
  static bool InstallLocal(const sdk::Settings& settings, const std::string& dataDir = {});
  // The same with the analytics options given (platform, in memory only, a line callback); their
  // dataDir is used as above.
  static bool InstallLocal(const sdk::Settings& settings, LocalAnalytics::Options analyticsOptions);

  // The installed SDKs when they are the local ones, else null: records for tests and run reports.
  static LocalAdMediation* LocalAds();
  static LocalAnalytics* LocalEvents();

  // Delivers the ad SDK's due events and drives the analytics flush. Once per frame.
  static void Pump(double dtSeconds);
  // Ends the analytics session, flushes and releases both SDKs. Refused while pumping.
  static bool Shutdown();
};

}  // namespace sdk
