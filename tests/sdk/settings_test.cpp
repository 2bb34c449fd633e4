/*
 * Checks how credentials and simulation values travel from a JSON settings file and environment
 * variables into sdk::Settings. A typical test writes the file into a scratch folder, wraps a map
 * as the environment, calls Load, then inspects both the result and the shared log, which the
 * fixture clears first. For a credential the environment beats the file and the file beats the
 * development value, but a malformed value leaves the field empty. A refused simulation value
 * keeps its default instead. Other tests call the form checks and the simulation setters directly,
 * without a file.
 */
#include "sdk/settings.h"

#include <gtest/gtest.h>

#include <map>

#include "sdk_test_util.h"

namespace {

using namespace sdktest;
using Env = std::map<std::string, std::string>;

// The lambda holds its own copy of the map, so the lookup stays valid after a temporary Env passed
// by a test is gone. An empty value becomes nullopt here, which makes Load see it exactly as it
// sees an absent variable.
sdk::EnvLookup Lookup(const Env& env) {
  return [env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end() || it->second.empty()) return std::nullopt;
    return it->second;
  };
}

// Each test gets its own empty folder, so Load finds no settings file unless the test writes one.
// The log is shared by the whole process and has to be cleared, or the exact counts would include
// entries from earlier tests.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::Sink().Clear(); }
  sdk::Settings Load(const Env& env = {}) { return sdk::Settings::Load(dir.str(), Lookup(env)); }
  void WriteFile(const nlohmann::json& j) { dir.Write(sdk::kSettingsFileName, j.dump()); }
  static nlohmann::json ValidFile() {
    return {{"ad_app_id", kAppId}, {"ad_app_key", kAppKey}, {"ad_rewarded_id", kRewardedId},
            {"ad_interstitial_id", kInterstitialId}};
  }
  TempDir dir;
};

// ---- the forms ----

struct FormCase {
  // GoogleTest finds this through argument-dependent lookup and prints the text instead of the raw
  // bytes of the struct.
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
  const char* text;
  bool appId, appKey, placement;
};

class FormTest : public ::testing::TestWithParam<FormCase> {};

// Each text goes through all three checks because the forms overlap. An app id is 14 characters, a
// lowercase letter and 13 lowercase hex digits, which also satisfies the placement form of 14
// lowercase letters or digits. An app key has 33 characters, so it can never pass as either of the
// others.
TEST_P(FormTest, AcceptsExactlyTheRightForm) {
  const FormCase& c = GetParam();
  EXPECT_EQ(sdk::IsValidAppId(c.text), c.appId) << c.text;
  EXPECT_EQ(sdk::IsValidAppKey(c.text), c.appKey) << c.text;
  EXPECT_EQ(sdk::IsValidPlacementId(c.text), c.placement) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormTest,
    ::testing::Values(FormCase{"a0123456789abc", true, false, true},   // letter + 13 hex: also a placement
                      FormCase{"z0123456789abc", true, false, true},
                      FormCase{"00123456789abc", false, false, true},  // starts with a digit
                      FormCase{"g0123456789abg", false, false, true},  // 'g' is no hex digit
                      FormCase{"a0123456789aBc", false, false, false},
                      FormCase{"a0123456789ab", false, false, false},   // 13 chars
                      FormCase{"a0123456789abcd", false, false, false}, // 15 chars
                      FormCase{"rewardedunit01", false, false, true},
                      FormCase{"rewarded_unit1", false, false, false},
                      FormCase{"0123456789abcdef0123456789abcdef0", false, true, false},
                      FormCase{"0123456789abcdef0123456789abcdef", false, false, false},   // 32
                      FormCase{"0123456789abcdef0123456789abcdef0f", false, false, false}, // 34
                      FormCase{"0123456789ABCDEF0123456789abcdef0", false, false, false},
                      FormCase{"", false, false, false}));

TEST(SettingsDevelopment, DefaultsAreOfTheFormTheirCheckDemands) {
  EXPECT_TRUE(sdk::IsValidAppId(sdk::kDevelopmentAppId));
  EXPECT_TRUE(sdk::IsValidAppKey(sdk::kDevelopmentAppKey));
  EXPECT_TRUE(sdk::IsValidPlacementId(sdk::kDevelopmentRewardedId));
  EXPECT_TRUE(sdk::IsValidPlacementId(sdk::kDevelopmentInterstitialId));
  // Wrapping one side in std::string makes this compare the text and not two pointers.
  EXPECT_NE(std::string(sdk::kDevelopmentRewardedId), sdk::kDevelopmentInterstitialId);
}

