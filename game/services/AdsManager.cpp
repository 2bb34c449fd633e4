#include "game/services/AdsManager.h"

#include <nlohmann/json.hpp>

#include "engine/assets/player_prefs.h"
#include "engine/core/engine.h"
#include "engine/core/fault.h"
#include "sdk/services.h"

namespace {

// The instance and the reward actions belong to the engine, not to the process: each engine
// (each test) starts with none.
struct AdsManagerState final : engine::EngineService {
  engine::Ref<AdsManager> instance;
  // Shared with the SDK's handlers, which may run on the SDK's own thread.
  std::shared_ptr<AdsManager::SuccessCallback> successCallback = std::make_shared<AdsManager::SuccessCallback>();
};

AdsManagerState& State() { return engine::Engine::Current().Service<AdsManagerState>(); }

// The key of the level read every frame, made once.
const std::string kNowLevelKey = "NowLevel";

// The SDK's callback information is a JSON object, written compact in its own key order; anything
// else is written as a JSON string, so that a log line stays one line.
std::string InfoText(const std::string& callbackInfo) {
  const nlohmann::ordered_json info = nlohmann::ordered_json::parse(callbackInfo, nullptr, false);
  if (info.is_object()) return info.dump();
  return nlohmann::json(callbackInfo).dump();
}

std::string FailureText(const sdk::AdEventArgs& e) {
  return e.placementId + "--erg.code:" + std::to_string(e.errorCode) + "--msg:" + e.errorMessage;
}

constexpr const char* kShowLine = "Developer show video....";

}  // namespace

// ---- SuccessCallback ----

void AdsManager::SuccessCallback::Replace(Action action) {
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.clear();
  actions_.push_back(std::move(action));
}

void AdsManager::SuccessCallback::Add(Action action) {
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.push_back(std::move(action));
}

void AdsManager::SuccessCallback::Rewarded(Action rewardReceived) {
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.push_back(std::move(rewardReceived));
  isSuccessCallback_.store(true, std::memory_order_release);
}

bool AdsManager::SuccessCallback::isSuccessCallback() const {
  return isSuccessCallback_.load(std::memory_order_acquire);
}

std::size_t AdsManager::SuccessCallback::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return actions_.size();
}

std::vector<AdsManager::Action> AdsManager::SuccessCallback::TakeDue() {
  std::vector<Action> due;
  // Asked every frame: no reward, no lock. The flag is raised last, under the lock, so a raised
  // flag seen here is followed by its action once the lock is taken.
  if (!isSuccessCallback_.load(std::memory_order_acquire)) return due;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!isSuccessCallback_.load(std::memory_order_relaxed)) return due;
  isSuccessCallback_.store(false, std::memory_order_relaxed);
  due.swap(actions_);
  return due;
}

// ---- instance ----

engine::Ref<AdsManager> AdsManager::Instance() { return State().instance; }

AdsManager::SuccessCallback& AdsManager::successCallback() { return *State().successCallback; }

void AdsManager::Awake() {
  AdsManagerState& state = State();
  if (state.instance && state.instance.Get() != this) {
    engine::Scene::Current().Destroy(&gameObject());
    return;
  }
  state.instance = *this;
  self_ = *this;
  rewards_ = state.successCallback;
  const sdk::Settings& settings = sdk::Services::CurrentSettings();
  adsRewardedId = settings.rewardedPlacementId.value_or("");
  adsInterstitialId = settings.interstitialPlacementId.value_or("");
  if (adsRewardedId.empty() || adsInterstitialId.empty())
    engine::ReportFault(gameObject().name(),
                        std::string("AdsManager: no valid ") +
                            (adsRewardedId.empty() ? sdk::kKeyRewardedId : sdk::kKeyInterstitialId) +
                            " setting; the ad SDK refuses those requests until settings.json or the environment "
                            "gives one");
}

