#include "game/triggers/EndStriggle.h"

#include <cstddef>

#include "game/flow/GameEntrance.h"
#include "game/runners/Emoticon.h"
#include "game/runners/Player.h"

void EndStriggle::OnEnter(engine::Collider& other) {
  engine::Ref<Player> runner = RunnerOf(other);
  if (!runner) return;

  // Every finisher blows the end wall again; the blow only shows the same smoke.
  runner->m_kGameEntrance->ShowBoobWall(false);
  GameEntrance& game = *m_kGameEntrance;
  game.AddVectoryTeam(runner);
  runner->m_bPrisonEnd = true;

  if (runner->m_kPlayerType == PlayerType::AI) {
    m_kHaveStriggleName.push_back(runner->m_sRoleName);
    // A rival that crosses after the main runner ended the race (in the same physics step) was
    // frozen with those still on the route; left frozen, it would never walk to the car and the
    // car would wait for it for good. As a finisher it boards with the others.
    if (game.m_kGameStatue == GameStatueType::END) runner->SetTouchControlState(false);
    runner->SetKAiThinkType(AIThinkType::DANCE);
    return;
  }

  // The main runner ends the race: rivals still on the route stay where they are.
  const std::vector<engine::Ref<Player>>& runners = game.m_kRolesPlayers;
  for (std::size_t i = 0; i < runners.size(); ++i) {
    Player& p = *runners[i];
    if (p.m_kPlayerType == PlayerType::AI && !p.m_bPrisonEnd) p.SetTouchControlState(true);
  }
  runner->m_kMainPlayerEmotion->ShowEmoji(Emoticon::EmoticonType::Win);
  game.m_kGameStatue = GameStatueType::END;
  game.SetSpecialRunStatue(false);
  game.SetGameStatues(CameraFollowStatue::End);
  runner->SetVectorGameState();
  game.ViectoryGamePlayJump();
}

void EndStriggle::OnDisable() {
  m_kWaitPlayerNames.clear();
  m_kHaveStriggleName.clear();
}

bool EndStriggle::NeedWaitStatu(const std::string& name) const {
  return ListsName(m_kWaitPlayerNames, name);
}

bool EndStriggle::NowEnterStatue(const std::string& name) const {
  return ListsName(m_kHaveStriggleName, name);
}

void EndStriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<EndStriggle>("EndStriggle");
  BaseFields(b)
      .Field("m_kWaitPlayerNames", &EndStriggle::m_kWaitPlayerNames)
      .Field("m_kHaveStriggleName", &EndStriggle::m_kHaveStriggleName);
}
