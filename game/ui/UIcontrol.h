#pragma once
// The game's screens: start, in-game with the progress bar and danger overlay, end (win/lost),
// settings; the AI name pool; money and level labels.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/engine_ref.h"
#include "engine/tween/tween.h"
#include "game/flow/GameEnums.h"
#include "game/ui/UIbase.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

class GameEntrance;

class UIcontrol : public engine::Behaviour {
 public:
  static engine::EngineRef<UIcontrol> Instance;  // set on wake; each engine has its own

  engine::Ref<engine::GameObject> setback;      // settings panel, opened by scaling its height
  engine::Ref<engine::Button> setbutton;
  engine::Ref<engine::GameObject> bgmbutton;    // first child: the "music off" mark
  engine::Ref<engine::GameObject> shockbutton;  // first child: the "vibration off" mark
  bool banbgm = false;
  bool banshock = false;
  engine::Ref<engine::GameObject> Rank;         // ranking rows, each child with a UIbase
  engine::Ref<engine::GameObject> endUI;
  engine::Ref<engine::GameObject> startUI;
  engine::Ref<engine::GameObject> GameUI;       // child 0: touch hint; child 1 / child 3: AI markers
  engine::Ref<engine::GameObject> DEBUGUI;
  std::string ChangeImage;                      // sprite of the main runner's ranking row
  std::string NormalImage;                      // sprite of the other rows
  engine::Ref<engine::GameObject> winback;      // animator flag "show"
  engine::Ref<engine::GameObject> lostback;     // animator flag "show"
  engine::Ref<engine::RectTransform> NoThanks;
  engine::Ref<engine::Text> rewardtext;
  engine::Ref<engine::Text> doubletext;         // its parent is the double-reward control
  engine::Ref<engine::Text> leveltext;
  engine::Ref<engine::Text> moneytext;
  engine::Ref<GameEntrance> m_GameEntrances;
  std::vector<std::string> AI_Names;
  std::vector<std::string> NowTurnAI_Name;      // names still free in this level
  std::vector<engine::Ref<UIbase>> RankBase;    // filled on wake from Rank's children
  engine::Ref<engine::Slider> ThisSlider;
  engine::Ref<engine::RectTransform> AIParentInSlider;  // child k: marker of AI runner k + 1
  engine::Ref<engine::Image> m_redImage;
  int m_kNowMoney = 0;
  engine::Tween m_RoteTween;                    // the running danger flash

  // Layout units an AI marker travels from the start to the end of the bar.
  static constexpr float kMarkerTravel = 390.0f;

  void Awake() override;
  // Refills the name pool from AI_Names.
  void Init();
  // Takes a random name out of the pool; "" (and one log line) when the pool is empty.
  std::string GetRandomName();
  void startgame();
  void SetbackDo();
  void bgmclick();
  void shockclick();
  // Names in ranking order; rows beyond them get filler names from the pool.
  void ShowWinBack(const std::string& mainplayername, const std::vector<std::string>& name);
  void ShowLostBack();
  // Lost panel's retry: an interstitial may show, then the same level is rebuilt.
  void resetgame();
  // The single reward: an interstitial may show, the level-complete event, the money, NextLevel.
  void SingleClick();
  // The doubled reward: asks for a rewarded video and leaves the double-reward action for its
  // reward; logs the level-complete event at every press.
  void DoubleClick();
  void NextLevel();
  // percentage: 0..1 along the bar.
  void UpdatePlayerSlider(float percentage);
  // id: marker index (AI runner id - 1). A marker the bar lacks is logged once and left alone.
  void UpdateAISlider(float percentage, int id);
  void ResetSlider();
  void ShowDangerEffect(bool show);
  void ShowInterstitialVideo(const std::string& placement);
  void ShowDebugClick() {}
  void CloseDebugUIClikc();

  static void Register(engine::TypeRegistry& r);

  // The integer value of a reward text: what a plain decimal 32-bit integer reads, else 0.
  static int RewardValue(const std::string& text);
  // stored + reward, held at the 32-bit bounds instead of overflowing.
  static int AddMoney(int stored, int reward);

 private:
  // Runs when the ad manager delivers the rewarded video's reward.
  void DoubleReward();
  // Stored "NowMoney" + the reward text's value, stored and shown.
  void AddReward(const engine::Text& reward);
  // The screen changes shared by NextLevel and resetgame.
  void CloseEndScreens();
  // The double-reward control is the parent of doubletext.
  void SetDoubleControlActive(bool active);

  std::vector<int> m_reportedMarkerIds;  // bad marker ids already logged
  // Each marker's RectTransform (null for a child without one), by child index: found again
  // when the bar is another object or the scene's structure moved, the only ways its children
  // can change (a destroyed marker moves it too, so the pointers stay good until then).
  std::vector<engine::RectTransform*> m_markerRects;
  engine::Handle m_markerBar;
  std::uint64_t m_markerStructure = 0;
};

#include "game/NoNullMacro.h"
