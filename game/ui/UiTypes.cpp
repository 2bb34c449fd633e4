/*
 * Fills two registries at start-up: the type registry passed in receives the three UI classes, and
 * the process-wide method registry receives their button handlers under text keys. A layout refers
 * to handlers by key, so this has to run before such a layout is loaded.
 */
#include "game/ui/UiTypes.h"

#include "engine/ui/ui_methods.h"
#include "game/ui/UIDeBug.h"
#include "game/ui/UIbase.h"
#include "game/ui/UIcontrol.h"

void RegisterGameUiTypes(engine::TypeRegistry& r) {
  UIcontrol::Register(r);
  UIbase::Register(r);
  UIDeBug::Register(r);

  // Button handlers; must be known before a layout that binds them is loaded.
  auto& m = engine::UiMethodRegistry::Instance();
  // The key is plain text the compiler can't check against a layout; a renamed method may keep its
  // key, but a changed key must change in the layouts too.
  m.Register<UIcontrol>("startgame", &UIcontrol::startgame);
  m.Register<UIcontrol>("SetbackDo", &UIcontrol::SetbackDo);
  m.Register<UIcontrol>("bgmclick", &UIcontrol::bgmclick);
  m.Register<UIcontrol>("shockclick", &UIcontrol::shockclick);
  m.Register<UIcontrol>("NextLevel", &UIcontrol::NextLevel);
  m.Register<UIcontrol>("resetgame", &UIcontrol::resetgame);
  m.Register<UIcontrol>("SingleClick", &UIcontrol::SingleClick);
  m.Register<UIcontrol>("DoubleClick", &UIcontrol::DoubleClick);
  m.Register<UIcontrol>("ShowDebugClick", &UIcontrol::ShowDebugClick);
  m.Register<UIcontrol>("CloseDebugUIClikc", &UIcontrol::CloseDebugUIClikc);
  m.Register<UIDeBug>("OnChangeRoleModeClick", &UIDeBug::OnChangeRoleModeClick);
  m.Register<UIDeBug>("OnChangeCameraClick", &UIDeBug::OnChangeCameraClick);
  m.Register<UIDeBug>("OnMatchRoleAndAIClick", &UIDeBug::OnMatchRoleAndAIClick);
  m.Register<UIDeBug>("OnCloseDebugUIClick", &UIDeBug::OnCloseDebugUIClick);
}
