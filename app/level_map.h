#pragma once
// `lockdown --map N FILE.svg`: level N (template N mod 4) drawn from above and from the side as
// an SVG picture: the solid blocks in their material colours, the route with its leg kinds, the
// trigger volumes by kind, the placeholders of guards, covers and car, guards' patrol points and
// view sectors, searchlights, the finish and the car.
#include <ostream>
#include <string>

namespace app {

// The picture as SVG text; empty when the level does not build.
std::string LevelMapSvg(int storedLevel);
// Writes the picture to `file` (through a temporary file and a rename); 0 on success, 1 when the
// level does not build or the file cannot be written (the reason goes to `err`).
int RunLevelMap(int storedLevel, const std::string& file, std::ostream& err);

}  // namespace app
