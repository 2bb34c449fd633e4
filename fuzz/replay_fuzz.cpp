// Replay files: whatever parses writes back to a text that parses to the same replay, within the
// size cap, and plays into an engine without a fault.
#include <cstdlib>

#include "app/replay.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  engine::Debug::Sink().Clear();
  std::string why;
  auto r = app::ParseReplay(std::string(fuzz::AsText(bytes, size)), why);
  if (!r) return 0;
  const std::string text = app::FormatReplay(*r);
  auto again = app::ParseReplay(text, why);
  if (!again || app::FormatReplay(*again) != text || again->events.size() != r->events.size()) std::abort();
  if (r->frames > 600) return 0;  // short replays are played out in full
  engine::Engine engine;
  app::ReplaySource source(*r);
  app::FrameInput input;
  for (long f = 0; f < r->frames; ++f) {
    input.clear();
    source.BeforeFrame(f, input);
    app::ApplyInput(input);
    engine.Tick(1.0f / 60.0f);
  }
  return 0;
}
