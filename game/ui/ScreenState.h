#pragma once
// What the guards, arrest guards and hide spots ask of the screens. A scene without the screen
// controller (tools, small test scenes) has no pausing screen and no danger flash.
#include "engine/core/core.h"
#include "game/ui/UIcontrol.h"

// The start screen or the debug panel is up: the game stands still.
inline bool ScreensPauseGame() {
  UIcontrol* ui = UIcontrol::Instance.Get();
  if (!ui) return false;
  return (ui->startUI && ui->startUI->activeSelf()) || (ui->DEBUGUI && ui->DEBUGUI->activeSelf());
}

// Switches the pulsing red danger flash on or off.
inline void ShowDanger(bool on) {
  if (UIcontrol* ui = UIcontrol::Instance.Get()) ui->ShowDangerEffect(on);
}

#include "game/NoNullMacro.h"
