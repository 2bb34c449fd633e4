/*
 * Hands the zone's two id lists to the game controller when the main runner enters.
 */
#include "game/triggers/ZoneTriggle.h"

#include "game/flow/GameEntrance.h"
#include "game/runners/Player.h"

void ZoneTriggle::OnEnter(engine::Collider& other) {
  engine::Ref<Player> runner = RunnerOf(other);
  if (!runner || runner->m_kPlayerType != PlayerType::ROLE) return;
  // Uses the runner's own controller reference, not the one this trigger found on waking.
  runner->m_kGameEntrance->CheckBackPoliceStop(m_ZonePoliceIdList, m_ZoneLightIdList);
}

void ZoneTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<ZoneTriggle>("ZoneTriggle");
  BaseFields(b)
      .Field("m_ZonePoliceIdList", &ZoneTriggle::m_ZonePoliceIdList)
      .Field("m_ZoneLightIdList", &ZoneTriggle::m_ZoneLightIdList);
}
