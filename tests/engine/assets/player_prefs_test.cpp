#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/player_prefs.h"
#include "engine/core/debug.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ld-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "prefs.json").string();
    PlayerPrefs::SetStorePath(file);
    PlayerPrefs::SetBeforeRenameHookForTesting(nullptr);
    Debug::Sink().Clear();
  }
  void TearDown() override {
    PlayerPrefs::SetBeforeRenameHookForTesting(nullptr);
    fs::remove_all(dir);
  }
  void Write(const std::string& text) { std::ofstream(file) << text; }
  std::string Read(const std::string& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
  std::string file;
};

}  // namespace

TEST_F(Prefs, DefaultsOnAFreshInstallation) {
  EXPECT_EQ(PlayerPrefs::GetInt("NowLevel", 1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("NowMoney"), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("NowLevel"));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(Debug::Sink().Entries().empty());
}

TEST_F(Prefs, RoundTripAcrossTwoProcesses) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    PlayerPrefs::SetStorePath(file);
    PlayerPrefs::SetInt("NowLevel", 3);
    PlayerPrefs::SetInt("NowMoney", -250);
    PlayerPrefs::SetInt("Gone", 1);
    PlayerPrefs::DeleteKey("Gone");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  PlayerPrefs::SetStorePath(file);  // drops anything this process had loaded
  EXPECT_EQ(PlayerPrefs::GetInt("NowLevel", 1), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("NowMoney"), -250);
  EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
  EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(Prefs, CrashBetweenWriteAndRenameLeavesTheOldValue) {
  PlayerPrefs::SetInt("NowMoney", 100);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    PlayerPrefs::SetBeforeRenameHookForTesting([] { ::_exit(7); });
    PlayerPrefs::SetInt("NowMoney", 999);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
  EXPECT_TRUE(fs::exists(file + ".tmp"));  // the new content never replaced the store
  PlayerPrefs::SetStorePath(file);
  EXPECT_EQ(PlayerPrefs::GetInt("NowMoney"), 100);
  // The next write replaces the stale temporary file.
  PlayerPrefs::SetInt("NowMoney", 150);
  PlayerPrefs::SetStorePath(file);
  EXPECT_EQ(PlayerPrefs::GetInt("NowMoney"), 150);
}

TEST_F(Prefs, DamagedFilesGiveDefaultsAreKeptAsideAndLoggedOnce) {
  const std::string damaged[] = {
      "{\"NowLevel\": 2, ",                // truncated
      "[1, 2, 3]",                         // not an object
      "{\"NowLevel\": \"two\"}",            // not an integer
      "{\"NowMoney\": 4294967296}",        // outside 32 bits
      "{\"NowMoney\": -2147483649}",
      "{\"NowMoney\": 1.5}",
  };
  for (const auto& text : damaged) {
    SCOPED_TRACE(text);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(text);
    Debug::Sink().Clear();
    PlayerPrefs::SetStorePath(file);
    EXPECT_EQ(PlayerPrefs::GetInt("NowLevel", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("NowMoney"), 0);
    EXPECT_EQ(Debug::Sink().Count("prefs.json is damaged"), 1u);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Read(file + ".damaged"), text);
  }
  // A second damaged file does not overwrite the first one kept aside.
  Write("garbage");
  PlayerPrefs::SetStorePath(file);
  PlayerPrefs::GetInt("x");
  EXPECT_TRUE(fs::exists(file + ".damaged.1"));
}

TEST_F(Prefs, ExtremeValuesRoundTrip) {
  PlayerPrefs::SetInt("max", INT32_MAX);
  PlayerPrefs::SetInt("min", INT32_MIN);
  PlayerPrefs::SetStorePath(file);
  EXPECT_EQ(PlayerPrefs::GetInt("max"), INT32_MAX);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), INT32_MIN);
}

TEST_F(Prefs, UnwritableStoreKeepsValuesInMemoryAndLogsOnce) {
  // A path below a regular file cannot be created, whoever runs the test (root included).
  Write("x");
  PlayerPrefs::SetStorePath(file + "/prefs.json");
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("a", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
  EXPECT_EQ(Debug::Sink().Count("PlayerPrefs: cannot write"), 1u);
}
