/*
 * Writes a run's seed, level and input as text and reads it back under strict checks, then feeds
 * the events to a run frame by frame. Loading checks the file size, reads the bytes and parses
 * them in one pass, where the line number decides which header field is expected and later lines
 * are events until the end mark. Nothing partial is returned: the first bad line ends the parse
 * with its number.
 */
#include "app/replay.h"

#include "app/atomic_file.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/decimal.h"

namespace app {
namespace {

constexpr int kMaxFinger = 9;
constexpr double kMaxPixel = 100000.0;
constexpr std::size_t kMaxName = 64;

const char* KindWord(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Kind::Down: return "down";
    case InputEvent::Kind::Move: return "move";
    case InputEvent::Kind::Up: return "up";
    case InputEvent::Kind::Cancel: return "cancel";
    case InputEvent::Kind::Click: return "click";
  }
  return "?";
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // enough digits to come back exact
  return buf;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::size_t start = 0;
  while (true) {
    std::size_t sp = line.find(' ', start);
    // At the last word sp is npos, and the huge count is cut at the end of the line. Nothing is
    // merged or dropped: two spaces in a row give an empty word, and an empty line gives one, so
    // callers can always read w[0].
    w.push_back(line.substr(start, sp - start));
    if (sp == std::string::npos) break;
    start = sp + 1;
  }
  return w;
}

bool Whole(const std::string& s, double lo, double hi, long& out) {
  double v = 0;
  if (!engine::ParseDecimal(s, v) || v != std::floor(v) || v < lo || v > hi) return false;
  out = static_cast<long>(v);
  return true;
}

bool Pixel(const std::string& s, float& out) {
  double v = 0;
  if (!engine::ParseDecimal(s, v) || v < 0 || v > kMaxPixel) return false;
  out = static_cast<float>(v);
  return true;
}

bool WidgetName(const std::string& s) {
  if (s.empty() || s.size() > kMaxName) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// One event line after its frame number; false with `why` set.
bool ParseEvent(const std::vector<std::string>& w, InputEvent& e, std::string& why) {
  // The caller has checked that there are at least two words; w[0] is the frame.
  const std::string& kind = w[1];
  if (kind == "click") {
    if (w.size() != 3 || !WidgetName(w[2])) {
      why = "click needs one widget name of letters, digits, '_', '-' or '.' (at most 64)";
      return false;
    }
    e = {InputEvent::Kind::Click, 0, {}, w[2]};
    return true;
  }
  InputEvent::Kind k;
  if (kind == "down") k = InputEvent::Kind::Down;
  else if (kind == "move") k = InputEvent::Kind::Move;
  else if (kind == "up") k = InputEvent::Kind::Up;
  else if (kind == "cancel") k = InputEvent::Kind::Cancel;
  else {
    why = "unknown event '" + kind + "'";
    return false;
  }
  // Counts include the frame and the kind: `300 cancel 0` is 3 words, `130 down 0 540 700` is 5.
  // An exact match refuses extra words at the end.
  const std::size_t want = k == InputEvent::Kind::Cancel ? 3 : 5;
  long finger = 0;
  if (w.size() != want || !Whole(w[2], 0, kMaxFinger, finger)) {
    why = kind + (want == 3 ? " needs a finger (0 to 9)" : " needs a finger (0 to 9) and x y pixels (0 to 100000)");
    return false;
  }
  e = {k, static_cast<int>(finger), {}, {}};
  if (want == 5 && (!Pixel(w[3], e.position.x) || !Pixel(w[4], e.position.y))) {
    why = kind + " needs x y pixels from 0 to 100000";
    return false;
  }
  return true;
}

}  // namespace

std::string FormatReplay(const Replay& r) {
  std::ostringstream o;
  o << "lockdown-replay 1\nseed " << r.seed << "\nlevel " << r.level << "\nframes " << r.frames << "\n";
  for (const auto& [frame, e] : r.events) {
    o << frame << ' ' << KindWord(e.kind);
    if (e.kind == InputEvent::Kind::Click) o << ' ' << e.name;
    else o << ' ' << e.finger;
    if (e.kind != InputEvent::Kind::Click && e.kind != InputEvent::Kind::Cancel)
      o << ' ' << Number(e.position.x) << ' ' << Number(e.position.y);
    o << '\n';
  }
  o << "end\n";
  return o.str();
}

std::optional<Replay> ParseReplay(const std::string& text, std::string& error) {
  if (text.size() > kMaxReplayBytes) {
    error = "the replay is larger than 16 MiB";
    return std::nullopt;
  }
  Replay r;
  std::size_t pos = 0;
  // Counts from 1 once the first line is read, and doubles as the parser's state for the four
  // header lines.
  long lineNo = 0;
  bool ended = false;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    ++lineNo;
    // Text cut off inside its last line stops here, even when that line reads `end`.
    if (nl == std::string::npos) return fail("the last line does not end in a line feed");
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (ended) return fail("nothing may follow 'end'");
    std::vector<std::string> w = Words(line);
    long v = 0;
    // `continue` here goes on with the while loop, so a header line never reaches the event code
    // below.
    switch (lineNo) {
      case 1:
        if (line != "lockdown-replay 1") return fail("not a lockdown replay of version 1");
        continue;
      case 2:
        if (w.size() != 2 || w[0] != "seed" || !Whole(w[1], 0, 4294967295.0, v))
          return fail("expected 'seed N' with N from 0 to 4294967295");
        r.seed = static_cast<std::uint32_t>(v);
        continue;
      case 3:
        if (w.size() != 2 || w[0] != "level" || !Whole(w[1], 0, 1000000, v))
          return fail("expected 'level N' with N from 0 to 1000000");
        r.level = static_cast<int>(v);
        continue;
      case 4:
        if (w.size() != 2 || w[0] != "frames" || !Whole(w[1], 0, kMaxReplayFrames, v))
          return fail("expected 'frames N' with N from 0 to 5184000");
        r.frames = v;
        continue;
      default: break;
    }
    if (line == "end") {
      ended = true;
      continue;
    }
    long frame = 0;
    if (w.size() < 2 || !Whole(w[0], 0, kMaxReplayFrames, frame)) return fail("expected 'FRAME EVENT ...' or 'end'");
    // Frames count from 0, so a run of 200 frames takes events up to 199, and a run of 0 takes
    // none.
    if (frame >= r.frames) return fail("frame " + w[0] + " is past the run's " + std::to_string(r.frames) + " frames");
    // Equal frames are fine and keep their order; ReplaySource relies on the sorting, since its
    // cursor moves forward only.
    if (!r.events.empty() && frame < r.events.back().first) return fail("frames must not go back");
    InputEvent e;
    std::string why;
    if (!ParseEvent(w, e, why)) return fail(why);
    r.events.emplace_back(frame, std::move(e));
  }
  if (lineNo < 4) {
    ++lineNo;
    return fail("the header (format, seed, level, frames) is incomplete");
  }
  if (!ended) {
    ++lineNo;
    return fail("missing 'end': the replay is cut short");
  }
  return r;
}

