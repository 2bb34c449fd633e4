#pragma once
// The speech bubble over a runner's (or a guard's) head: a random picture of one mood pops up
// for EmojiDisplayTime seconds. A lock on the runner (Player::m_kShowEmoticon) keeps pictures
// at least NextUpdateTime seconds apart.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "game/flow/GameEnums.h"

namespace engine {
class Image;
}

class Player;

class Emoticon : public engine::Behaviour {
 public:
  enum class EmoticonType : std::int32_t { NULL = 0, EnterGame = 1, Nervous = 2, Fail = 3, Win = 4 };

  engine::Ref<Player> m_Player;                // owner; set by the runner when it wakes
  engine::Ref<engine::GameObject> Frame;       // shown while a picture is up (template)
  engine::Ref<engine::Image> Emoji;            // shows the picture (template)
  std::vector<std::string> EnterGameSprite;    // sprite names per mood (template)
  std::vector<std::string> LookPoliceSprite;
  std::vector<std::string> FailGameSprite;
  std::vector<std::string> WinGameSprite;
  float EmojiDisplayTime = 1.0f;               // s a picture stays up
  engine::Ref<engine::GameObject> NowPolice;   // guard whose nearness is watched; may be empty
  float NextUpdateTime = 0.5f;                 // s of the lock, and of the proximity check
  bool IsPolice = false;                       // a guard's bubble: no proximity check

  // Shows a picture of `type` unless the runner's lock is on. NULL shows the frame only, with
  // no display timer, so it stays up until another picture's timer ends. An empty sprite array
  // shows the frame (timed as usual) without changing the picture, and logs one template fault.
  void ShowEmoji(EmoticonType type);
  // The frame for EmojiDisplayTime seconds, no picture, no lock.
  void ShowPoliceEmoticon();

  void Update() override;  // proximity check

  bool HasDisplayTween() const { return ThisTween.IsActive(); }

  static void Register(engine::TypeRegistry& r);

 private:
  const std::vector<std::string>* SpritesOf(EmoticonType type) const;
  void StartDisplayTween();

  engine::Tween ThisTween;  // display timer of the picture now up
  float nowtime = 0;        // s since the last proximity check
};

#include "game/NoNullMacro.h"
