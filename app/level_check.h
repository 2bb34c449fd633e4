#pragma once
// The checks of one level template that need it built and played: ids that bind placeholders,
// route holders, tripwires, zones and searchlights; and a walk-through of the route by an
// unseen main runner that checks the legs each corner gives, where jumps and climbs set the
// runner down, that every trigger volume lies on the route, and that no wall stands in an
// arrest guard's way.
#include <string>

#include "engine/core/vector.h"
#include "game/flow/GameEnums.h"

namespace app {

class Findings;

inline constexpr int kLevelTemplates = 4;  // "Level/Level0" to "Level/Level3"
std::string LevelPath(int index);

// The leg the corner rule gives a runner facing `forward` at `from` heading for `to`: flat within
// 10 degrees of the facing, a climb beyond 80, a jump between.
WalkForwardType CornerLeg(engine::Vector3 forward, engine::Vector3 from, engine::Vector3 to);

// Adds the problems of level template `index`; nothing when the template is missing (the
// template needs report that).
void CheckLevel(int index, Findings& out);

}  // namespace app