// ---- where the values come from ----

TEST_F(SettingsTest, NothingSetGivesTheDevelopmentValues) {
  const sdk::Settings s = Load();
  EXPECT_EQ(s.appId, sdk::kDevelopmentAppId);
  EXPECT_EQ(s.appKey, sdk::kDevelopmentAppKey);
  EXPECT_EQ(s.rewardedPlacementId, sdk::kDevelopmentRewardedId);
  EXPECT_EQ(s.interstitialPlacementId, sdk::kDevelopmentInterstitialId);
  // One entry for each of the four credentials that fell back.
  EXPECT_EQ(engine::Debug::Sink().Count("using the development value"), 4u);
  for (const char* v : {sdk::kDevelopmentAppId, sdk::kDevelopmentAppKey}) EXPECT_FALSE(engine::Debug::Sink().Contains(v));
}

TEST_F(SettingsTest, FileValuesAreUsedAndTheEnvironmentWins) {
  WriteFile(ValidFile());
  const std::string otherKey = "ffffffffffffffffffffffffffffffff1";
  // The file supplies all four values. The key is overridden by the variable, while the empty
  // rewarded variable lets the file's value through.
  const sdk::Settings s = Load({{"LOCKDOWN_AD_APP_KEY", otherKey}, {"LOCKDOWN_AD_REWARDED_ID", ""}});
  EXPECT_EQ(s.appId, kAppId);
  EXPECT_EQ(s.appKey, otherKey);
  EXPECT_EQ(s.rewardedPlacementId, kRewardedId) << "an empty variable counts as unset";
  EXPECT_EQ(s.interstitialPlacementId, kInterstitialId);
  EXPECT_FALSE(engine::Debug::Sink().Contains("development value"));
  EXPECT_FALSE(engine::Debug::Sink().Contains("malformed"));
}

TEST_F(SettingsTest, EnvironmentAloneIsEnough) {
  const sdk::Settings s = Load({{"LOCKDOWN_AD_APP_ID", kAppId},
                                {"LOCKDOWN_AD_APP_KEY", kAppKey},
                                {"LOCKDOWN_AD_REWARDED_ID", kRewardedId},
                                {"LOCKDOWN_AD_INTERSTITIAL_ID", kInterstitialId}});
  EXPECT_EQ(s.appId, kAppId);
  EXPECT_EQ(s.appKey, kAppKey);
  EXPECT_EQ(s.rewardedPlacementId, kRewardedId);
  EXPECT_EQ(s.interstitialPlacementId, kInterstitialId);
}

// ---- malformed values ----

struct MalformedCase {
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  nlohmann::json file;  // merged over a valid file
  Env env;
  std::string settingName;  // what the log line must name
  // A pointer to member lets one test body check whichever field the case damages.
  std::optional<std::string> sdk::Settings::*field;
  std::string secret;       // what the log must not contain
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// base beside the one from SettingsTest.
class MalformedTest : public SettingsTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedTest, IsRefusedByNameAndNeverShown) {
  const MalformedCase& c = GetParam();
  nlohmann::json f = ValidFile();
  // update replaces keys that exist in both objects, so one bad value sits among three good ones.
  // The cases that damage a variable pass an empty object and leave the file valid.
  f.update(c.file);
  WriteFile(f);
  const sdk::Settings s = Load(c.env);
  // With LOCKDOWN_AD_INTERSTITIAL_ID set to "short", the field ends up empty even though the file
  // holds a valid interstitial id.
  EXPECT_FALSE((s.*c.field).has_value()) << "a refused value must not fall back to anything";
  // Exactly one entry also shows that the three untouched values were accepted.
  ASSERT_EQ(engine::Debug::Sink().Count("malformed"), 1u);
  // The name is that of the source at fault: the JSON key for a file value, the variable name for
  // an environment value.
  EXPECT_TRUE(engine::Debug::Sink().Contains(c.settingName + " is malformed"));
  // Searching for an empty string succeeds at index 0, so a case without a secret has to skip this
  // check.
  if (!c.secret.empty()) {
    EXPECT_EQ(LogText().find(c.secret), std::string::npos);
  }
}

