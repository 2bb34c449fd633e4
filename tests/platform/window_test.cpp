// The window front end under the test's X server (xvfb-run), and its fallback without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/run_lockdown.h"

namespace {

// Cuts at the last opening brace, so this works only while the report is one flat object; a nested
// object would be cut at its inner brace. With no brace, or text that is not JSON, the result is
// not an object and value() on it throws, which fails the calling test.
nlohmann::json LastLine(const std::string& out) {
  const auto last = out.rfind('{');
  return last == std::string::npos ? nlohmann::json() : nlohmann::json::parse(out.substr(last), nullptr, false);
}

TEST(Window, OpensPlaysAndReportsFrameFigures) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (ctest runs this under xvfb-run)";
  const auto dir = test_app::FreshDir("window");
  const test_app::RunResult r = test_app::RunLockdown("--seconds 1.5 --data-dir " + dir.string());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json line = LastLine(r.out);
  EXPECT_GT(line.value("frames", 0), 10) << r.out;
  EXPECT_GT(line.value("draw_calls_mean", 0.0), 2.0) << r.out;
  EXPECT_GT(line.value("frame_ms_mean", 0.0), 0.0) << r.out;
}

TEST(Window, TheDeveloperOverlayDrawsOverThePlay) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (ctest runs this under xvfb-run)";
  const auto dir = test_app::FreshDir("overlay");
  const test_app::RunResult r =
      test_app::RunLockdown("--dev-overlay --touch start,wait:2,drag:1 --seconds 3.5 --data-dir " + dir.string());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(LastLine(r.out).value("frames", 0), 10) << r.out;
}

TEST(Window, WithoutADisplayPlaysHeadlessAndSaysHow) {
  const auto dir = test_app::FreshDir("nodisplay");
  // Both display variables are removed for the child alone. Joining stderr to stdout lets one pipe
  // carry the fallback message as well as the report.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(LD_LOCKDOWN_BIN) +
                          " --seconds 0.2 --data-dir " + dir.string() + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose returns a wait status, not an exit code, so it has to be unpacked; a child killed by a
  // signal fails the first half.
  const int status = ::pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("lockdown --headless"), std::string::npos) << out;
  // 0.2 s giving exactly 12 frames means 60 steps per simulated second, whatever the machine's
  // speed.
  EXPECT_NE(out.find("\"frames\":12"), std::string::npos) << out;
}

}  // namespace
