#pragma once
// Game-wide enumerations shared by the controller, runners, guards, triggers, props and screens.
// Their values are fixed: they are compared, stored and passed between subsystems as numbers.
//
// System headers that define the C macro NULL are included here first, so that the macro can be
// removed once (see NoNullMacro.h) and not come back with a later include. The POSIX ones are
// here because front ends and tools include them after game headers (tests/game/null_macro_test.cpp
// includes them after every game header).
#include <dlfcn.h>
#include <locale.h>
#include <signal.h>
#include <sys/socket.h>

#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/type_registry.h"
#include "engine/core/core.h"

#include "game/NoNullMacro.h"

enum class RoleExcuteState : std::int32_t {
  NULL = 0,
  IDLE = 1,
  WALK = 2,
  RUN = 3,
  JUMP = 4,
  HIDE = 5,
  DANCE = 6,
  CATCH = 7,
  CHECK = 8,
  DIE = 9,
  ATTACK = 10,
  JUMPTOCAR = 11,
  WALK_START_POS = 12,
  ESCAPE = 13,
  Walk_TO_JUMP_POS = 14,
  BeCatch = 15,
};

enum class AIThinkType : std::int32_t {
  IDLE = 0,
  WALK = 1,
  RUN = 2,
  HIDE = 3,
  DIE = 4,
  WAIT = 5,
  WALK_POS = 6,
  WALK_JUMP_POS = 7,
  WALK_START_POS = 8,
  FIX_WALK = 9,
  JUMPTOCAR = 10,
  DANCE = 11,
};

enum class WalkForwardType : std::int32_t { Ground = 0, Down = 1, Up = 2, JUMPDOWN = 3, JUMPUP = 4 };

enum class PlayerType : std::int32_t { ROLE = 0, AI = 1 };

enum class GameStatueType : std::int32_t { START = 0, PLAY = 1, END = 2 };

enum class CameraFollowStatue : std::int32_t { Start = 0, CHANGE_LERP = 1, Playing = 2, End = 3 };

enum class PoliceCheckType : std::int32_t { NORMAL = 0, CRAZY = 1, SPECIAL = 2, JOBCHECK = 3 };

enum class CoverStatue : std::int32_t { CLOSE = 0, OPEN = 1 };

enum class HideCatchType : std::int32_t { USE = 0, NOUSE = 1 };

enum class ObjectRoleType : std::int32_t {
  BOX = 0,
  ROLE_PLAYER = 1,
  FOLLOW_ROLE_PLAYER = 2,
  OUTPOST_POLICE = 3,
  OUTPOST_LIGHT = 4,
  ENTER_BOX = 5,
  EXIT_BOX = 6,
};

enum class OUTPOSTLIGHTType : std::int32_t { SCAN_0 = 0, SCAN_30 = 1, SCAN_60 = 2, SCAN_90 = 3, SACAN_120 = 4, SCAN_ALL = 5 };

// Registers the member names above for templates (enum fields accept a name or a number).
void RegisterGameEnums(engine::TypeRegistry& r);

// An enumeration's member names, written once: the table registers them for templates and is
// what ToString reads, so a log, a trace and a template always spell a member alike.
struct EnumName {
  const char* name;
  std::int32_t value;
};

template <class E, std::size_t N>
void RegisterEnumNames(engine::TypeRegistry& r, const EnumName (&names)[N]) {
  std::vector<std::pair<std::string, int>> members;
  members.reserve(N);
  for (const EnumName& m : names) members.emplace_back(m.name, m.value);
  r.Enum<E>(std::move(members));
}

// The member's name, or "" for a value without a member.
template <class E, std::size_t N>
const char* NameIn(const EnumName (&names)[N], E v) {
  for (const EnumName& m : names)
    if (m.value == static_cast<std::int32_t>(v)) return m.name;
  return "";
}

// Readable names for logs and traces; empty for a value without a member.
const char* ToString(RoleExcuteState v);
const char* ToString(AIThinkType v);
const char* ToString(WalkForwardType v);
const char* ToString(GameStatueType v);
const char* ToString(CameraFollowStatue v);
const char* ToString(PoliceCheckType v);

#include "game/NoNullMacro.h"
