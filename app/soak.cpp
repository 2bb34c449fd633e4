/*
 * Splits a range of level indices among forked workers, which play their levels in turn and write
 * lines of text to a pipe before and after each one. A level goes from its index to a plan drawn
 * with a seeded generator, then through a simulated player that turns the screens on show into
 * clicks and touches, then through a playback of its recording. The parent's poll loop parses the
 * lines, keeps the tallies and forks a successor when a worker ends with levels left. Plans are
 * repeatable, so the parent draws them again for its problem lines from the index alone.
 */
#include "app/soak.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "app/game_run.h"
#include "app/random_touches.h"
#include "app/state_hash.h"
#include "app/touch_plan.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/core.h"
#include "engine/core/debug.h"
#include "engine/core/json_text.h"
#include "game/ui/UIcontrol.h"

namespace fs = std::filesystem;

namespace app {
namespace {

constexpr double kFrame = kPlanFrameSeconds;

bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

// The player around the driver: presses what a person would press on each screen, and keeps the
// books on what the level paid.
class SoakPlayer {
 public:
  // The touches run on a seed derived from the plan's, not on the very seed the game run gets. An
  // empty bot_ means that blind touches drive the level.
  explicit SoakPlayer(const SoakPlan& plan) : plan_(plan), touches_(plan.seed ^ 0x5bd1e995u) {
    if (plan.bot) bot_.emplace();
  }

  // Fills the frame's input; false once the level is over.
  bool BeforeFrame(long frame, FrameInput& in) {
    // Simulated time comes from the frame number, never from a clock, so the same plan leads to
    // the same decisions on a slow machine.
    const double t = static_cast<double>(frame) * kFrame;
    // The books open with what is stored at the first frame. Without this a level starting at
    // NowLevel 3 would differ from the initial 1 and count as an advance.
    if (frame == 0) {
      money_ = engine::PlayerPrefs::GetInt("NowMoney", 0);
      stored_ = engine::PlayerPrefs::GetInt("NowLevel", 1);
    }
    // Runs ahead of the settled check, so that changes during the quiet tail are booked too.
    Books();
    if (settledAt_ >= 0) {
      if (t >= settledAt_ + tail_) return false;
      return true;  // a quiet tail: late answers still come, and must change nothing
    }
    // Tested only while unsettled: a level that settles at 595 s with a 20 s tail runs on to 615 s
    // and is no hang. A win or loss that never led back to the start screen is overwritten here.
    if (t > kSoakHangSeconds) {
      outcome_ = "hang";
      return false;
    }
    const engine::Ref<UIcontrol> ui = UIcontrol::Instance;
    if (!ui) return true;
    const bool start = Shown(ui->startUI), won = Shown(ui->winback), lost = Shown(ui->lostback);
    // A win replaces a loss noted earlier, but a loss never replaces a win.
    if (won) outcome_ = "won";
    if (lost && outcome_.empty()) outcome_ = "lost";
    // The start screen is also up before the race, so it means settled only once an outcome is
    // known and both end panels are gone.
    if (start && !outcome_.empty() && !won && !lost) {
      // The reward or the retry built the level again: settled.
      settledAt_ = t;
      seconds_ = t;
      // The tail frames add no input, so fingers still down have to be lifted in this one.
      if (!bot_) touches_.LiftAll(in);
      // Late answers may still be on their way; they must not pay again.
      tail_ = (plan_.ads.faults & sdk::kFaultLate) ? plan_.ads.lateSeconds + plan_.ads.adPlaySeconds + 1.0 : 0.1;
      return true;
    }
    // These calls are made whether the control is up or not: a false reading is what clears its
    // clock in upSince_.
    Press(t, "StartButton", start);
    Press(t, "CloseDebugButton", Shown(ui->DEBUGUI));
    // This panel is judged by its scale, not by being active: only a height scale of exactly 1
    // counts as up.
    Press(t, "SetButton", ui->setback && ui->setback->transform().localScale().y == 1.0f);
    Press(t, "RetryButton", lost);
    // The win panel has a clock of its own, and SingleButton starts another when first offered.
    // With a delay of 2 s and a wait of 30 s, the double is clicked just after 2 s and the single
    // about 34 s after the panel came up (2 + 30 + 2); without the double it takes about 4 s.
    if (won && Up(t, "win", true) > plan_.panelDelay) {
      // doubleAt_ lets the video be asked for once per level; afterwards only the wait for the
      // single reward is left.
      if (plan_.doubleReward && doubleAt_ < 0) {
        Click(in, t, "DoubleButton");
        doubleAt_ = t;
      } else if (!plan_.doubleReward || t - doubleAt_ > plan_.waitForVideo) {
        Press(t, "SingleButton", true);
      }
    }
    if (!won) Up(t, "win", false);
    // Button clicks enter the frame's input ahead of the driver's touches.
    for (const std::string& name : pending_) Click(in, t, name);
    pending_.clear();
    // The bot plays the race; the screens after it are the player's. Blind touches go on.
    if (!bot_) touches_.BeforeFrame(in);
    else if (outcome_.empty()) bot_->BeforeFrame(in);
    return true;
  }