std::optional<Replay> LoadReplay(const std::string& path, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  if (size > kMaxReplayBytes) {
    error = path + ": the replay is larger than 16 MiB";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  // The read must deliver the full size measured above, so a file that shrank in between is an
  // error.
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  auto r = ParseReplay(text, error);
  if (!r) error = path + ": " + error;
  return r;
}

bool SaveReplay(const Replay& replay, const std::string& path, std::string& error) {
  std::string text = FormatReplay(replay);
  // The same limit as in LoadReplay, so no recording is saved that would be refused for its size.
  if (text.size() > kMaxReplayBytes) {
    error = "the recording is larger than 16 MiB; nothing was written to " + path;
    return false;
  }
  return WriteFileAtomically(path, text, error);
}

// The cursor next_ passes each event once. With events at 5, 5 and 9, frame 5 appends two, frame 8
// none, and frame 10 drops the one at 9. The Replay is held by reference and must outlive this
// object.
void ReplaySource::BeforeFrame(long frame, FrameInput& out) {
  const auto& ev = replay_.events;
  while (next_ < ev.size() && ev[next_].first < frame) ++next_;  // frames skipped by the caller
  while (next_ < ev.size() && ev[next_].first == frame) out.push_back(ev[next_++].second);
}

}  // namespace app
