/*
 * Passes a runner's entry on to the linked guard, provided the tripwire is set to ENTER and has a
 * guard.
 */
#include "game/triggers/PoliceTriggle.h"

#include "game/guards/PoliceAI.h"
#include "game/runners/Player.h"

void PoliceTriggle::OnEnter(engine::Collider& other) {
  if (!RunnerOf(other) || m_kType != TrrigeExcuteType::ENTER || !m_kAiBase) return;
  // The cast gives null for a guard of another kind, which is then left alone.
  if (engine::Ref<PoliceAI> police = m_kAiBase.As<PoliceAI>()) police->SetTrrigeStuckTypeEnter();
}

void PoliceTriggle::Register(engine::TypeRegistry& r) {
  r.Enum<TrrigeExcuteType>({{"ENTER", 0}, {"STAY", 1}, {"EXIT", 2}});
  auto b = r.Component<PoliceTriggle>("PoliceTriggle");
  BaseFields(b)
      .Field("ID", &PoliceTriggle::ID)
      .Field("m_kAiBase", &PoliceTriggle::m_kAiBase)
      .Field("m_kType", &PoliceTriggle::m_kType);
}