  // A run that ended before either end panel was seen has no outcome yet and reads as a hang.
  std::string outcome() const { return outcome_.empty() ? "hang" : outcome_; }
  double seconds() const { return seconds_; }
  int payouts() const { return payouts_; }
  int advances() const { return advances_; }
  bool changedAfterSettled() const { return changedAfterSettled_; }

 private:
  // Seconds the named screen has been up (0 when it is not).
  double Up(double t, const std::string& screen, bool up) {
    // The first sighting stores the time and gives 0; a screen first seen at 3.0 s gives 1.5 at
    // 4.5 s. Going down erases the entry, so the next showing starts from 0 again.
    auto it = upSince_.find(screen);
    if (!up) {
      if (it != upSince_.end()) upSince_.erase(it);
      return 0.0;
    }
    if (it == upSince_.end()) it = upSince_.emplace(screen, t).first;
    return t - it->second;
  }
  // Presses `button` once its screen has been up for the panel delay, then once a second at most.
  void Press(double t, const std::string& button, bool up) {
    if (Up(t, button, up) <= plan_.panelDelay) return;
    // A click does not restart the screen's clock. With a delay of 2 s and a screen up since 10 s,
    // the button is pressed just after 12 s, then about every second for as long as it stays up.
    auto last = lastClick_.find(button);
    if (last != lastClick_.end() && t - last->second < 1.0) return;
    pending_.push_back(button);
  }
  void Click(FrameInput& in, double t, const std::string& button) {
    in.push_back({InputEvent::Kind::Click, 0, {}, button});
    lastClick_[button] = t;
  }
  // Compares the stored values with those of the frame before. Any difference counts, up or down,
  // and several writes between two calls count as one change.
  void Books() {
    const int money = engine::PlayerPrefs::GetInt("NowMoney", 0);
    const int stored = engine::PlayerPrefs::GetInt("NowLevel", 1);
    const bool changed = money != money_ || stored != stored_;
    if (money != money_) ++payouts_;
    if (stored != stored_) ++advances_;
    if (changed && settledAt_ >= 0) changedAfterSettled_ = true;
    money_ = money;
    stored_ = stored;
  }

