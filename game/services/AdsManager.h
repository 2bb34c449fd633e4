#pragma once
// Keeps one rewarded video and one interstitial loaded, shows them for the screens, hands the
// reward back to them and reports ad shows, clicks and rewards to analytics. One instance,
// AdsManager::Instance(); it survives scene loads, and a second one destroys itself on wake.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/type_registry.h"
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "sdk/ad_mediation.h"

class AdsManager : public engine::Behaviour {
 public:
  using Action = std::function<void()>;

  // The actions a reward runs and the flag that one arrived. The SDK may report a reward on a
  // thread of its own, so both live behind one lock; the actions themselves run on the game
  // thread, from the frame update.
  class SuccessCallback {
   public:
    // Drops whatever is registered and keeps `action` alone.
    void Replace(Action action);
    void Add(Action action);
    // A reward: raises the flag and appends `rewardReceived`, in one step.
    void Rewarded(Action rewardReceived);
    bool isSuccessCallback() const;
    std::size_t size() const;
    // When the flag is up: lowers it and hands over every action, in the order added, leaving
    // the list empty. Otherwise hands over nothing and keeps the list.
    std::vector<Action> TakeDue();

   private:
    mutable std::mutex mutex_;
    std::atomic<bool> isSuccessCallback_{false};  // written under mutex_
    std::vector<Action> actions_;
  };

  // The single instance; null before one wakes or after it is destroyed.
  static engine::Ref<AdsManager> Instance();
  // Actions to run once a reward has been earned (the screens' double-reward action).
  static SuccessCallback& successCallback();

  std::string adsRewardedId;      // placement id of the rewarded video, from the settings
  std::string adsInterstitialId;  // placement id of the interstitial, from the settings
  int curLevel = 0;               // stored "NowLevel", refreshed every frame
  float aimInterstitialAdTime = 15.0f;  // s of counted time needed between interstitials
  float InterstitialAdTime = 0.0f;      // s counted since the last interstitial

  bool isSuccessCallback() const { return successCallback().isSuccessCallback(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void loadVideo();
  void LoadRewardAdVideo();
  void LoadInterstitialAdVideo();
  // `placement` only labels the analytics event; the SDK is always asked for adsRewardedId.
  void showRewardedVideo(const std::string& placement);
  // Shows only after more than aimInterstitialAdTime of counted time and with one ready.
  void showInterstitialVideo(const std::string& placement);

  // Rewarded-video events.
  void onAdLoad(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onAdLoadFail(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onAdVideoStartEvent(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onAdVideoEndEvent(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onAdVideoPlayFail(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onAdClick(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onReward(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onAdVideoClosedEvent(sdk::AdMediation& sender, const sdk::AdEventArgs& e);

  // Interstitial events.
  void onAdLoadInterstitial(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onAdLoadFailInterstitial(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onShowInterstitial(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onAdClickInterstitial(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void onAdCloseInterstitial(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void failVideoShowbackInterstitial(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void startVideoPlaybackInterstitial(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void endVideoPlaybackInterstitial(sdk::AdMediation& sender, const sdk::AdEventArgs& e);
  void failVideoPlaybackInterstitial(sdk::AdMediation& sender, const sdk::AdEventArgs& e);

  static void Register(engine::TypeRegistry& r);

 private:
  std::string LevelText() const { return std::to_string(curLevel); }
  void Subscribe(sdk::AdEventKind kind, void (AdsManager::*handler)(sdk::AdMediation&, const sdk::AdEventArgs&));

  engine::Ref<AdsManager> self_;                      // set on wake
  std::shared_ptr<SuccessCallback> rewards_;           // the engine's successCallback, set on wake
  // The stored "NowLevel" as last read, and the prefs version it was read at.
  bool m_nowLevelRead = false;
  int m_nowLevel = 0;
  std::uint64_t m_nowLevelPrefs = 0;
  std::vector<sdk::SubscriptionId> subscriptions_;  // handlers subscribed by loadVideo
  sdk::AdMediation* subscribedTo_ = nullptr;        // the SDK those belong to
};

#include "game/NoNullMacro.h"
