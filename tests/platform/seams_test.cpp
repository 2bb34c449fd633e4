/*
 * Holds the storage, clock and render sink implementations to the behaviour their callers build
 * on. The file-backed storage works in a real folder made afresh for each test, and the in-memory
 * one goes through similar replace, read and move steps so that it can take the other's place.
 * Replace reports through its returned text, where empty means success.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "platform/null/null_render_sink.h"
#include "platform/posix/posix_storage.h"
#include "platform/posix/system_clock.h"

namespace fs = std::filesystem;

namespace {

class PosixStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("ld-storage-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    // The sub folder is deliberately not created here: the storage has to make it.
    file = (dir / "sub" / "f.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  platform::PosixStorage storage;
  fs::path dir;
  std::string file;
};

// Reads up to 1 MiB and drops the reason, so an empty result stands for a missing file as well as
// a failed read.
std::optional<std::string> ReadAll(engine::Storage& storage, const std::string& path) {
  std::string why;
  return storage.Read(path, 1 << 20, why);
}

TEST_F(PosixStorageTest, ReplaceMakesTheFolderAndSwapsTheWholeFileAtOnce) {
  EXPECT_FALSE(storage.Exists(file));
  EXPECT_FALSE(ReadAll(storage, file));
  ASSERT_EQ(storage.Replace(file, "old"), "");
  std::string seenBeforeCommit;
  // The callback runs before the new text takes the file's place, so a read from inside it must
  // still find the old text.
  ASSERT_EQ(storage.Replace(file, "new", [&] { seenBeforeCommit = *ReadAll(storage, file); }), "");
  EXPECT_EQ(seenBeforeCommit, "old") << "the old file stands until the new one is complete";
  EXPECT_EQ(*ReadAll(storage, file), "new");
  for (const auto& e : fs::directory_iterator(dir / "sub"))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(PosixStorageTest, FailuresNameTheStepAndLeaveNothingBehind) {
  fs::create_directories(dir);
  std::ofstream(dir / "plain") << "x";
  std::string under = (dir / "plain" / "f.json").string();  // a file where a folder should be
  std::string why = storage.Replace(under, "text");
  // A search limited to position 0 is a prefix test: the message has to begin with the step that
  // failed.
  EXPECT_EQ(why.rfind("open: ", 0), 0u) << why;
  engine::Storage::MoveOutcome missing = storage.MoveWithoutReplacing((dir / "missing").string(), (dir / "other").string());
  // A missing source is neither moved nor taken; taken is kept for a target that already exists,
  // so a caller can tell when another name is worth trying.
  EXPECT_FALSE(missing.moved);
  EXPECT_FALSE(missing.taken);
  EXPECT_NE(missing.why, "");
  ASSERT_EQ(storage.Replace(file, "keep"), "");
  ASSERT_EQ(storage.Replace(file + ".damaged", "kept before"), "");
  EXPECT_TRUE(storage.MoveWithoutReplacing(file, file + ".damaged").taken) << "a kept copy is never replaced";
  EXPECT_TRUE(storage.MoveWithoutReplacing(file, file + ".damaged.1").moved);
  EXPECT_FALSE(storage.Exists(file));
  EXPECT_EQ(*ReadAll(storage, file + ".damaged.1"), "keep");
  EXPECT_EQ(*ReadAll(storage, file + ".damaged"), "kept before");
  std::string tooBig;
  ASSERT_EQ(storage.Replace(file, std::string(11, 'x')), "");
  // Eleven bytes against a limit of ten: the read is refused whole, not cut short.
  EXPECT_FALSE(storage.Read(file, 10, tooBig));
  EXPECT_EQ(tooBig, "larger than 10 bytes");
}

TEST_F(PosixStorageTest, TurnsAreTakenOneAtATimeAndCleanUpIsLimitedToTheStore) {
  std::string why;
  // Nothing has made the sub folder yet, so taking the turn must do it, or the two streams below
  // could not create their files.
  auto turn = storage.TakeTurn(file, why);
  ASSERT_TRUE(turn) << why;
  std::ofstream(file + ".tmp.abc123") << "cut short";
  std::ofstream(file + ".tmpfile") << "someone else's";
  // Only the first name continues with ".tmp." after the store's own; the second merely shares its
  // letters and must survive.
  storage.RemoveTemporaries(file);
  EXPECT_FALSE(fs::exists(file + ".tmp.abc123"));
  EXPECT_TRUE(fs::exists(file + ".tmpfile"));
}

TEST(MemoryStorage, BehavesAsTheFileOneDoes) {
  engine::MemoryStorage storage;
  std::string why;
  EXPECT_TRUE(storage.TakeTurn("a", why));
  EXPECT_FALSE(ReadAll(storage, "a"));
  EXPECT_EQ(storage.Replace("a", "1", {}), "");
  EXPECT_TRUE(storage.MoveWithoutReplacing("a", "b").moved);
  EXPECT_FALSE(storage.Exists("a"));
  EXPECT_EQ(*ReadAll(storage, "b"), "1");
  EXPECT_FALSE(storage.MoveWithoutReplacing("a", "c").moved);
  EXPECT_EQ(storage.Replace("a", "2", {}), "");
  EXPECT_TRUE(storage.MoveWithoutReplacing("a", "b").taken);
  EXPECT_FALSE(storage.Read("a", 0, why));
  EXPECT_EQ(why, "larger than 0 bytes");
  // From here on both reading and replacing "b" fail, although it holds a value.
  storage.SetFailing("b");
  EXPECT_FALSE(ReadAll(storage, "b"));
  EXPECT_NE(storage.Replace("b", "2", {}), "");
}

TEST(Clocks, SystemClockIsNearNowAndNeverGoesBack) {
  platform::SystemClock clock;
  EXPECT_GT(clock.UnixMillis(), 1'700'000'000'000LL);  // after 2023
  double a = clock.MonotonicSeconds();
  EXPECT_GE(clock.MonotonicSeconds(), a);
  engine::FixedClock fixed(1000);
  fixed.Advance(1.5);
  fixed.Advance(-1);  // refused
  fixed.Advance(1e300);
  // 1000 ms plus the accepted 1.5 s; the negative and the huge step leave both readings as they
  // were.
  EXPECT_EQ(fixed.UnixMillis(), 2500);
  EXPECT_DOUBLE_EQ(fixed.MonotonicSeconds(), 1.5);
}

TEST(NullRenderSink, IsHandedEveryFrameAtTheEndOfTick) {
  auto sink = std::make_shared<platform::NullRenderSink>();
  engine::Engine engine(engine::EngineDef{.renderSink = sink});
  for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60.0f);
  EXPECT_EQ(sink->frames(), 3);
}

}  // namespace
