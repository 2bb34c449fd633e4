#pragma once
// The checks of one level template that need it built and played: ids that bind placeholders,
// route holders and trigger volumes; and a walk-through of the route by an unseen main runner
// that checks the legs each corner gives, where jumps and climbs set the runner down, and that
// every trigger volume lies on the route.
#include <string>

namespace app {

class Findings;

inline constexpr int kLevelTemplates = 4;  // "Level/Level0" to "Level/Level3"
std::string LevelPath(int index);

// Adds the problems of level template `index`; nothing when the template is missing (the
// template needs report that).
void CheckLevel(int index, Findings& out);

}  // namespace app
