#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <csignal>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/assets/player_prefs.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "platform/posix/posix_storage.h"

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
  // Temporary files of the store in the folder (what a write cut short leaves).
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.json.tmp", 0) == 0) out.push_back(e.path().filename().string());
    return out;
  }
  std::string Read(const std::string& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  Engine engine{EngineDef{.storage = std::make_shared<platform::PosixStorage>()}};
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

TEST_F(Prefs, VersionMovesWithEveryChangeAReadCouldSee) {
  struct Step {
    const char* what;
    std::function<void()> run;
    bool moves;
  };
  const Step steps[] = {
      {"first read loads the file", [] { PlayerPrefs::GetInt("NowLevel", 1); }, true},
      {"reads", [] { PlayerPrefs::GetInt("NowLevel", 1), PlayerPrefs::HasKey("NowLevel"); }, false},
      {"set", [] { PlayerPrefs::SetInt("NowLevel", 2); }, true},
      {"save", [] { PlayerPrefs::Save(); }, false},
      {"delete a missing key", [] { PlayerPrefs::DeleteKey("Missing"); }, false},
      {"delete", [] { PlayerPrefs::DeleteKey("NowLevel"); }, true},
      {"delete all", [] { PlayerPrefs::DeleteAll(); }, true},
      {"another file", [this] { PlayerPrefs::SetStorePath(file + ".other"); }, true},
      {"load", [] { PlayerPrefs::Load(); }, true},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = PlayerPrefs::Version();
    step.run();
    EXPECT_EQ(PlayerPrefs::Version() != before, step.moves) << step.what;
  }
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
  EXPECT_TRUE(Temporaries().empty());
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
  EXPECT_EQ(Temporaries().size(), 1u);  // the new content never replaced the store
  PlayerPrefs::SetStorePath(file);
  EXPECT_EQ(PlayerPrefs::GetInt("NowMoney"), 100);
  EXPECT_TRUE(Temporaries().empty()) << "the next start cleans up what the killed write left";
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
      "{\"NowLevel\": 18446744073709551615}",  // read as a signed number, once -1
      "{\"NowMoney\": 18446744073709551516}",  // once -100
      "{\"NowMoney\": 1e3}",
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

TEST_F(Prefs, ABadValueCostsOnlyItsOwnKey) {
  struct Case { const char* text; int level, money; bool damaged; };
  const Case cases[] = {
      {R"({"NowLevel":3,"NowMoney":1e3})", 3, 0, true},
      {R"({"NowLevel":18446744073709551615,"NowMoney":18446744073709551516})", 1, 0, true},
      {R"({"NowLevel":"3","NowMoney":77,"Extra":true})", 1, 77, true},
      {R"({"NowLevel":2147483647,"NowMoney":-2147483648})", 2147483647, -2147483648, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(c.text);
    Debug::Sink().Clear();
    PlayerPrefs::SetStorePath(file);
    EXPECT_EQ(PlayerPrefs::GetInt("NowLevel", 1), c.level);
    EXPECT_EQ(PlayerPrefs::GetInt("NowMoney", 0), c.money);
    EXPECT_EQ(Debug::Sink().Count("prefs.json is damaged"), c.damaged ? 1u : 0u);
    if (!c.damaged) continue;
    EXPECT_EQ(Read(file + ".damaged"), c.text) << "the original is kept as it was";
    // The keys that read cleanly are on disk again, so the next start still has them.
    PlayerPrefs::SetStorePath(file);
    EXPECT_EQ(PlayerPrefs::GetInt("NowLevel", 1), c.level);
    EXPECT_EQ(PlayerPrefs::GetInt("NowMoney", 0), c.money);
    EXPECT_EQ(Debug::Sink().Count("prefs.json is damaged"), 1u) << "the rewritten file is clean";
  }
}

TEST_F(Prefs, OnlyRegularFilesOfAtMost1MiBAreRead) {
  struct Case { const char* name; std::function<void()> make; };
  const Case cases[] = {
      {"a FIFO (would block the start)", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
      {"a link to /dev/zero (endless)", [&] { fs::create_symlink("/dev/zero", file); }},
      {"a folder", [&] { fs::create_directory(file); }},
      {"a file past 1 MiB", [&] { Write("{\"NowLevel\": 2" + std::string(1 << 20, ' ') + "}"); }},
      {"a dangling link", [&] { fs::create_symlink(dir / "nowhere", file); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make();
    Debug::Sink().Clear();
    PlayerPrefs::SetStorePath(file);
    EXPECT_EQ(PlayerPrefs::GetInt("NowLevel", 1), 1);
    EXPECT_EQ(Debug::Sink().Count("prefs.json is damaged"), 1u);
    EXPECT_TRUE(fs::exists(fs::symlink_status(file + ".damaged"))) << "kept aside, whatever it is";
    PlayerPrefs::SetInt("NowLevel", 4);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    PlayerPrefs::SetStorePath(file);
    EXPECT_EQ(PlayerPrefs::GetInt("NowLevel", 1), 4);
  }
  // A link to a regular file is still followed: a player may keep the file elsewhere.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "elsewhere.json") << R"({"NowLevel": 6})";
  fs::create_symlink(dir / "elsewhere.json", file);
  PlayerPrefs::SetStorePath(file);
  EXPECT_EQ(PlayerPrefs::GetInt("NowLevel", 1), 6);
}

TEST_F(Prefs, DamagedCopiesAreNeverReplacedHoweverMany) {
  // 1,000 copies already kept: the next one takes a free name and the log names the copy made.
  for (int i = 0; i < 1000; ++i)
    std::ofstream(file + (i == 0 ? ".damaged" : ".damaged." + std::to_string(i))) << "copy " << i;
  Write("garbage 1000");
  Debug::Sink().Clear();
  PlayerPrefs::SetStorePath(file);
  PlayerPrefs::GetInt("x");
  EXPECT_EQ(Read(file + ".damaged.999"), "copy 999");
  EXPECT_EQ(Read(file + ".damaged.1000"), "garbage 1000");
  EXPECT_TRUE(Debug::Sink().Contains("kept aside as prefs.json.damaged.1000"));
}

TEST_F(Prefs, GamesSharingAFolderLoseNoSave) {
  // Eight games at once, 60 saves each: every save lands, the file stays whole, and it ends
  // with the last save of one of them (the games take turns, the last one wins).
  constexpr int kGames = 8, kSaves = 60;
  std::vector<pid_t> games;
  for (int g = 0; g < kGames; ++g) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Debug::Sink().Clear();
      PlayerPrefs::SetStorePath(file);
      for (int i = 1; i <= kSaves; ++i) PlayerPrefs::SetInt("NowLevel", g * 1000 + i);
      ::_exit(Debug::Sink().Contains("cannot write") ? 3 : 0);
    }
    games.push_back(pid);
  }
  for (pid_t pid : games) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  PlayerPrefs::SetStorePath(file);
  const int last = PlayerPrefs::GetInt("NowLevel", -1);
  EXPECT_EQ(last % 1000, kSaves) << last;
  EXPECT_EQ(Debug::Sink().Count("damaged"), 0u);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(Prefs, KilledAtRandomWhileSavingTheFileIsTheOldOrTheNewOne) {
  // A game saving as fast as it can is killed at a random moment, 1,000 times. Each start after
  // a kill must find no stray temporary file, and the file must hold the last value saved or the
  // one being saved: never a torn or missing file.
  PlayerPrefs::SetInt("NowLevel", 0);
  std::mt19937 random(20261223);
  int before = 0;  // what the file held when the round began
  for (int round = 0; round < 1000; ++round) {
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(toParent[0]);
      ::close(toChild[1]);
      PlayerPrefs::SetStorePath(file);
      PlayerPrefs::Load();  // the start: cleans up after the previous round's kill
      char go = 0;
      if (::write(toParent[1], "r", 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(2);
      for (int v = PlayerPrefs::GetInt("NowLevel") + 1;; ++v) {
        PlayerPrefs::SetInt("NowLevel", v);
        if (::write(toParent[1], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) ::_exit(2);
      }
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    char ready = 0;
    ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
    ASSERT_TRUE(Temporaries().empty()) << "round " << round << ": a stray temporary file after the start";
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    int saved = before, v = 0;  // the last save that the game saw finish
    while (::read(toParent[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) saved = v;
    ::close(toParent[0]);
    ::close(toChild[1]);

    const nlohmann::json j = nlohmann::json::parse(Read(file), nullptr, false);
    ASSERT_TRUE(j.is_object() && j.contains("NowLevel")) << "round " << round << ": " << Read(file);
    const int now = j["NowLevel"].get<int>();
    ASSERT_TRUE(now == saved || now == saved + 1) << "round " << round << ": " << now << " after " << saved;
    before = now;
  }
  PlayerPrefs::SetStorePath(file);
  EXPECT_EQ(PlayerPrefs::GetInt("NowLevel"), before);
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_FALSE(fs::exists(file + ".damaged"));
  // A save takes milliseconds (two fsyncs), so most kills land inside one: many rounds end with
  // the value they began with, and the file still moved on across the run.
  EXPECT_GT(before, 100) << "the game got to save between the kills";
}

namespace {

// The same rules through the engine's storage seam, with no file system.
TEST(PrefsOnStorage, DamageAndWriteFailuresGoThroughTheEnginesStorage) {
  auto storage = std::make_shared<MemoryStorage>();
  storage->Replace("/d/prefs.json", "not json", {});
  Engine engine(EngineDef{.storage = storage, .persistentDataPath = "/d"});
  Debug::Sink().Clear();
  EXPECT_EQ(PlayerPrefs::GetInt("NowLevel", 1), 1);
  EXPECT_TRUE(storage->Exists("/d/prefs.json.damaged"));
  EXPECT_EQ(Debug::Sink().Count("kept aside as prefs.json.damaged"), 1u);

  PlayerPrefs::SetInt("NowLevel", 4);
  EXPECT_EQ(storage->files().at("/d/prefs.json"), "{\n  \"NowLevel\": 4\n}\n");
  storage->SetFailing("/d/prefs.json");
  PlayerPrefs::SetInt("NowLevel", 5);
  PlayerPrefs::SetInt("NowLevel", 6);
  EXPECT_EQ(PlayerPrefs::GetInt("NowLevel"), 6);
  EXPECT_EQ(Debug::Sink().Count("PlayerPrefs: cannot write /d/prefs.json"), 1u);
}

TEST(PrefsOnStorage, EachEngineReadsItsOwnStore) {
  auto storage = std::make_shared<MemoryStorage>();
  {
    Engine first(EngineDef{.storage = storage, .persistentDataPath = "/d"});
    PlayerPrefs::SetInt("NowMoney", 30);
  }
  Engine fresh(EngineDef{.persistentDataPath = "/d"});  // another store: nothing carried over
  EXPECT_FALSE(PlayerPrefs::HasKey("NowMoney"));
  Engine again(EngineDef{.storage = storage, .persistentDataPath = "/d"});
  EXPECT_EQ(PlayerPrefs::GetInt("NowMoney"), 30);
}

}  // namespace
