/*
 * Drives the screens and the money shown on them. Awake loads the stored money and collects the
 * ranking rows that ShowWinBack later fills, taking spare names from the pool that Init refills.
 * The reward buttons parse the text on the win panel, add it to the stored money and go through
 * NextLevel, which closes the end screens and has GameEntrance build the level. Progress markers
 * and the danger flash are updated separately during play, and ResetSlider puts the markers back.
 */
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/ui/UIcontrol.h"

#include "engine/anim/animator.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/fault.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/flow/GameEntrance.h"
#include "game/services/AdsManager.h"
#include "game/services/SDKManager.h"

// Null until Awake has run, so callers from outside have to test it, as the helpers in
// ScreenState.h do.
engine::EngineRef<UIcontrol> UIcontrol::Instance;

namespace {

// Also the length of both reward tables, so a row index below it is a valid index into them.
constexpr std::size_t kRankRows = 4;  // rows filled on the win panel

// Reward texts by the main runner's row on the win panel.
constexpr const char* kRewardText[kRankRows] = {"200", "100", "50", "10"};
// Twice the entry of the same row above, for example 50 becomes 100 on row 2. The two tables have
// to be changed together, since nothing computes one from the other.
constexpr const char* kDoubleText[kRankRows] = {"400", "200", "100", "20"};

// The 8-bit colour (90, 98, 103) of the names on the other rows.
constexpr engine::Color kOtherRowText{0.3529412f, 0.38431373f, 0.40392157f, 1.0f};

// Copies the colour back with only its alpha changed, so the tint set in the template survives.
void SetAlpha(engine::Image& image, float alpha) {
  engine::Color c = image.color;
  c.a = alpha;
  image.color = c;
}

void SetShowFlag(engine::GameObject& panel, bool show) { panel.GetComponent<engine::Animator>()->SetBool("show", show); }

// Level name of the level-complete event: "Level" and the stored level, no space.
std::string StoredLevelName() { return "Level" + std::to_string(engine::PlayerPrefs::GetInt("NowLevel", 1)); }

}  // namespace

void UIcontrol::Awake() {
  Instance = *this;
  m_kNowMoney = engine::PlayerPrefs::GetInt("NowMoney", 0);
  moneytext->text = std::to_string(m_kNowMoney);
  // Child order becomes ranking order. A child without UIbase is skipped, so the rows after it
  // move up one place.
  for (engine::Transform* row : Rank->transform().children()) {
    engine::Ref<UIbase> base = row->gameObject().GetComponent<UIbase>();
    if (!base) {
      engine::ReportFault(row->gameObject().name(),
                          "template fault: UIcontrol: ranking row '" + row->gameObject().name() +
                              "' has no UIbase; it is left out of the ranking (add one)",
                          engine::LogLevel::Error);
      continue;
    }
    RankBase.push_back(base);
  }
  // The overlay starts fully transparent and shows only once ShowDangerEffect fades it in.
  SetAlpha(*m_redImage, 0.0f);
}

// Copies the list, so names taken out during one level are back for the next and AI_Names itself
// stays whole.
void UIcontrol::Init() { NowTurnAI_Name = AI_Names; }

std::string UIcontrol::GetRandomName() {
  if (NowTurnAI_Name.empty()) {
    engine::ReportFault(gameObject().name(),
                        "template fault: UIcontrol: the AI name pool NowTurnAI_Name is empty; AI_Names needs the AI "
                        "count + 3 names");
    return {};
  }
  // The size is capped because Range works with int. The upper bound has to be exclusive: with 5
  // names, the valid indexes are 0 to 4.
  const int count = static_cast<int>(std::min<std::size_t>(NowTurnAI_Name.size(), INT32_MAX));
  const int index = engine::Random::Range(0, count);
  // The name is moved out before its emptied slot is erased, so a later draw can't return the same
  // entry.
  std::string picked = std::move(NowTurnAI_Name[static_cast<std::size_t>(index)]);
  NowTurnAI_Name.erase(NowTurnAI_Name.begin() + index);
  return picked;
}

// Hiding the start screen also lifts the pause that ScreensPauseGame derives from it.
void UIcontrol::startgame() { startUI->SetActive(false); }

