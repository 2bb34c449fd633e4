/*
 * Holds the spelling of enum members for templates and for readable output. RegisterGameEnums
 * hands each list of names and numbers to the type registry, and the ToString overloads search the
 * same tables through NameIn, so those six enums have a single spelling. Enums without a ToString
 * overload are registered from inline lists instead. The numbers repeat those in the header by
 * hand, so a new member needs a row here as well.
 */
#include "game/flow/GameEnums.h"

namespace {

constexpr EnumName kRoleStates[] = {{"NULL", 0},  {"IDLE", 1},      {"WALK", 2},       {"RUN", 3},
                                    {"JUMP", 4},  {"HIDE", 5},      {"DANCE", 6},      {"CATCH", 7},
                                    {"CHECK", 8}, {"DIE", 9},       {"ATTACK", 10},    {"JUMPTOCAR", 11},
                                    {"WALK_START_POS", 12},         {"ESCAPE", 13},    {"Walk_TO_JUMP_POS", 14},
                                    {"BeCatch", 15}};
// Shares names with kRoleStates under other numbers: HIDE is 3 here and 5 there, DIE is 4 here and
// 9 there. A raw number therefore means nothing without its enum type.
constexpr EnumName kThinkTypes[] = {{"IDLE", 0},     {"WALK", 1},           {"RUN", 2},
                                    {"HIDE", 3},     {"DIE", 4},            {"WAIT", 5},
                                    {"WALK_POS", 6}, {"WALK_JUMP_POS", 7},  {"WALK_START_POS", 8},
                                    {"FIX_WALK", 9}, {"JUMPTOCAR", 10},     {"DANCE", 11}};
constexpr EnumName kLegKinds[] = {{"Ground", 0}, {"Down", 1}, {"Up", 2}, {"JUMPDOWN", 3}, {"JUMPUP", 4}};
constexpr EnumName kPhases[] = {{"START", 0}, {"PLAY", 1}, {"END", 2}};
constexpr EnumName kCameraModes[] = {{"Start", 0}, {"CHANGE_LERP", 1}, {"Playing", 2}, {"End", 3}};
constexpr EnumName kCheckTypes[] = {{"NORMAL", 0}, {"CRAZY", 1}, {"SPECIAL", 2}, {"JOBCHECK", 3}};

}  // namespace

void RegisterGameEnums(engine::TypeRegistry& r) {
  RegisterEnumNames<RoleExcuteState>(r, kRoleStates);
  RegisterEnumNames<AIThinkType>(r, kThinkTypes);
  RegisterEnumNames<WalkForwardType>(r, kLegKinds);
  r.Enum<PlayerType>({{"ROLE", 0}, {"AI", 1}});
  RegisterEnumNames<GameStatueType>(r, kPhases);
  RegisterEnumNames<CameraFollowStatue>(r, kCameraModes);
  RegisterEnumNames<PoliceCheckType>(r, kCheckTypes);
  r.Enum<CoverStatue>({{"CLOSE", 0}, {"OPEN", 1}});
  r.Enum<HideCatchType>({{"USE", 0}, {"NOUSE", 1}});
  r.Enum<ObjectRoleType>({{"BOX", 0}, {"ROLE_PLAYER", 1}, {"FOLLOW_ROLE_PLAYER", 2}, {"OUTPOST_POLICE", 3},
                          {"OUTPOST_LIGHT", 4}, {"ENTER_BOX", 5}, {"EXIT_BOX", 6}});
  r.Enum<OUTPOSTLIGHTType>(
      {{"SCAN_0", 0}, {"SCAN_30", 1}, {"SCAN_60", 2}, {"SCAN_90", 3}, {"SACAN_120", 4}, {"SCAN_ALL", 5}});
}

// Scans the table row by row: DIE has value 9 and gives "DIE", while a number cast to 16 matches
// no row and gives "". The result points to a string literal, so the caller never frees it.
const char* ToString(RoleExcuteState v) { return NameIn(kRoleStates, v); }
const char* ToString(AIThinkType v) { return NameIn(kThinkTypes, v); }
const char* ToString(WalkForwardType v) { return NameIn(kLegKinds, v); }
const char* ToString(GameStatueType v) { return NameIn(kPhases, v); }
const char* ToString(CameraFollowStatue v) { return NameIn(kCameraModes, v); }
const char* ToString(PoliceCheckType v) { return NameIn(kCheckTypes, v); }
