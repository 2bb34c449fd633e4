#pragma once
// A traced headless run of the real binary, read back as JSON lines.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/run_lockdown.h"

namespace test_app {

struct TracedRun {
  int exitCode = -1;
  std::vector<nlohmann::json> lines;  // trace lines, then the summary
  std::string err;                    // the engine log
  std::string analytics;              // analytics.jsonl as the run left it
};

// `args` follow "--headless --trace --data-dir <a fresh folder>".
inline TracedRun RunTraced(const std::string& args) {
  namespace fs = std::filesystem;
  fs::path d = FreshDir("traced");
  RunResult r = RunLockdown("--headless --trace --data-dir " + d.string() + " " + args);
  TracedRun run;
  run.exitCode = r.exitCode;
  run.err = std::move(r.err);
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) run.lines.push_back(std::move(j));
  }
  std::ifstream events(d / "analytics.jsonl");
  run.analytics.assign(std::istreambuf_iterator<char>(events), {});
  fs::remove_all(d);
  return run;
}

// Index of the first trace line at or after `from` with this key (and value, when given), or npos.
inline std::size_t Find(const TracedRun& r, std::size_t from, const std::string& key,
                        const nlohmann::json& value = nlohmann::json()) {
  for (std::size_t i = from; i < r.lines.size(); ++i) {
    const nlohmann::json& l = r.lines[i];
    if (l.value("key", "") == key && (value.is_null() || l["value"] == value)) return i;
  }
  return std::string::npos;
}

inline double T(const TracedRun& r, std::size_t i) { return r.lines[i]["t"].get<double>(); }
inline long Frame(const TracedRun& r, std::size_t i) { return r.lines[i]["frame"].get<long>(); }

}  // namespace test_app
