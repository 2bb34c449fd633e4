#pragma once
// The game events a headless run can stop at (--until EVENT), each a check of the scene as it
// stands after a frame.
#include <string>
#include <vector>

namespace app {

// The names --until accepts, in the order the usage lists them.
std::vector<std::string> RunEventNames();
bool IsRunEvent(const std::string& name);
// Whether the event has happened by now; false for an unknown name or while the scene lacks
// what the event is read from.
bool RunEventHappened(const std::string& name);

}  // namespace app
