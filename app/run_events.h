#pragma once
// The game events a headless run can stop at (--until EVENT), each a check of the scene and the
// local ad SDK as they stand after a frame.
#include <string>
#include <vector>

namespace app {

// What a run started from, for the events that are a change since then.
struct RunStart {
  int nowLevel = 1;  // stored "NowLevel" when the game scene was built
  // Reads the store now.
  static RunStart Now();
};

// The names --until accepts, in the order the usage lists them.
std::vector<std::string> RunEventNames();
bool IsRunEvent(const std::string& name);
// Whether the event has happened by now; false for an unknown name or while the scene (or the
// local ad SDK) lacks what the event is read from.
bool RunEventHappened(const std::string& name, const RunStart& start);

}  // namespace app