void UIcontrol::SetbackDo() {
  engine::Transform& panel = setback->transform();
  // The panel's height serves as the open or closed state: exactly 0 is closed, exactly 1 is open,
  // and a value between them means the 0.1 s tween is still under way.
  const float height = panel.localScale().y;
  float target;
  if (height == 0.0f) {
    target = 1.0f;
  } else if (height == 1.0f) {
    target = 0.0f;
  } else {
    return;  // a scaling is running
  }
  // The callback runs after this method has returned, so it holds its own copy of the reference.
  // The button stays locked until then, which keeps a second press from starting a competing
  // tween.
  engine::Ref<engine::Button> button = setbutton;
  button->interactable = false;
  engine::tween::ScaleY(panel, target, 0.1f).OnComplete([button] { button->interactable = true; });
}

void UIcontrol::bgmclick() {
  banbgm = !banbgm;
  bgmbutton->transform().GetChild(0)->gameObject().SetActive(banbgm);
}

void UIcontrol::shockclick() {
  banshock = !banshock;
  shockbutton->transform().GetChild(0)->gameObject().SetActive(banshock);
}

void UIcontrol::ShowWinBack(const std::string& mainplayername, const std::vector<std::string>& name) {
  endUI->SetActive(true);
  winback->SetActive(true);
  SetShowFlag(*winback, true);

  // Bounds both loops below, so a template with too few rows shows a shorter ranking instead of
  // indexing past RankBase.
  const std::size_t rows = std::min(kRankRows, RankBase.size());
  if (rows < kRankRows)
    engine::ReportFault(gameObject().name(),
                        "template fault: UIcontrol: the ranking has " + std::to_string(RankBase.size()) + " rows, " +
                            std::to_string(kRankRows) + " expected; the missing rows are skipped (add them)",
                        engine::LogLevel::Error);

  // With 3 names and 4 rows, rows 0 to 2 are filled here and row 3 gets a filler name below. Names
  // beyond the last row are not shown.
  for (std::size_t i = 0; i < name.size() && i < rows; ++i) {
    UIbase& row = *RankBase[i];
    engine::Text& label = *row.Name;
    label.text = name[i];
    engine::Image& background = *row.gameObject().GetComponent<engine::Image>();
    engine::Outline& outline = *label.gameObject().GetComponent<engine::Outline>();
    // The main runner is recognised by name alone. In second place, i is 1, so the single reward
    // reads 100 and the doubled one 200; the buttons later pay whatever these texts say.
    if (name[i] == mainplayername) {
      background.sprite = ChangeImage;
      outline.effectColor = engine::Color::black();
      label.color = engine::Color::white();
      rewardtext->text = kRewardText[i];
      doubletext->text = kDoubleText[i];
      if (i == 0) row.GJobject->SetActive(true);
    } else {
      background.sprite = NormalImage;
      outline.effectColor = engine::Color::white();
      label.color = kOtherRowText;
    }
  }
  // Fillers come from the same pool as other drawn names, so they use up its entries, and an empty
  // pool leaves the label blank.
  for (std::size_t i = name.size(); i < rows; ++i) RankBase[i]->Name->text = GetRandomName();

  engine::Transform& noThanks = NoThanks->transform();
  // The control is invisible at zero scale, waits 3 s and then grows for 1 s, reaching full size 4
  // s after the panel opens.
  noThanks.SetLocalScale(engine::Vector3::zero());
  engine::Sequence grow = engine::tween::NewSequence();
  grow.AppendInterval(3.0f);
  grow.Append(engine::tween::Scale(noThanks, engine::Vector3::one(), 1.0f));
}

void UIcontrol::ShowLostBack() {
  endUI->SetActive(true);
  lostback->SetActive(true);
  SetShowFlag(*lostback, true);
}

void UIcontrol::CloseEndScreens() {
  endUI->SetActive(false);
  lostback->SetActive(false);
  SetShowFlag(*lostback, false);
  winback->SetActive(false);
  SetShowFlag(*winback, false);
  startUI->SetActive(true);
  GameUI->SetActive(false);
  // DoubleReward hides this control and then passes through here by way of NextLevel, so it is
  // back for the next win.
  SetDoubleControlActive(true);
}

void UIcontrol::SetDoubleControlActive(bool active) {
  engine::Transform* doubleControl = doubletext->transform().parent();
  LD_FAIL_IF(!doubleControl, gameObject().name(),
             "UIcontrol: doubletext has no parent, so there is no double-reward control to show or hide; put the "
             "text inside that control");
  doubleControl->gameObject().SetActive(active);
}

