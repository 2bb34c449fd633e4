/*
 * Checks how often a fault reaches the log: once per reporting site and object within one engine,
 * and every time when no engine exists. Check stands for a function that reports and returns
 * early; the tests call it or the report functions directly, then count lines in the Debug sink.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/core/fault.h"

using namespace engine;

namespace {

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::Sink().Clear(); }
};

// One site reporting about several objects, several times each.
int Check(const std::string& object, bool broken) {
  // When broken is true this returns -1 from Check, even if the line was logged before and is now
  // held back.
  LD_FAIL_IF(broken, object, "prop '" + object + "' has no Mesh; add one", -1);
  return 1;
}

TEST_F(FaultTest, OncePerSiteAndObjectThenTheCallerReturns) {
  Engine engine;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Check("Door", true), -1);
    EXPECT_EQ(Check("Gate", true), -1);
    EXPECT_EQ(Check("Door", false), 1);
  }
  EXPECT_EQ(Debug::Sink().Count("prop 'Door' has no Mesh; add one"), 1u);
  EXPECT_EQ(Debug::Sink().Count("prop 'Gate' has no Mesh; add one"), 1u);
  EXPECT_EQ(Debug::Sink().Entries().back().level, LogLevel::Warning);
}

TEST_F(FaultTest, TwoSitesAboutOneObjectAreTwoLines) {
  Engine engine;
  EXPECT_TRUE(ReportFault("Door", "first site"));
  EXPECT_TRUE(ReportFault("Door", "second site"));
  EXPECT_EQ(Debug::Sink().Entries().size(), 2u);
}

TEST_F(FaultTest, EachEngineStartsWithNothingReported) {
  {
    // Leaving the scope destroys this engine and its record of reported faults, so b logs the same
    // fault again.
    Engine a;
    Check("Door", true);
  }
  Engine b;
  Check("Door", true);
  EXPECT_EQ(Debug::Sink().Count("prop 'Door'"), 2u);
}

TEST_F(FaultTest, WithoutAnEngineEveryReportIsLogged) {
  ASSERT_FALSE(Engine::HasCurrent());
  Check("Door", true);
  Check("Door", true);
  EXPECT_EQ(Debug::Sink().Count("prop 'Door'"), 2u);
}

TEST_F(FaultTest, KeyedReportsShareTheLogWithTheCallbackBoundary) {
  Engine engine;
  EXPECT_TRUE(ReportFaultOnce("Thing.Update", "one", LogLevel::Error));
  // The key alone decides: the new text "two" is dropped.
  EXPECT_FALSE(ReportFaultOnce("Thing.Update", "two", LogLevel::Error));
  EXPECT_TRUE(engine.faults().Seen("Thing.Update"));
  ASSERT_EQ(Debug::Sink().Entries().size(), 1u);
  EXPECT_EQ(Debug::Sink().Entries()[0].level, LogLevel::Error);
}

}  // namespace
