#include "game/flow/GameEnums.h"

namespace {

template <class E>
struct Members {
  std::vector<std::pair<std::string, int>> list;
  const char* Name(E v) const {
    for (const auto& m : list)
      if (m.second == static_cast<int>(v)) return m.first.c_str();
    return "";
  }
};

const Members<RoleExcuteState>& RoleStates() {
  static const Members<RoleExcuteState> m{{{"NULL", 0}, {"IDLE", 1}, {"WALK", 2}, {"RUN", 3}, {"JUMP", 4},
                                           {"HIDE", 5}, {"DANCE", 6}, {"CATCH", 7}, {"CHECK", 8}, {"DIE", 9},
                                           {"ATTACK", 10}, {"JUMPTOCAR", 11}, {"WALK_START_POS", 12},
                                           {"ESCAPE", 13}, {"Walk_TO_JUMP_POS", 14}, {"BeCatch", 15}}};
  return m;
}
const Members<AIThinkType>& ThinkTypes() {
  static const Members<AIThinkType> m{{{"IDLE", 0}, {"WALK", 1}, {"RUN", 2}, {"HIDE", 3}, {"DIE", 4}, {"WAIT", 5},
                                       {"WALK_POS", 6}, {"WALK_JUMP_POS", 7}, {"WALK_START_POS", 8},
                                       {"FIX_WALK", 9}, {"JUMPTOCAR", 10}, {"DANCE", 11}}};
  return m;
}
const Members<WalkForwardType>& LegKinds() {
  static const Members<WalkForwardType> m{{{"Ground", 0}, {"Down", 1}, {"Up", 2}, {"JUMPDOWN", 3}, {"JUMPUP", 4}}};
  return m;
}
const Members<GameStatueType>& Phases() {
  static const Members<GameStatueType> m{{{"START", 0}, {"PLAY", 1}, {"END", 2}}};
  return m;
}
const Members<CameraFollowStatue>& CameraModes() {
  static const Members<CameraFollowStatue> m{{{"Start", 0}, {"CHANGE_LERP", 1}, {"Playing", 2}, {"End", 3}}};
  return m;
}

}  // namespace

void RegisterGameEnums(engine::TypeRegistry& r) {
  r.Enum<RoleExcuteState>(RoleStates().list);
  r.Enum<AIThinkType>(ThinkTypes().list);
  r.Enum<WalkForwardType>(LegKinds().list);
  r.Enum<PlayerType>({{"ROLE", 0}, {"AI", 1}});
  r.Enum<GameStatueType>(Phases().list);
  r.Enum<CameraFollowStatue>(CameraModes().list);
  r.Enum<PoliceCheckType>({{"NORMAL", 0}, {"CRAZY", 1}, {"SPECIAL", 2}, {"JOBCHECK", 3}});
  r.Enum<CoverStatue>({{"CLOSE", 0}, {"OPEN", 1}});
  r.Enum<HideCatchType>({{"USE", 0}, {"NOUSE", 1}});
  r.Enum<ObjectRoleType>({{"BOX", 0}, {"ROLE_PLAYER", 1}, {"FOLLOW_ROLE_PLAYER", 2}, {"OUTPOST_POLICE", 3},
                          {"OUTPOST_LIGHT", 4}, {"ENTER_BOX", 5}, {"EXIT_BOX", 6}});
  r.Enum<OUTPOSTLIGHTType>(
      {{"SCAN_0", 0}, {"SCAN_30", 1}, {"SCAN_60", 2}, {"SCAN_90", 3}, {"SACAN_120", 4}, {"SCAN_ALL", 5}});
}

const char* ToString(RoleExcuteState v) { return RoleStates().Name(v); }
const char* ToString(AIThinkType v) { return ThinkTypes().Name(v); }
const char* ToString(WalkForwardType v) { return LegKinds().Name(v); }
const char* ToString(GameStatueType v) { return Phases().Name(v); }
const char* ToString(CameraFollowStatue v) { return CameraModes().Name(v); }
