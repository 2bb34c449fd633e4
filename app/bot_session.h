#pragma once
// The bot's run over several levels (--bot --levels N): plays each level, takes the single
// reward on the win screen to move on, and prints one JSON line per level played:
//   {"level":…, "stored_level":…, "result":"win"|"lost"|"timeout", "rank":…, "money":…,
//    "sim_seconds":…, "catches_avoided":…}
// A loss or a level that does not end within kLevelSeconds ends the run.
#include <ostream>

#include "app/bot.h"
#include "app/frame_input.h"

namespace app {

class BotSession {
 public:
  static constexpr double kLevelSeconds = 300.0;

  BotSession(int levels, std::ostream& out) : levels_(levels), out_(out) {}
  void BeforeFrame(FrameInput& in);
  // After each frame, at simulated time `t`; true once the run is over.
  bool AfterFrame(double t);
  int won() const { return won_; }

 private:
  enum class Step { Playing, Won, Advancing };
  void Line(const char* result, double seconds);

  int levels_;
  std::ostream& out_;
  CarefulBot bot_;
  Step step_ = Step::Playing;
  double levelStart_ = 0, wonAt_ = 0;
  int played_ = 0, won_ = 0;
  int avoidedBefore_ = 0;
  int storedLevel_ = -1, templateIndex_ = -1, rank_ = 0;
};

}  // namespace app