  SoakPlan plan_;
  RandomTouches touches_;
  std::optional<CarefulBot> bot_;
  // Both are keyed by name and hold simulated seconds; upSince_ has an entry only while the screen
  // is up.
  std::map<std::string, double> upSince_, lastClick_;
  std::vector<std::string> pending_;
  std::string outcome_;
  // For settledAt_ and doubleAt_, -1 means not yet, since 0 is a valid time.
  double settledAt_ = -1, seconds_ = 0, tail_ = 0, doubleAt_ = -1;
  int money_ = 0, stored_ = 1, payouts_ = 0, advances_ = 0;
  bool changedAfterSettled_ = false;
};

}  // namespace

// All fields come from one generator, so the order of the draws is part of the result: adding,
// removing or moving one changes the later fields of every plan, and a known index no longer names
// the same level. The distributions belong to the standard library, so another library may draw
// other values.
SoakPlan PlanSoakLevel(std::uint32_t runSeed, long index, SoakDrivers drivers) {
  const auto i = static_cast<std::uint64_t>(index);
  // Both halves of the index go into the seed, so indices 5 and 2^32 + 5 get different plans.
  std::seed_seq seq{runSeed, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i >> 32)};
  std::mt19937 rng(seq);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto chance = [&](double p) { return uniform(0.0, 1.0) < p; };
  SoakPlan p;
  p.index = index;
  p.seed = static_cast<std::uint32_t>(rng());
  // Index 6 gives level 3 (6 % 4 = 2), and in a mixed run blind touches, since 6 / 4 = 1 is odd.
  p.level = 1 + static_cast<int>(i % 4);
  // Every four levels the driver changes, so eight in a row play each template with each.
  p.bot = drivers == SoakDrivers::Bot || (drivers == SoakDrivers::Mixed && (i / 4) % 2 == 0);
  // The doubled 1.0 gives half of the levels a full fill rate, a quarter none and a quarter 0.5.
  static constexpr double kFills[] = {0.0, 0.5, 1.0, 1.0};
  p.ads.fillRate = kFills[rng() % 4];
  p.ads.adLatencySeconds = uniform(0.0, 4.0);
  p.ads.adPlaySeconds = uniform(1.0, 8.0);
  p.ads.playFailRate = chance(0.25) ? 0.3 : 0.0;
  p.ads.lateSeconds = uniform(5.0, 40.0);
  // The faults are bits drawn independently, so one level can have several at once or none.
  if (chance(0.15)) p.ads.faults |= sdk::kFaultFailLoads;
  if (chance(0.3)) p.ads.faults |= sdk::kFaultLate;
  if (chance(0.25)) p.ads.faults |= sdk::kFaultTwice;
  if (chance(0.25)) p.ads.faults |= sdk::kFaultUnrequested;
  p.doubleReward = chance(0.5);
  // Drawn even when doubleReward is false, so that the draws after it keep their place.
  p.waitForVideo = uniform(2.0, 45.0);
  p.panelDelay = uniform(0.3, 5.0);
  return p;
}

// Records the input while the level is played, then plays the recording with the same `run`. That
// matters because the ad settings are not put into the recording here, yet they shape how the
// level goes.
SoakLevelResult PlaySoakLevel(const SoakPlan& plan, const std::string& dataDir) {
  SoakLevelResult r;
  r.replay.seed = plan.seed;
  r.replay.level = plan.level;
  GameRun run;
  run.seed = plan.seed;
  run.level = plan.level;
  run.ads = plan.ads;
  run.dataDir = dataDir;
  // A worker plays many levels in one process, so the sink is emptied before and after each to
  // keep one level's messages out of the next.
  engine::Debug::Sink().Clear();
  SoakPlayer player(plan);
  r.hash = PlayGame(run, [&](long f, FrameInput& in) {
    // The frame on which the player stops is not recorded: frames 0 to f - 1 came before it, so f
    // is their count.
    if (!player.BeforeFrame(f, in)) {
      r.frames = f;
      return false;
    }
    for (const InputEvent& e : in) r.replay.events.emplace_back(f, e);
    return true;
  });
  r.replay.frames = r.frames;
  r.outcome = player.outcome();
  r.seconds = player.seconds();
  r.payouts = player.payouts();
  r.advances = player.advances();
  r.changedAfterSettled = player.changedAfterSettled();
  // Played back from its file text, as a kept recording would be.
  std::string why;
  const std::optional<Replay> back = ParseReplay(FormatReplay(r.replay), why);
  // A recording that does not parse gets the complement of the hash, which can never equal it, and
  // so counts as a mismatch.
  r.replayHash = back ? PlayReplay(run, *back, back->frames) : ~r.hash;
  engine::Debug::Sink().Clear();
  return r;
}

