/*
 * Pops up a mood bubble and hides it again, using a tween as the timer. Two clocks run side by
 * side: ThisTween, replaced at each showing, hides the frame, while a separate sequence releases
 * the runner's m_kShowEmoticon lock, which makes ShowEmoji refuse new pictures. Update calls
 * ShowEmoji too, when the watched guard is near.
 */
#include <string>

#include "engine/core/core.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

#include "game/runners/Emoticon.h"
#include "game/flow/GameEntrance.h"
#include "game/runners/Player.h"

namespace {
constexpr float kNervousDistance = 8.0f;  // world units between bubble and guard
}

// A null result tells ShowEmoji to leave the picture alone and start no timer.
const std::vector<std::string>* Emoticon::SpritesOf(EmoticonType type) const {
  switch (type) {
    case EmoticonType::EnterGame: return &EnterGameSprite;
    case EmoticonType::Nervous: return &LookPoliceSprite;
    case EmoticonType::Fail: return &FailGameSprite;
    case EmoticonType::Win: return &WinGameSprite;
    case EmoticonType::NULL: break;
  }
  return nullptr;
}

void Emoticon::StartDisplayTween() {
  // The scale barely changes; the tween is the display timer, its completion hides the frame.
  engine::Ref<Emoticon> self(this);
  ThisTween = engine::tween::ScaleX(transform(), 0.99f, EmojiDisplayTime);
  ThisTween.OnComplete([self] { self->Frame->SetActive(false); });
}

void Emoticon::ShowEmoji(EmoticonType type) {
  Player& player = *m_Player;
  if (player.m_kShowEmoticon) return;
  player.m_kShowEmoticon = true;
  // A timer still running from the last picture would hide this one early. That happens with the
  // defaults, as the lock lasts 0.5 s and a picture 1 s.
  if (ThisTween.IsActive()) ThisTween.Kill(false);
  ThisTween = engine::Tween();
  // Undoes the slight shrink in x that the last timer tween left behind.
  transform().SetLocalScale(engine::Vector3::one());
  Frame->SetActive(true);
  if (const std::vector<std::string>* sprites = SpritesOf(type)) {
    if (sprites->empty()) {
      const std::string mood = std::to_string(static_cast<int>(type));
      engine::ReportFault(gameObject().name() + " mood " + mood,
                          "template fault: emoticon '" + gameObject().name() + "' has no sprite for mood " + mood +
                              "; list one in its template");
    } else {
      const int n = static_cast<int>(sprites->size());
      // The upper bound is left out: with three sprites the index is 0, 1 or 2.
      Emoji->sprite = (*sprites)[static_cast<std::size_t>(engine::Random::Range(0, n))];
    }
    StartDisplayTween();
  }
  engine::Ref<Player> owner = m_Player;
  // Linked to the player, not to the bubble, because the callback writes to the player.
  engine::tween::NewSequence()
      .AppendInterval(NextUpdateTime)
      .AppendCallback([owner] { owner->m_kShowEmoticon = false; })
      .SetLink(player);
}

void Emoticon::ShowPoliceEmoticon() {
  if (ThisTween.IsActive()) ThisTween.Kill(false);
  ThisTween = engine::Tween();
  Frame->SetActive(true);
  StartDisplayTween();
}

void Emoticon::Update() {
  // Every runner, every frame: each reference is resolved once, and the guard first, as most
  // bubbles have none to be nervous of (each check only returns, so their order is free).
  if (IsPolice) return;
  const engine::GameObject* police = NowPolice.Get();
  if (!police) return;
  const Player* player = m_Player.Get();
  const GameEntrance* game = player ? player->m_kGameEntrance.Get() : nullptr;
  if (!game) return;
  if (game->m_kGameStatue != GameStatueType::PLAY) return;
  const RoleExcuteState state = player->KNowRoleExcuteState();
  if (state == RoleExcuteState::CATCH || state == RoleExcuteState::DIE) return;
  // Time adds up only in frames that pass the checks above, so time outside play doesn't count.
  nowtime += engine::Time::deltaTime();
  if (nowtime < NextUpdateTime) return;
  // The overshoot is dropped: a check made at 0.52 s is still followed by a full 0.5 s wait.
  nowtime = 0;
  // A distance of exactly 8 still counts as near.
  if (engine::Vector3::Distance(transform().position(), police->transform().position()) <= kNervousDistance)
    ShowEmoji(EmoticonType::Nervous);
}

void Emoticon::Register(engine::TypeRegistry& r) {
  r.Enum<EmoticonType>({{"NULL", 0}, {"EnterGame", 1}, {"Nervous", 2}, {"Fail", 3}, {"Win", 4}});
  r.Component<Emoticon>("Emoticon")
      .Field("m_Player", &Emoticon::m_Player)
      .Field("Frame", &Emoticon::Frame)
      .Field("Emoji", &Emoticon::Emoji)
      .Field("EnterGameSprite", &Emoticon::EnterGameSprite)
      .Field("LookPoliceSprite", &Emoticon::LookPoliceSprite)
      .Field("FailGameSprite", &Emoticon::FailGameSprite)
      .Field("WinGameSprite", &Emoticon::WinGameSprite)
      .Field("EmojiDisplayTime", &Emoticon::EmojiDisplayTime)
      .Field("NowPolice", &Emoticon::NowPolice)
      .Field("NextUpdateTime", &Emoticon::NextUpdateTime)
      .Field("IsPolice", &Emoticon::IsPolice);
}
