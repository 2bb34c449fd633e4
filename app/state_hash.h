#pragma once
// A fingerprint of the game state a player could see at one moment: the phase, and every
// runner's, guard's and searchlight's pose and state, found through the game controller's and
// the level's lists. Two runs that hash alike at the end played out alike.
#include <cstdint>
#include <string>

namespace app {

// 0 when no game controller is in the scene.
std::uint64_t GameStateHash();
std::string HashText(std::uint64_t h);  // 16 lower-case hex digits

}  // namespace app
