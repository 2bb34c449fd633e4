#include "sdk/services.h"

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "sdk/local_ad_mediation.h"
#include "sdk/local_analytics.h"

namespace sdk {
namespace {

// The SDKs of one engine: a new engine (a new test) starts with none installed.
struct State final : engine::EngineService {
  std::unique_ptr<AdMediation> ads;
  std::unique_ptr<sdk::Analytics> analytics;
  sdk::Settings settings = sdk::Settings::Development();
  bool pumping = false;
  bool warnedFallback = false;

  ~State() override {
    // A last flush at exit; the analytics destructor may log.
    try {
      if (analytics) analytics->Shutdown();
    } catch (...) {
    }
  }
};

State& S() { return engine::Engine::Current().Service<State>(); }

void WarnFallback(State& s) {
  if (!s.warnedFallback) engine::Debug::LogWarning("sdk: no SDK installed; using local stand-ins");
  s.warnedFallback = true;
}

bool RefuseWhilePumping(const char* what) {
  if (!S().pumping) return false;
  engine::Debug::LogError(std::string("sdk: ") + what + " refused while events are being delivered");
  return true;
}

}  // namespace

AdMediation& Services::Ads() {
  State& s = S();
  if (!s.ads) {
    WarnFallback(s);
    s.ads = std::make_unique<LocalAdMediation>(s.settings.simulation);
  }
  return *s.ads;
}

sdk::Analytics& Services::Analytics() {
  State& s = S();
  if (!s.analytics) {
    WarnFallback(s);
    LocalAnalytics::Options o;
    o.writeFile = false;
    s.analytics = std::make_unique<LocalAnalytics>(std::move(o));
  }
  return *s.analytics;
}

const sdk::Settings& Services::CurrentSettings() { return S().settings; }

void Services::SetSettings(const sdk::Settings& settings) { S().settings = settings; }

bool Services::Install(std::unique_ptr<AdMediation> ads, std::unique_ptr<sdk::Analytics> analytics) {
  if (RefuseWhilePumping("Install")) return false;
  State& s = S();
  if (s.analytics) s.analytics->Shutdown();
  s.ads = std::move(ads);
  s.analytics = std::move(analytics);
  return true;
}

bool Services::InstallLocal(const sdk::Settings& settings, const std::string& dataDir) {
  LocalAnalytics::Options options;
  options.dataDir = dataDir;
  return InstallLocal(settings, std::move(options));
}

bool Services::InstallLocal(const sdk::Settings& settings, LocalAnalytics::Options options) {
  // Checked here as well as in Install, whose result is ignored below; otherwise a refused call
  // would still replace the settings.
  if (RefuseWhilePumping("InstallLocal")) return false;
  auto analytics = std::make_unique<LocalAnalytics>(std::move(options));
  std::vector<std::string> secrets;
  for (const auto* v : {&settings.appId, &settings.appKey, &settings.rewardedPlacementId,
                        &settings.interstitialPlacementId})
    if (*v) secrets.push_back(**v);
  analytics->SetRedactedValues(std::move(secrets));
  Install(std::make_unique<LocalAdMediation>(settings.simulation), std::move(analytics));
  S().settings = settings;
  return true;
}

LocalAdMediation* Services::LocalAds() { return dynamic_cast<LocalAdMediation*>(S().ads.get()); }
LocalAnalytics* Services::LocalEvents() { return dynamic_cast<LocalAnalytics*>(S().analytics.get()); }

void Services::Pump(double dtSeconds) {
  State& s = S();
  if (s.pumping) return;
  s.pumping = true;
  // Clears the flag even when an SDK call throws; a flag left set would block each later Pump and
  // Install.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{s.pumping};
  // Ads go first, so events that ad callbacks add are queued before analytics decides whether to
  // flush.
  Ads().Pump(dtSeconds);
  Analytics().Pump(dtSeconds);
}

bool Services::Shutdown() {
  if (RefuseWhilePumping("Shutdown")) return false;
  State& s = S();
  if (s.analytics) s.analytics->Shutdown();
  s.analytics.reset();
  s.ads.reset();
  return true;
}

}  // namespace sdk
