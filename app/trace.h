#pragma once
// Watches the game scene from outside the game code and prints one JSON line per observable
// change: phase, camera mode, screens, wall smoke, each runner's state/leg/route index/flags/
// think type/progress, each guard's state/check type/position/facing/catch, each arrest
// guard's step, the stored prefs, and each event the local ad SDK delivers.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

class Trace {
 public:
  explicit Trace(std::ostream& out) : out_(out) {}
  // Compares the scene with the last frame and prints what changed.
  void Observe(long frame, double t);
  // A line for something the driver did (a touch step).
  void Note(long frame, double t, const std::string& key, const nlohmann::json& value);
  // Every runner's position and state, for the summary line.
  static nlohmann::json RunnerSummary();
  // The observable values now, by trace key (also the web build's test hook).
  static std::map<std::string, nlohmann::json> Snapshot();

 private:
  void AdLines(long frame, double t);
  std::ostream& out_;
  std::map<std::string, nlohmann::json> last_;
  std::uint64_t adSeen_ = 0;  // deliveries of the local ad SDK already written
};

}  // namespace app
