#include "game/triggers/HideCatchTriigle.h"


bool HideCatchTriigle::NeedWaitStatu(const std::string& name) const {
  return ListsName(m_kWaitPlayerNames, name);
}

bool HideCatchTriigle::NowEnterStatue(const std::string& name) const {
  return ListsName(m_kHaveStriggleName, name);
}

void HideCatchTriigle::ClearData() {
  m_kWaitPlayerNames.clear();
  m_kHaveStriggleName.clear();
}

void HideCatchTriigle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<HideCatchTriigle>("HideCatchTriigle");
  BaseFields(b)
      .Field("HideIndex", &HideCatchTriigle::HideIndex)
      .Field("m_kWaitPlayerNames", &HideCatchTriigle::m_kWaitPlayerNames)
      .Field("m_kHaveStriggleName", &HideCatchTriigle::m_kHaveStriggleName);
}