void AdsManager::Start() {
  if (Instance().Get() != this) return;  // a second instance, on its way out
  loadVideo();
  // Kept across scene loads on its own: marking the scene's root instead would keep the whole
  // scene (screens, level, controller) next to the one the load brings.
  transform().SetParent(nullptr);
  engine::Scene::Current().DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() {
  AdsManagerState& state = State();
  if (state.instance.Get() == this) state.instance = nullptr;
  // Unsubscribe only from the SDK the handlers were given to; a replaced SDK took them along.
  if (subscribedTo_ && subscribedTo_ == &sdk::Services::Ads())
    for (sdk::SubscriptionId id : subscriptions_) subscribedTo_->Unsubscribe(id);
  subscriptions_.clear();
  subscribedTo_ = nullptr;
}

void AdsManager::Subscribe(sdk::AdEventKind kind,
                           void (AdsManager::*handler)(sdk::AdMediation&, const sdk::AdEventArgs&)) {
  engine::Ref<AdsManager> self = self_;
  subscriptions_.push_back(sdk::Services::Ads().Subscribe(
      kind, [self, handler](sdk::AdMediation& sender, const sdk::AdEventArgs& e) {
        if (self) (self.Get()->*handler)(sender, e);
      }));
}

void AdsManager::loadVideo() {
  using R = sdk::RewardedEvent;
  using I = sdk::InterstitialEvent;
  subscribedTo_ = &sdk::Services::Ads();
  Subscribe(R::Loaded, &AdsManager::onAdLoad);
  Subscribe(R::LoadFailed, &AdsManager::onAdLoadFail);
  Subscribe(R::VideoStarted, &AdsManager::onAdVideoStartEvent);
  Subscribe(R::VideoEnded, &AdsManager::onAdVideoEndEvent);
  Subscribe(R::VideoFailedToPlay, &AdsManager::onAdVideoPlayFail);
  Subscribe(R::Clicked, &AdsManager::onAdClick);
  Subscribe(R::Reward, &AdsManager::onReward);
  Subscribe(R::Closed, &AdsManager::onAdVideoClosedEvent);
  LoadRewardAdVideo();
  Subscribe(I::Loaded, &AdsManager::onAdLoadInterstitial);
  Subscribe(I::LoadFailed, &AdsManager::onAdLoadFailInterstitial);
  Subscribe(I::Shown, &AdsManager::onShowInterstitial);
  Subscribe(I::Clicked, &AdsManager::onAdClickInterstitial);
  Subscribe(I::Closed, &AdsManager::onAdCloseInterstitial);
  Subscribe(I::FailedToShow, &AdsManager::failVideoShowbackInterstitial);
  Subscribe(I::VideoStarted, &AdsManager::startVideoPlaybackInterstitial);
  Subscribe(I::VideoEnded, &AdsManager::endVideoPlaybackInterstitial);
  Subscribe(I::VideoFailedToPlay, &AdsManager::failVideoPlaybackInterstitial);
  LoadInterstitialAdVideo();
}

void AdsManager::LoadRewardAdVideo() {
  sdk::AdUnit& unit = sdk::Services::Ads().RewardedVideo();
  if (!unit.IsReady(adsRewardedId)) unit.Load(adsRewardedId, {});
}

void AdsManager::LoadInterstitialAdVideo() {
  sdk::AdUnit& unit = sdk::Services::Ads().Interstitial();
  if (!unit.IsReady(adsInterstitialId)) unit.Load(adsInterstitialId, {});
}

void AdsManager::Update() {
  // Looked up again only when the stored values may have changed since the last frame.
  if (!m_nowLevelRead || engine::PlayerPrefs::Version() != m_nowLevelPrefs) {
    m_nowLevel = engine::PlayerPrefs::GetInt(kNowLevelKey, 1);
    m_nowLevelPrefs = engine::PlayerPrefs::Version();  // after the read, which may load the file
    m_nowLevelRead = true;
  }
  curLevel = m_nowLevel;
  // Taken out under the lock and run outside it: an action may register new ones. One action
  // that meets a missing object does not keep the others from running. The engine's list is
  // the one kept at wake (a duplicate destroyed at wake has none).
  for (Action& action : (rewards_ ? *rewards_ : successCallback()).TakeDue())
    if (action) engine::Scene::Guard(*this, "successCallback", action);
  if (!(InterstitialAdTime > aimInterstitialAdTime) && curLevel >= 2) InterstitialAdTime += engine::Time::deltaTime();
}

void AdsManager::showRewardedVideo(const std::string& placement) {
  sdk::AdUnit& unit = sdk::Services::Ads().RewardedVideo();
  if (!unit.IsReady(adsRewardedId)) return;
  sdk::Services::Analytics().AddAdEvent(sdk::AdAction::Show, sdk::AdType::RewardedVideo, LevelText(), placement);
  engine::Debug::Log(kShowLine);
  unit.Show(adsRewardedId);
}

void AdsManager::showInterstitialVideo(const std::string& placement) {
  if (!(InterstitialAdTime > aimInterstitialAdTime)) return;
  sdk::AdUnit& unit = sdk::Services::Ads().Interstitial();
  if (!unit.IsReady(adsInterstitialId)) return;
  InterstitialAdTime = 0;
  engine::Debug::Log(kShowLine);
  sdk::Services::Analytics().AddAdEvent(sdk::AdAction::Show, sdk::AdType::Interstitial, LevelText(), placement);
  unit.Show(adsInterstitialId);
}

// ---- rewarded-video events ----

void AdsManager::onAdLoad(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  engine::Debug::Log("Developer callback onAdLoad :" + e.placementId);
}

void AdsManager::onAdLoadFail(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  // Retried at once; the SDK answers later, never inside this call, so this cannot recurse.
  LoadRewardAdVideo();
  engine::Debug::Log("Developer callback onAdLoadFail :" + FailureText(e));
}

void AdsManager::onAdVideoStartEvent(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  LoadRewardAdVideo();
  engine::Debug::Log("Developer onAdVideoStartEvent------->" + InfoText(e.callbackInfo));
}

void AdsManager::onAdVideoEndEvent(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  engine::Debug::Log("Developer onAdVideoEndEvent------->" + InfoText(e.callbackInfo));
  LoadRewardAdVideo();
}

void AdsManager::onAdVideoPlayFail(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  LoadRewardAdVideo();
  engine::Debug::Log("Developer onAdVideoClosedEvent------->" + nlohmann::json(e.errorMessage).dump());
}

void AdsManager::onAdClick(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  sdk::Services::Analytics().AddAdEvent(sdk::AdAction::Clicked, sdk::AdType::RewardedVideo, LevelText(),
                                        "Reward_Onclick");
  LoadRewardAdVideo();
  engine::Debug::Log("Developer callback onAdClick :" + e.placementId);
}

void AdsManager::onReward(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  engine::Debug::Log("Developer onReward------->" + InfoText(e.callbackInfo));
  // A reward for a placement this game never loads belongs to no video it showed: paying it
  // would pay whatever double reward happens to be registered, without a video.
  if (e.placementId != adsRewardedId) {
    engine::Debug::LogWarning("AdsManager: a reward for a placement that was never requested; nothing is paid");
    return;
  }
  // Only what wake left behind is touched here: this may run on the SDK's thread.
  engine::Ref<AdsManager> self = self_;
  rewards_->Rewarded([self] {
    sdk::Services::Analytics().AddAdEvent(sdk::AdAction::RewardReceived, sdk::AdType::RewardedVideo,
                                          self->LevelText(), "Reward_RewardReceived");
    self->LoadRewardAdVideo();
  });
}

void AdsManager::onAdVideoClosedEvent(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  engine::Debug::Log("Developer onAdVideoClosedEvent------->" + InfoText(e.callbackInfo));
}

// ---- interstitial events ----

void AdsManager::onAdLoadInterstitial(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  engine::Debug::Log("Developer callback onInterstitialAdLoad :" + e.placementId);
}

void AdsManager::onAdLoadFailInterstitial(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  engine::Debug::Log("Developer callback onInterstitialAdLoadFail :" + FailureText(e));
}

void AdsManager::onShowInterstitial(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  engine::Debug::Log("Developer callback onInterstitialAdShow :" + e.placementId);
}

void AdsManager::onAdClickInterstitial(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  sdk::Services::Analytics().AddAdEvent(sdk::AdAction::Clicked, sdk::AdType::Interstitial, LevelText(),
                                        "Interstitial_Onclick");
  engine::Debug::Log("Developer callback onInterstitialAdClick :" + e.placementId);
}

void AdsManager::onAdCloseInterstitial(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  LoadInterstitialAdVideo();
  engine::Debug::Log("Developer callback onInterstitialAdClose :" + e.placementId);
}

void AdsManager::failVideoShowbackInterstitial(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  LoadInterstitialAdVideo();
  engine::Debug::Log("Developer callback onInterstitialAdFailedToShow :" + e.placementId);
}

void AdsManager::startVideoPlaybackInterstitial(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  engine::Debug::Log("Developer callback onInterstitialAdStartPlayingVideo :" + e.placementId);
}

void AdsManager::endVideoPlaybackInterstitial(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  InterstitialAdTime = 0;
  LoadInterstitialAdVideo();
  engine::Debug::Log("Developer callback onInterstitialAdEndPlayingVideo :" + e.placementId);
}

void AdsManager::failVideoPlaybackInterstitial(sdk::AdMediation&, const sdk::AdEventArgs& e) {
  LoadInterstitialAdVideo();
  engine::Debug::Log("Developer callback onInterstitialAdFailedToPlayVideo :" + e.placementId);
}

void AdsManager::Register(engine::TypeRegistry& r) {
  r.Component<AdsManager>("AdsManager").Field("aimInterstitialAdTime", &AdsManager::aimInterstitialAdTime);
}