void UIcontrol::NextLevel() {
  NoThanks->transform().SetLocalScale(engine::Vector3::zero());
  CloseEndScreens();

  GameEntrance& game = *m_GameEntrances;
  // Template index 3 is the last: the stored level wraps to 1 (written so +1 cannot overflow).
  if (game.m_iGameLevel > 2) game.m_iGameLevel = 0;
  // Levels are stored from 1: m_iGameLevel 2 stores 3, while 3 has just been set to 0 and stores
  // 1. Writing before InitLevel means the build already finds the new level in storage.
  engine::PlayerPrefs::SetInt("NowLevel", game.m_iGameLevel + 1);
  game.InitLevel();
  moneytext->text = std::to_string(engine::PlayerPrefs::GetInt("NowMoney", 0));
}

// Writes neither NowLevel nor NowMoney, so a retry leaves stored progress and money as they were.
void UIcontrol::resetgame() {
  AdsManager::Instance()->showInterstitialVideo("Retry_Interstitial");
  CloseEndScreens();
  m_GameEntrances->InitLevel();
}

int UIcontrol::RewardValue(const std::string& text) {
  // Surrounding blanks and a leading sign are part of a decimal integer; anything else, or a
  // value outside 32 bits, is not a number here.
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  // Text that is empty or all blanks has to leave here, before the end position is computed.
  if (begin == std::string::npos) return 0;
  const std::size_t end = text.find_last_not_of(" \t\r\n") + 1;
  // from_chars accepts a minus but no plus, so a plus is stepped over: "+5" gives 5. Before a
  // minus it is kept, so "+-5" fails to parse and gives 0 instead of -5.
  if (text[begin] == '+' && begin + 1 < end && text[begin + 1] != '-') ++begin;
  std::int32_t value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, value, 10);
  // Stopping early counts as failure, so "12a" gives 0 and not 12.
  if (ec != std::errc() || ptr != last) return 0;
  return value;
}