namespace {

// The process's resident memory between levels, in KiB (0 where /proc cannot tell), with the
// allocator's free pages handed back first: what stays is what the process holds on to, so a
// level that needed much for a while does not count against every later one.
long ResidentKiB() {
  ::malloc_trim(0);
  // The line looks like "VmRSS:   61440 kB". Skipping the 6 characters of the label lets strtol
  // pass the blanks and stop at the unit, giving 61440.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// write() may take only part of the text, so the loop goes on behind the bytes taken: 40 of 60
// written leaves 20 at p + 40.
void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the coordinator is gone; nothing to tell
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// A level that went wrong: its recording and the ad settings it was played with, so that
// `lockdown --headless --data-dir DIR --replay DIR/level.replay --hash --trace` plays it again.
void Keep(const std::string& keepDir, const SoakPlan& plan, const SoakLevelResult& r) {
  // Errors while writing the files are passed over, so that a full disk does not stop the worker
  // from reporting the level.
  if (keepDir.empty()) return;
  const fs::path dir = fs::path(keepDir) / ("level-" + std::to_string(plan.index));
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string why;
  SaveReplay(r.replay, (dir / "level.replay").string(), why);
  nlohmann::json s;
  s["sim_fill_rate"] = plan.ads.fillRate;
  s["sim_ad_latency_s"] = plan.ads.adLatencySeconds;
  s["sim_ad_play_s"] = plan.ads.adPlaySeconds;
  s["sim_play_fail_rate"] = plan.ads.playFailRate;
  s["sim_ad_faults"] = sdk::AdFaultList(plan.ads.faults);
  s["sim_ad_late_s"] = plan.ads.lateSeconds;
  std::ofstream(dir / "settings.json") << s.dump(1) << "\n";
}

// A worker: plays levels [first, end) and reports each on `fd`, one line before ("B index") and
// one after ("E index outcome seconds frames match overpaid residentKiB").
[[noreturn]] void Work(int fd, long first, long end, const SoakOptions& o, const std::string& dataDir) {
  // Runs in the forked child and must not return, or the child would carry on with the parent's
  // loop in RunSoak.
  int code = 0;
  for (long i = first; i < end; ++i) {
    WriteAll(fd, "B " + std::to_string(i) + "\n");
    try {
      const SoakPlan plan = PlanSoakLevel(o.seed, i, o.drivers);
      const SoakLevelResult r = PlaySoakLevel(plan, dataDir);
      if (!r.HashMatches() || r.outcome == "hang" || r.Overpaid()) Keep(o.keepDir, plan, r);
      char line[160];
      // The parent reads these fields by position and splits at blanks, so both sides must change
      // together and the outcome must stay one word. An example is "E 42 lost 18.500 1120 1 0
      // 61440".
      std::snprintf(line, sizeof line, "E %ld %s %.3f %ld %d %d %ld\n", i, r.outcome.c_str(), r.seconds, r.frames,
                    r.HashMatches() ? 1 : 0, r.Overpaid() ? 1 : 0, ResidentKiB());
      WriteAll(fd, line);
    } catch (const std::exception& e) {
      // Past an escaped exception the process's state is not to be trusted: a crash of this level.
      WriteAll(fd, "X " + std::to_string(i) + " " + e.what() + "\n");
      code = 3;
      break;
    }
  }
  ::close(fd);
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  std::exit(code);  // through the exit handlers, so that a leak checker gets its say
}

// One share of the levels, served by one process at a time. fd is the read end of its pipe and -1
// when no process runs. The share outlives a process: a successor goes on from `next` and adds to
// the same `resident` list.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  long next = 0, end = 0;  // levels still to play: [next, end)
  long current = -1;       // the level begun and not yet reported
  std::chrono::steady_clock::time_point began;
  std::string buffer;
  std::vector<long> resident;  // KiB after each level, in order
};

struct Problem {
  long index;
  std::string what;
};

// A folder that was asked for wins. /dev/shm is held in memory on Linux, which spares the disk,
// but it must exist and be writable.
std::string ScratchBase(const SoakOptions& o) {
  if (!o.scratchDir.empty()) return o.scratchDir;
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path().string();
}

// Rounds before splitting, so 59.6 s becomes "1m00s" and not "0m60s". From an hour on the seconds
// are dropped: 3725 s is "1h02m".
std::string Duration(double s) {
  char b[32];
  const long t = static_cast<long>(s + 0.5);
  if (t >= 3600) std::snprintf(b, sizeof b, "%ldh%02ldm", t / 3600, (t / 60) % 60);
  else std::snprintf(b, sizeof b, "%ldm%02lds", t / 60, t % 60);
  return b;
}

}  // namespace

