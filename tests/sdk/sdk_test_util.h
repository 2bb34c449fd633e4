#pragma once
// Helpers shared by the SDK tests: a scratch folder, JSON-lines reading and log scanning.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/debug.h"
#include "sdk/settings.h"

namespace sdktest {

// Credentials of the right form that belong to no account; distinct from the development values.
inline const std::string kAppId = "a0123456789abc";
inline const std::string kAppKey = "0123456789abcdef0123456789abcdef0";
inline const std::string kRewardedId = "rewardedunit01";
inline const std::string kInterstitialId = "interstunit001";

// Settings with the credentials above and the given simulation.
inline sdk::Settings TestSettings(sdk::SimulationConfig sim = {}) {
  sdk::Settings s;
  s.appId = kAppId;
  s.appKey = kAppKey;
  s.rewardedPlacementId = kRewardedId;
  s.interstitialPlacementId = kInterstitialId;
  s.simulation = sim;
  return s;
}

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("ld-sdk-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::string> ReadRawLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line must be one JSON object; a line that is not fails the calling test.
inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  for (const auto& line : ReadRawLines(file)) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(j.is_object()) << "not a JSON object line: " << line;
    out.push_back(std::move(j));
  }
  return out;
}

// Index of the first log line containing `needle`, or -1.
inline long LogIndexOf(const std::string& needle) {
  const auto& entries = engine::Debug::Sink().Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].text.find(needle) != std::string::npos) return static_cast<long>(i);
  return -1;
}

inline std::string LogText() {
  std::string all;
  for (const auto& e : engine::Debug::Sink().Entries()) all += e.text + "\n";
  return all;
}

}  // namespace sdktest
