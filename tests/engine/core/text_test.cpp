/*
 * Checks the two text helpers on awkward input: number parsing refuses anything but a plain
 * decimal, and JSON output stays valid whatever bytes its strings hold.
 */
#include <gtest/gtest.h>

#include "engine/core/decimal.h"
#include "engine/core/json_text.h"

namespace {

TEST(Decimal, AcceptsPlainDecimalsOnly) {
  struct Case { const char* text; bool ok; double value; };
  const Case cases[] = {
      {"0", true, 0},       {"16", true, 16},       {"-0.5", true, -0.5}, {"2e3", true, 2000},
      {"1.25E-2", true, 0.0125}, {"007", true, 7},  {"4294967295", true, 4294967295.0},
      {"", false, 0},       {"0x10", false, 0},     {"0x1p4", false, 0},  {" 5", false, 0},
      {"5 ", false, 0},     {"+5", false, 0},       {".5", false, 0},     {"5.", false, 0},
      {"1e", false, 0},     {"1e+", false, 0},      {"inf", false, 0},    {"nan", false, 0},
      {"-", false, 0},      {"1e400", false, 0},    {"1,5", false, 0},    {"٣", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A marker no accepted case produces, so a write on refusal shows.
    double v = -99;
    EXPECT_EQ(engine::ParseDecimal(c.text, v), c.ok);
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99) << "a refused text leaves the value alone";
  }
}

TEST(JsonText, BytesThatAreNotUtf8AreReplacedNotThrown) {
  // Holds a byte UTF-8 never uses, a lead byte with nothing after it, and an encoded surrogate,
  // next to one valid accent.
  const nlohmann::json j = {{"name", "click:\xff"}, {"k\xc3", {"ok", "caf\xc3\xa9", "\xed\xa0\x80"}}};
  std::string text;
  ASSERT_NO_THROW(text = engine::ToJsonText(j));
  const nlohmann::json back = nlohmann::json::parse(text);
  // These three bytes encode U+FFFD, the replacement character; keys are repaired like values.
  EXPECT_EQ(back["name"], "click:\xef\xbf\xbd");
  EXPECT_EQ(back["k\xef\xbf\xbd"][1], "caf\xc3\xa9") << "valid UTF-8 is kept as it is";
  EXPECT_NO_THROW(nlohmann::json::parse(engine::ToJsonText(j, 2)));
}

}  // namespace