int RunSoak(const SoakOptions& o, std::ostream& out, std::ostream& terminal, bool progressBar) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  const long levels = std::max(0L, o.levels);
  // No more processes than levels: 8 jobs for 3 levels become 3. With no levels one worker with an
  // empty range remains, for which nothing is forked.
  const int jobs = static_cast<int>(std::max(1L, std::min<long>(o.jobs, std::max(1L, levels))));
  // The fewest levels over which a worker's memory at the start and at the end is taken.
  constexpr std::size_t kWindow = 4;

  std::vector<Worker> workers(static_cast<std::size_t>(jobs));
  const std::string scratch = ScratchBase(o);
  // Forks a process for the range [next, end). On failure fd stays -1, the loop passes the worker
  // by and its levels stay unplayed, which the check of done against levels at the end turns into
  // exit code 1.
  auto spawn = [&](Worker& w) {
    w.pid = -1;
    if (w.next >= w.end) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    // mkdtemp writes the unique name over the X's in place. Each process gets a fresh folder, so
    // no stored values carry over from its predecessor.
    std::string dir = scratch + "/ld-soak-XXXXXX";
    if (!::mkdtemp(dir.data())) {
      ::close(fds[0]);
      ::close(fds[1]);
      return;
    }
    // Text still buffered at the fork would be copied into the child and printed a second time
    // when it exits.
    std::fflush(nullptr);
    out.flush();
    terminal.flush();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      // The child inherits the read ends of the other workers' pipes. Held open here, they would
      // hide from those workers that the parent is gone.
      for (const Worker& other : workers)
        if (other.fd >= 0) ::close(other.fd);
      Work(fds[1], w.next, w.end, o, dir);
    }
    ::close(fds[1]);
    // The parent's copy of the write end is closed by now, so the worker holds the only one and
    // its end shows as end of file. Were it kept open, read() would never return 0.
    if (pid < 0) {
      ::close(fds[0]);
      return;
    }
    w.pid = pid;
    w.fd = fds[0];
    w.current = -1;
    w.buffer.clear();
  };
  // The first `extra` workers take one level more: 10 levels from 0 on 4 jobs become [0,3), [3,6),
  // [6,8) and [8,10).
  const long per = levels / jobs, extra = levels % jobs;
  long at = o.from;
  for (int j = 0; j < jobs; ++j) {
    Worker& w = workers[static_cast<std::size_t>(j)];
    w.next = at;
    w.end = at + per + (j < extra ? 1 : 0);
    at = w.end;
    spawn(w);
  }

  long done = 0, won = 0, lost = 0, hangs = 0, crashes = 0, mismatches = 0, overpaid = 0;
  double simSeconds = 0;
  std::vector<Problem> problems;
  auto lastDraw = Clock::time_point{};
  long lastTenth = -1;
  // The final call passes both throttles: 100 ms between bar updates, and one line per tenth of
  // the levels without a bar.
  auto draw = [&](bool final) {
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - started).count();
    if (progressBar) {
      if (!final && now - lastDraw < std::chrono::milliseconds(100)) return;
      lastDraw = now;
      constexpr int kWidth = 30;
      // Multiplied before dividing, since these are whole numbers: 250 of 1000 levels give 30 *
      // 250 / 1000 = 7 marks.
      const int filled = levels ? static_cast<int>(kWidth * done / levels) : kWidth;
      const double rate = elapsed > 0 ? done / elapsed : 0;
      const std::string eta = rate > 0 && done < levels ? " eta " + Duration((levels - done) / rate) : "";
      char line[256];
      // \r returns to the start of the line and \033[K clears what a longer earlier text left
      // behind.
      std::snprintf(line, sizeof line,
                    "\rsoak [%s%s] %ld/%ld  crashes %ld  hangs %ld  mismatches %ld  overpaid %ld  %.1f levels/s%s\033[K",
                    std::string(static_cast<std::size_t>(filled), '#').c_str(),
                    std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done, levels, crashes, hangs,
                    mismatches, overpaid, rate, eta.c_str());
      terminal << line << (final ? "\n" : "") << std::flush;
    } else {
      const long tenth = levels ? 10 * done / levels : 10;
      if (tenth == lastTenth && !final) return;
      lastTenth = tenth;
      terminal << "soak: " << done << "/" << levels << " levels, " << crashes << " crashes, " << hangs << " hangs, "
               << mismatches << " hash mismatches (" << Duration(elapsed) << ")\n"
               << std::flush;
    }
  };

  // The caller has already reaped the process and tallied the crash or hang. If a worker for
  // [100,200) dies in level 137, that level is noted as a problem and a successor plays [138,200).
  auto finish = [&](Worker& w, const std::string& why) {
    // The process ended (or was ended) with a level begun: that level crashed or hung.
    if (w.current >= 0) {
      problems.push_back({w.current, why});
      ++done;
      w.next = w.current + 1;
    }
    if (w.fd >= 0) ::close(w.fd);
    w.fd = -1;
    w.pid = -1;
    spawn(w);
  };
  auto line = [&](Worker& w, const std::string& text) {
    std::istringstream in(text);
    std::string kind;
    long index = -1;
    in >> kind >> index;
    if (kind == "B") {
      w.current = index;
      // The wall timeout of the level runs from here.
      w.began = Clock::now();
    } else if (kind == "E") {
      std::string outcome;
      double seconds = 0;
      long frames = 0, resident = 0;
      int match = 1, over = 0;
      in >> outcome >> seconds >> frames >> match >> over >> resident;
      ++done;
      w.current = -1;
      w.next = index + 1;
      // Counted from the frames and not from `seconds`, so the quiet tail is included.
      simSeconds += frames * kFrame;
      if (outcome == "won") ++won;
      else if (outcome == "lost") ++lost;
      else {
        ++hangs;
        problems.push_back({index, "hang: not settled within " + std::to_string(static_cast<int>(kSoakHangSeconds)) +
                                       " s of simulated time"});
      }
      // These checks are independent of the outcome: one level can appear in several tallies,
      // though `done` counts it once.
      if (!match) {
        ++mismatches;
        problems.push_back({index, "hash mismatch: its recording does not reproduce its state"});
      }
      if (over) {
        ++overpaid;
        problems.push_back({index, "overpaid: money or level changed more than once, or after the level settled"});
      }
      w.resident.push_back(resident);
    } else if (kind == "X") {
      std::string what;
      std::getline(in, what);
      w.current = -1;
      w.next = index + 1;
      ++done;
      ++crashes;
      problems.push_back({index, "crash: an exception escaped the level:" + what});
    }
  };

  for (;;) {
    // fds and owners run in parallel. The pointers stay valid because `workers` is never resized,
    // and finish() may give a worker a new pipe during the pass, since its old entry is not looked
    // at again.
    std::vector<pollfd> fds;
    std::vector<Worker*> owners;
    for (Worker& w : workers)
      if (w.fd >= 0) {
        fds.push_back({w.fd, POLLIN, 0});
        owners.push_back(&w);
      }
    // The poll below gives up after 200 ms, so that timeouts and progress are looked at even when
    // all workers are silent.
    if (fds.empty()) break;
    ::poll(fds.data(), fds.size(), 200);
    for (std::size_t k = 0; k < fds.size(); ++k) {
      Worker& w = *owners[k];
      if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        const ssize_t n = ::read(w.fd, buf, sizeof buf);
        if (n > 0) {
          w.buffer.append(buf, static_cast<std::size_t>(n));
          // A read can end in the middle of a line. Only whole lines are handled, and the rest
          // waits in the buffer for the next read.
          for (std::size_t nl; (nl = w.buffer.find('\n')) != std::string::npos;) {
            line(w, w.buffer.substr(0, nl));
            w.buffer.erase(0, nl + 1);
          }
        } else if (n == 0 || errno != EINTR) {
          // End of file comes after all reports have been read, so w.current is up to date.
          // waitpid then waits out the worker's cleanup and exit handlers, which run after it
          // closes the pipe.
          int status = 0;
          ::waitpid(w.pid, &status, 0);
          std::string why;
          if (WIFSIGNALED(status)) why = std::string("crash: killed by signal ") + std::to_string(WTERMSIG(status)) +
                                         " (" + ::strsignal(WTERMSIG(status)) + ")";
          else why = "crash: the worker exited with code " + std::to_string(WEXITSTATUS(status)) + " mid-level";
          if (w.current >= 0) {
            ++crashes;
          } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // Every level reported, yet the process failed at its exit: a leak checker's report.
            ++crashes;
            problems.push_back({w.next - 1, why + " after its last level (a report at exit, such as a leak)"});
          }
          finish(w, why);
        }
      }
    }
    // Taken after the reads, so a level reported in this pass is no longer running and cannot time
    // out.
    const auto now = Clock::now();
    for (Worker& w : workers) {
      if (w.pid < 0 || w.current < 0) continue;
      if (std::chrono::duration<double>(now - w.began).count() <= o.wallTimeout) continue;
      ::kill(w.pid, SIGKILL);
      ::waitpid(w.pid, nullptr, 0);
      ++hangs;
      finish(w, "hang: no answer within " + std::to_string(static_cast<int>(o.wallTimeout)) + " s of real time");
    }
    draw(false);
  }
  draw(true);

  // Peaks over each worker's first and last tenth of levels (at least kWindow each).
  long peakStart = 0, peakEnd = 0;
  for (const Worker& w : workers) {
    const std::size_t n = w.resident.size();
    // 200 levels give windows of the first and last 20; 5 levels give 4 each, which overlap. A
    // worker without reports adds nothing.
    const std::size_t window = std::min(n, std::max<std::size_t>(kWindow, n / 10));
    for (std::size_t k = 0; k < window; ++k) {
      peakStart = std::max(peakStart, w.resident[k]);
      peakEnd = std::max(peakEnd, w.resident[n - 1 - k]);
    }
  }
  // A peak of 40000 KiB growing to 41000 is 2.5 %. With no reading at the start the growth counts
  // as 0.
  const double growth = peakStart > 0 ? 100.0 * (static_cast<double>(peakEnd) / peakStart - 1.0) : 0.0;
  const bool memoryOk = !o.checkMemory || growth <= o.maxGrowthPercent;
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

  // Workers report interleaved, so the problems arrive out of order.
  std::sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) { return a.index < b.index; });
  for (const Problem& p : problems) {
    const SoakPlan plan = PlanSoakLevel(o.seed, p.index, o.drivers);
    out << "soak: level " << p.index << " (stored level " << plan.level << ", seed " << plan.seed << ", "
        << (plan.bot ? "bot" : "random touches") << ", ad faults \"" << sdk::AdFaultList(plan.ads.faults)
        << "\"): " << p.what << "; again: lockdown-soak --seed " << o.seed << " --from " << p.index
        << " --levels 1 --jobs 1\n";
  }
  char summary[512];
  std::snprintf(summary, sizeof summary,
                "soak: %ld levels (%ld won, %ld lost) in %s on %d processes, %.0f simulated minutes: %ld crashes, "
                "%ld hangs, %ld hash mismatches, %ld overpaid; peak memory %.1f MiB at the start, %.1f MiB at the end "
                "(%+.1f %%%s)\n",
                done, won, lost, Duration(elapsed).c_str(), jobs, simSeconds / 60.0, crashes, hangs, mismatches,
                overpaid, peakStart / 1024.0, peakEnd / 1024.0, growth,
                o.checkMemory ? (memoryOk ? ", within bounds" : ", too much") : ", not checked");
  out << summary;
  nlohmann::json j;
  j["levels"] = done;
  j["won"] = won;
  j["lost"] = lost;
  j["crashes"] = crashes;
  j["hangs"] = hangs;
  j["hash_mismatches"] = mismatches;
  j["overpaid"] = overpaid;
  j["peak_kib_start"] = peakStart;
  j["peak_kib_end"] = peakEnd;
  j["memory_growth_percent"] = std::round(growth * 100.0) / 100.0;
  j["memory_checked"] = o.checkMemory;
  j["wall_seconds"] = std::round(elapsed * 10.0) / 10.0;
  j["simulated_seconds"] = std::round(simSeconds);
  out << engine::ToJsonText(j) << std::endl;
  // `done` falls short when a worker could not be started, which no other tally shows.
  const bool ok = done == levels && crashes == 0 && hangs == 0 && mismatches == 0 && overpaid == 0 && memoryOk;
  return ok ? 0 : 1;
}

}  // namespace app