// The bad values cover letter case, length (a key of 31 characters), JSON type (12345 as a
// number), a forbidden character and a trailing newline. The newline case expects refusal, not
// trimming, and searches the log for the id without its newline.
INSTANTIATE_TEST_SUITE_P(
    Values, MalformedTest,
    ::testing::Values(
        MalformedCase{"UpperCaseAppId", {{"ad_app_id", "A0123456789ABC"}}, {}, "ad_app_id", &sdk::Settings::appId,
                      "A0123456789ABC"},
        MalformedCase{"ShortAppKey", {{"ad_app_key", "0123456789abcdef0123456789abcde"}}, {}, "ad_app_key",
                      &sdk::Settings::appKey, "0123456789abcdef0123456789abcde"},
        MalformedCase{"AppKeyAsNumber", {{"ad_app_key", 12345}}, {}, "ad_app_key", &sdk::Settings::appKey, "12345"},
        MalformedCase{"PlacementWithDash", {{"ad_rewarded_id", "reward-unit-01"}}, {}, "ad_rewarded_id",
                      &sdk::Settings::rewardedPlacementId, "reward-unit-01"},
        MalformedCase{"EnvOverValidFile", nlohmann::json::object(), {{"LOCKDOWN_AD_INTERSTITIAL_ID", "short"}}, "LOCKDOWN_AD_INTERSTITIAL_ID",
                      &sdk::Settings::interstitialPlacementId, ""},
        MalformedCase{"EnvAppIdTrailingNewline", nlohmann::json::object(), {{"LOCKDOWN_AD_APP_ID", "a0123456789abc\n"}}, "LOCKDOWN_AD_APP_ID",
                      &sdk::Settings::appId, "a0123456789abc"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a damaged file ----

struct DamagedCase {
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string text;
};

class DamagedTest : public SettingsTest, public ::testing::WithParamInterface<DamagedCase> {};

// A damaged file is dropped as a whole. The key readable in its text must not reach the settings,
// so appKey gets the development value, and the truncated file's fill rate of 0 is not picked up
// either.
TEST_P(DamagedTest, IsLoggedOnceWithoutItsTextAndDefaultsApply) {
  dir.Write(sdk::kSettingsFileName, GetParam().text);
  const sdk::Settings s = Load({{"LOCKDOWN_AD_APP_ID", kAppId}});
  EXPECT_EQ(engine::Debug::Sink().Count("damaged"), 1u);
  EXPECT_EQ(s.appId, kAppId) << "the environment still applies";
  EXPECT_EQ(s.appKey, sdk::kDevelopmentAppKey);
  EXPECT_DOUBLE_EQ(s.simulation.fillRate, sdk::SimulationConfig{}.fillRate);
  EXPECT_EQ(LogText().find("ffffffffffffffffffffffffffffffff2"), std::string::npos);
}

// The garbage case begins with a complete object and the array is valid JSON, yet both count as
// damaged. The binary case passes the length 2 explicitly because a std::string built from the
// pointer alone would stop at the leading NUL and be empty.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedTest,
    ::testing::Values(DamagedCase{"Truncated", R"({"ad_app_key": "ffffffffffffffffffffffffffffffff2", "sim_fill_rate": 0)"},
                      DamagedCase{"TrailingGarbage", R"({"ad_app_key": "ffffffffffffffffffffffffffffffff2"} ffff)"},
                      DamagedCase{"NotAnObject", R"(["ffffffffffffffffffffffffffffffff2"])"},
                      DamagedCase{"Binary", std::string("\0\1", 2) + R"({"ad_app_key":"ffffffffffffffffffffffffffffffff2)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the simulation ----

TEST_F(SettingsTest, SimulationComesFromTheFile) {
  // Whole numbers are accepted for fields of type double, so 7 is read as 7.0. The rates sit at or
  // inside their limits of 0 and 1.
  WriteFile({{"sim_region", "eu"},
             {"sim_gdpr_level", "unknown"},
             {"sim_ad_latency_s", 0.25},
             {"sim_fill_rate", 0.5},
             {"sim_ad_play_s", 7},
             {"sim_consent_dismiss_s", 0},
             {"sim_play_fail_rate", 1},
             {"sim_seed", 99},
             {"window_width", 720}});  // another subsystem's key: ignored quietly
  const sdk::SimulationConfig c = Load().simulation;
  EXPECT_EQ(c.region, sdk::UserLocation::EU);
  EXPECT_EQ(c.gdprLevel, sdk::GdprLevel::Unknown);
  EXPECT_DOUBLE_EQ(c.adLatencySeconds, 0.25);
  EXPECT_DOUBLE_EQ(c.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(c.adPlaySeconds, 7.0);
  EXPECT_DOUBLE_EQ(c.consentDismissSeconds, 0.0);
  EXPECT_DOUBLE_EQ(c.playFailRate, 1.0);
  EXPECT_EQ(c.seed, 99u);
  EXPECT_FALSE(engine::Debug::Sink().Contains("window_width"));
}

TEST_F(SettingsTest, BadSimulationValuesKeepTheirDefaultsAndAreNamed) {
  // Each entry fails in its own way: an unknown word, a rate above 1, a negative time, a
  // fractional seed, or the wrong JSON type. The unknown key sim_typo is reported, unlike
  // window_width in the test above, which lacks the sim_ prefix.
  WriteFile({{"sim_region", "mars"}, {"sim_fill_rate", 1.5}, {"sim_ad_latency_s", -1}, {"sim_seed", 1.5},
             {"sim_ad_play_s", "long"}, {"sim_gdpr_level", true}, {"sim_typo", 1}});
  const sdk::SimulationConfig c = Load().simulation;
  // Comparing with a default-constructed config keeps the test independent of the actual default
  // numbers.
  const sdk::SimulationConfig d;
  EXPECT_EQ(c.region, d.region);
  EXPECT_DOUBLE_EQ(c.fillRate, d.fillRate);
  EXPECT_DOUBLE_EQ(c.adLatencySeconds, d.adLatencySeconds);
  EXPECT_EQ(c.seed, d.seed);
  EXPECT_DOUBLE_EQ(c.adPlaySeconds, d.adPlaySeconds);
  EXPECT_EQ(c.gdprLevel, d.gdprLevel);
  for (const char* key : {"sim_region refused", "sim_fill_rate refused", "sim_ad_latency_s refused", "sim_seed refused",
                          "sim_ad_play_s refused", "sim_gdpr_level refused", "sim_typo"})
    EXPECT_EQ(engine::Debug::Sink().Count(key), 1u) << key;
}

struct OptionCase {
  friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.key << "=" << c.text; }
  const char* key;
  const char* text;
  bool ok;
};

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

// A refused text must give a reason and leave the config as it was. The four fields compared are
// the ones that the refused cases try to set.
TEST_P(OptionTest, RunnerTextIsCheckedLikeTheFile) {
  sdk::SimulationConfig c;
  const sdk::SimulationConfig before = c;
  std::string why;
  EXPECT_EQ(sdk::SetSimulationValue(c, GetParam().key, GetParam().text, &why), GetParam().ok)
      << GetParam().key << "=" << GetParam().text;
  if (!GetParam().ok) {
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(c.fillRate, before.fillRate);
    EXPECT_EQ(c.adLatencySeconds, before.adLatencySeconds);
    EXPECT_EQ(c.region, before.region);
    EXPECT_EQ(c.seed, before.seed);
  }
}

// Both ends of the fill rate, 0 and 1, are allowed, while 1.01 is not. Parsing has to use the
// whole text, so "0.5x" fails, and nan and inf are refused although they can be read as
// floating-point values. Words are case-sensitive, and a key without its sim_ prefix is unknown.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionTest,
    ::testing::Values(OptionCase{"sim_region", "eu", true}, OptionCase{"sim_region", "EU", false},
                      OptionCase{"sim_gdpr_level", "known", true}, OptionCase{"sim_fill_rate", "0", true},
                      OptionCase{"sim_fill_rate", "1", true}, OptionCase{"sim_fill_rate", "1.01", false},
                      OptionCase{"sim_fill_rate", "nan", false}, OptionCase{"sim_fill_rate", "0.5x", false},
                      OptionCase{"sim_fill_rate", "", false}, OptionCase{"sim_ad_latency_s", "0.2", true},
                      OptionCase{"sim_ad_latency_s", "inf", false}, OptionCase{"sim_ad_latency_s", "1e9", false},
                      OptionCase{"sim_seed", "18446744073709551615", false}, OptionCase{"sim_seed", "7", true},
                      OptionCase{"region", "eu", false}));

TEST(SimulationValue, SetsTheFieldItNames) {
  sdk::SimulationConfig c;
  ASSERT_TRUE(sdk::SetSimulationValue(c, "sim_ad_play_s", "3.5"));
  ASSERT_TRUE(sdk::SetSimulationValue(c, "sim_consent_dismiss_s", "0.5"));
  ASSERT_TRUE(sdk::SetSimulationValue(c, "sim_play_fail_rate", "0.25"));
  ASSERT_TRUE(sdk::SetSimulationValue(c, "sim_gdpr_level", "unknown"));
  EXPECT_DOUBLE_EQ(c.adPlaySeconds, 3.5);
  EXPECT_DOUBLE_EQ(c.consentDismissSeconds, 0.5);
  EXPECT_DOUBLE_EQ(c.playFailRate, 0.25);
  // A field that no call named still has its default.
  EXPECT_DOUBLE_EQ(c.adLatencySeconds, sdk::SimulationConfig{}.adLatencySeconds);
  EXPECT_EQ(c.gdprLevel, sdk::GdprLevel::Unknown);
}

}  // namespace

// The text is a strict list: an empty text means no faults, while a repeated name, an empty item,
// a space or a capital letter refuses the whole value.
TEST(SimulationValue, FaultsAreNamesSeparatedByCommasEachOnce) {
  struct Case {
    const char* text;
    bool ok;
    unsigned faults;
  };
  const Case cases[] = {
      {"", true, 0},
      {"late", true, sdk::kFaultLate},
      {"unrequested,fail_loads", true, sdk::kFaultUnrequested | sdk::kFaultFailLoads},
      {"fail_loads,late,twice,unrequested", true, sdk::kAllAdFaults},
      {"late,late", false, 0},
      {"late,", false, 0},
      {",late", false, 0},
      {"Late", false, 0},
      {"late twice", false, 0},
      {"slow", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sdk::SimulationConfig config;
    // It also shows that an accepted value replaces the old set instead of adding to it: "late"
    // must leave kFaultLate alone, and an empty text must leave 0.
    config.faults = sdk::kFaultTwice;  // a refused value leaves what was there
    std::string why;
    EXPECT_EQ(sdk::SetSimulationValue(config, "sim_ad_faults", c.text, &why), c.ok);
    EXPECT_EQ(config.faults, c.ok ? c.faults : sdk::kFaultTwice);
    // AdFaultList writes names in a fixed order, not the order given. "unrequested,fail_loads"
    // therefore comes back as "fail_loads,unrequested", while the other accepted texts are already
    // in that order and return unchanged.
    if (c.ok) EXPECT_EQ(sdk::AdFaultList(config.faults), c.text[0] == 'u' ? "fail_loads,unrequested" : c.text);
    else EXPECT_NE(why.find("fail_loads"), std::string::npos) << why;
  }
  sdk::SimulationConfig config;
  std::string why;
  // Numeric values have their own setter, and it must refuse this key even for a small whole
  // number.
  EXPECT_FALSE(sdk::SetSimulationNumber(config, "sim_ad_faults", 1, &why)) << "a number is not a fault list";
  EXPECT_TRUE(sdk::SetSimulationValue(config, "sim_ad_late_s", "45"));
  EXPECT_DOUBLE_EQ(config.lateSeconds, 45.0);
  EXPECT_FALSE(sdk::SetSimulationValue(config, "sim_ad_late_s", "-1"));
}

TEST_F(SettingsTest, FaultsComeFromTheFile) {
  // The list is a JSON string and the delay a JSON number, so this covers both kinds of value; the
  // two names combine into one bit set.
  WriteFile({{"sim_ad_faults", "late,twice"}, {"sim_ad_late_s", 12}});
  const sdk::SimulationConfig c = Load().simulation;
  EXPECT_EQ(c.faults, sdk::kFaultLate | sdk::kFaultTwice);
  EXPECT_DOUBLE_EQ(c.lateSeconds, 12.0);
}
