#pragma once
// Runs the real lockdown binary, as a player or a script would, and captures what it prints.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_app {

struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

// `args` follow the binary name; `env` ("NAME=value ...", shell-safe) is set for the run only;
// stderr is kept apart from stdout.
inline RunResult RunLockdown(const std::string& args, const std::string& env = "") {
  namespace fs = std::filesystem;
  fs::path errFile = fs::temp_directory_path() / ("ld-run-err-" + std::to_string(::getpid()));
  std::string cmd = (env.empty() ? "" : env + " ") + std::string(LD_LOCKDOWN_BIN) + " " + args + " 2>" + errFile.string();
  RunResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 8192> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(errFile);
  return r;
}

// A fresh empty folder under the temporary directory, unique to this process.
inline std::filesystem::path FreshDir(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path d = fs::temp_directory_path() / ("ld-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

}  // namespace test_app
