// Replay files: whatever parses writes back to a text that parses to the same replay, within the
// size cap, and plays into the shipped game (its level and seed, its clicks and touches) without a
// fault, ending in the same state hash when played twice.
#include <cstdlib>

#include "app/replay.h"
#include "engine/core/debug.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const fuzz::ReplayTarget target;
  engine::Debug::Sink().Clear();
  std::string why;
  auto r = app::ParseReplay(std::string(fuzz::AsText(bytes, size)), why);
  if (!r) return 0;
  const std::string text = app::FormatReplay(*r);
  auto again = app::ParseReplay(text, why);
  if (!again || app::FormatReplay(*again) != text || again->events.size() != r->events.size()) std::abort();
  // The first seconds: the start screen, the walk-in and the first touches of any level; longer
  // replays are cut there, so each input stays quick.
  constexpr long kFrames = 240;
  if (target.Play(*r, kFrames) != target.Play(*r, kFrames)) std::abort();
  return 0;
}
