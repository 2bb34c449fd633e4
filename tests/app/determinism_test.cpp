// A scripted headless run must replay to the letter: same build or not, same machine or not.
// The stored hash changes only when the game's behaviour, its content or the trace format does;
// update it deliberately (the failure message prints the new value).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/app/run_lockdown.h"

namespace fs = std::filesystem;

namespace {

std::uint64_t Fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Trace(const std::string& args) {
  fs::path d = test_app::FreshDir("det");
  std::string out = test_app::RunLockdown("--headless --data-dir " + d.string() + " " + args).out;
  fs::remove_all(d);
  return out;
}

}  // namespace

TEST(Determinism, ScriptedRunMatchesTheStoredHash) {
  const std::string args = "--level 1 --seed 7 --touch start,wait:2,drag:12,hold:3,tap,drag:5 --trace";
  std::string first = Trace(args);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, Trace(args)) << "two runs of one build differ";
  char hex[32];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(first)));
  EXPECT_STREQ(hex, "265e5bfce7e68f5c") << "the scripted run changed; if that is intended, store " << hex;
}
