// The C library's NULL macro would replace the enumerators named NULL. Headers that define it
// again, included after the game's headers, must leave them alone: this file fails to compile
// when one of them brings the macro back.
#include "all_game_headers.h"  // every header of game/, listed by the build

#include <dlfcn.h>
#include <locale.h>
#include <signal.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

TEST(NoNullMacro, EnumeratorsNamedNullSurviveSystemHeadersIncludedAfterTheGame) {
  EXPECT_STREQ(ToString(RoleExcuteState::NULL), "NULL");
  EXPECT_STREQ(ToString(ArrestType::NULL), "NULL");
  EXPECT_STREQ(ToString(AIBase::OutpostType::NULL), "NULL");
  EXPECT_STREQ(ToString(AIBase::OutpostAIState::NULL), "NULL");
  EXPECT_EQ(static_cast<int>(TouchControl::TouchState::NULL), 0);
  EXPECT_EQ(static_cast<int>(Emoticon::EmoticonType::NULL), 0);
  EXPECT_EQ(static_cast<int>(TriggleBase::TriggleType::NULL), 0);
  EXPECT_EQ(static_cast<int>(AIBase::TrrigeStuckType::NULL), 0);
}