int UIcontrol::AddMoney(int stored, int reward) {
  // Added in 64 bits, where two 32-bit values can't overflow: 2147483600 + 100 is then held at
  // 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(stored) + reward;
  return static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

void UIcontrol::AddReward(const engine::Text& reward) {
  // Starts from the stored amount, so each reward builds on the last one saved.
  const int money = AddMoney(engine::PlayerPrefs::GetInt("NowMoney", 0), RewardValue(reward.text));
  engine::PlayerPrefs::SetInt("NowMoney", money);
  moneytext->text = std::to_string(money);
}

void UIcontrol::SingleClick() {
  AdsManager::Instance()->showInterstitialVideo("NextLevel_Interstitial");
  // The event has to come before NextLevel, which overwrites the stored level that the name is
  // built from.
  SDKManager::LogLevelComplete(StoredLevelName());
  AddReward(*rewardtext);
  NextLevel();
}

void UIcontrol::DoubleClick() {
  AdsManager::Instance()->showRewardedVideo("DoubleClick_Reward");
  // The callback can run long after this press, so it holds a reference of its own to the screens.
  engine::Ref<UIcontrol> self(*this);
  // The reward may come late, after the player took the single reward and the next level was
  // built: that level was paid already, so only a reward while this win panel is up pays.
  AdsManager::successCallback().Replace([self] {
    if (self->winback->activeInHierarchy()) self->DoubleReward();
  });
  SDKManager::LogLevelComplete(StoredLevelName());
}

// NextLevel switches the win panel off, so a further reward for the same win fails the callback's
// winback test and pays nothing.
void UIcontrol::DoubleReward() {
  AddReward(*doubletext);
  SetDoubleControlActive(false);
  NextLevel();
}

void UIcontrol::ShowInterstitialVideo(const std::string& placement) {
  AdsManager::Instance()->showInterstitialVideo(placement);
}

void UIcontrol::UpdatePlayerSlider(float percentage) { ThisSlider->SetValue(percentage); }

void UIcontrol::UpdateAISlider(float percentage, int id) {
  // Every AI runner, every physics step.
  const std::uint64_t structure = gameObject().scene().structureVersion();
  // The component look-ups are repeated only when the bar or the scene structure has changed, or
  // while the list is empty; other calls reuse the pointers.
  if (m_markerBar != AIParentInSlider.handle() || m_markerStructure != structure || m_markerRects.empty()) {
    engine::RectTransform& bar = *AIParentInSlider;
    m_markerRects.clear();
    for (engine::Transform* marker : bar.transform().children())
      m_markerRects.push_back(marker->gameObject().GetComponent<engine::RectTransform>().Get());
    m_markerBar = AIParentInSlider.handle();
    m_markerStructure = structure;
  }
  if (id < 0 || static_cast<std::size_t>(id) >= m_markerRects.size()) {
    // Runs every physics step: one line per bad id and level is enough.
    if (std::find(m_reportedMarkerIds.begin(), m_reportedMarkerIds.end(), id) == m_reportedMarkerIds.end()) {
      m_reportedMarkerIds.push_back(id);
      engine::Debug::LogError("UIcontrol: AIParentInSlider has " +
                              std::to_string(AIParentInSlider->transform().childCount()) + " markers, no marker " +
                              std::to_string(id) + "; that runner's progress is not shown");
    }
    return;
  }
  // NaN or infinity would put the marker at an unusable position, so it stays where it was.
  if (!std::isfinite(percentage)) return;
  engine::RectTransform* marker = m_markerRects[static_cast<std::size_t>(id)];
  // A child without a RectTransform keeps its slot as null, so ids still match child indexes;
  // using that slot is reported as a missing reference.
  if (!marker) engine::ThrowMissingReference(typeid(engine::RectTransform));
  // Halfway, 0.5, lands at 195. The value isn't clamped, so 1.2 would put the marker at 468, past
  // the end of the bar.
  marker->anchoredPosition = {percentage * kMarkerTravel, 0.0f};
}

void UIcontrol::ResetSlider() {
  // Forgetting the logged ids lets a bad id be reported once more after each reset.
  m_reportedMarkerIds.clear();
  ThisSlider->SetValue(0.0f);
  for (engine::Transform* marker : AIParentInSlider->transform().children()) {
    marker->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition = engine::Vector2::zero();
    marker->gameObject().SetActive(false);
  }
}

void UIcontrol::ShowDangerEffect(bool show) {
  if (show) {
    SetAlpha(*m_redImage, 0.0f);
    // Repeated calls keep the one running tween instead of stacking new ones. It fades to 0.5 in
    // 0.3 s and back again, so a full pulse takes 0.6 s.
    if (!m_RoteTween.IsActive())
      m_RoteTween = engine::tween::Fade(*m_redImage, 0.5f, 0.3f).SetLoops(-1, engine::LoopType::Yoyo);
    return;
  }
  if (m_RoteTween.serial() == 0) return;  // no flash remembered
  m_RoteTween.Kill();
  // Killing the tween can leave the overlay partly visible, so its alpha is cleared by hand. The
  // empty tween assigned next has serial 0, which makes another switch-off return early.
  SetAlpha(*m_redImage, 0.0f);
  m_RoteTween = engine::Tween();
}

void UIcontrol::CloseDebugUIClikc() { DEBUGUI->SetActive(false); }

// Only members set in the template are listed. RankBase, m_kNowMoney, the flash tween and the
// marker cache are filled at run time and stay out.
void UIcontrol::Register(engine::TypeRegistry& r) {
  r.Component<UIcontrol>("UIcontrol")
      .Field("setback", &UIcontrol::setback)
      .Field("setbutton", &UIcontrol::setbutton)
      .Field("bgmbutton", &UIcontrol::bgmbutton)
      .Field("shockbutton", &UIcontrol::shockbutton)
      .Field("banbgm", &UIcontrol::banbgm)
      .Field("banshock", &UIcontrol::banshock)
      .Field("Rank", &UIcontrol::Rank)
      .Field("endUI", &UIcontrol::endUI)
      .Field("startUI", &UIcontrol::startUI)
      .Field("GameUI", &UIcontrol::GameUI)
      .Field("DEBUGUI", &UIcontrol::DEBUGUI)
      .Field("ChangeImage", &UIcontrol::ChangeImage)
      .Field("NormalImage", &UIcontrol::NormalImage)
      .Field("winback", &UIcontrol::winback)
      .Field("lostback", &UIcontrol::lostback)
      .Field("NoThanks", &UIcontrol::NoThanks)
      .Field("rewardtext", &UIcontrol::rewardtext)
      .Field("doubletext", &UIcontrol::doubletext)
      .Field("leveltext", &UIcontrol::leveltext)
      .Field("moneytext", &UIcontrol::moneytext)
      .Field("m_GameEntrances", &UIcontrol::m_GameEntrances)
      .Field("AI_Names", &UIcontrol::AI_Names)
      .Field("NowTurnAI_Name", &UIcontrol::NowTurnAI_Name)
      .Field("ThisSlider", &UIcontrol::ThisSlider)
      .Field("AIParentInSlider", &UIcontrol::AIParentInSlider)
      .Field("m_redImage", &UIcontrol::m_redImage);
}
