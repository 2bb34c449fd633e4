#pragma once
// Replay files: the seed, the stored level and every input event of a run, frame by frame, so
// that a run can be played again to the letter. The format is text, one record per line:
//
//   lockdown-replay 1        format and version
//   seed 7                   seed of the run (0 to 4294967295)
//   level 1                  "NowLevel" the run started with (0 to 1000000)
//   frames 2642              length of the run in fixed 1/60 s frames
//   12 click StartButton     events: frame (0-based, in order), then the event
//   130 down 0 540 700       down/move/up FINGER X Y (finger 0 to 9, pixels 0 to 100000)
//   131 move 0 543 700
//   200 up 0 540 700
//   300 cancel 0
//   end                      marks a complete file
//
// Lines end in LF and words are separated by one space. A replay file is outside input:
// anything else, a file over kMaxReplayBytes or a frame past the run's end is refused whole.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_input.h"

namespace app {

inline constexpr std::size_t kMaxReplayBytes = 16u << 20;
inline constexpr long kMaxReplayFrames = 86400L * 60;  // the longest headless run

struct Replay {
  std::uint32_t seed = 1;
  int level = 1;
  long frames = 0;
  std::vector<std::pair<long, InputEvent>> events;  // frame, event; frames never decrease
};

std::string FormatReplay(const Replay& replay);
// Empty with `error` ("line N: why") when the text is not a well-formed replay.
std::optional<Replay> ParseReplay(const std::string& text, std::string& error);
// Reads and parses a file; refuses one over kMaxReplayBytes before reading it all.
std::optional<Replay> LoadReplay(const std::string& path, std::string& error);
// Writes through a temporary file and a rename, so a reader never sees half a replay.
bool SaveReplay(const Replay& replay, const std::string& path, std::string& error);

// Hands a replay's events out frame by frame.
class ReplaySource {
 public:
  explicit ReplaySource(const Replay& replay) : replay_(replay) {}
  // Appends the events of `frame`; frames must be asked for in order.
  void BeforeFrame(long frame, FrameInput& out);

 private:
  const Replay& replay_;
  std::size_t next_ = 0;
};

}  // namespace app
