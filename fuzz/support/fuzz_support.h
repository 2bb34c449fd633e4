#pragma once
// What the fuzz targets share: a scratch folder per process, file writing, and a copy of the
// shipped assets in which one template can be replaced by the fuzzer's input.
//
// libFuzzer calls a plain function with no context, so each target keeps its set-up in one
// function-local object that lives for the process; nothing else is static.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay.h"

namespace fuzz {

// A fresh folder under the temporary directory, removed when the object goes.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  // Empties the folder (files a run left behind).
  void Clear() const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, std::string_view data);
std::string_view AsText(const std::uint8_t* data, std::size_t size);
// Splits on NUL bytes, as a command line arrives; at most `maxParts` parts.
std::vector<std::string> SplitNul(std::string_view text, std::size_t maxParts);

// The shipped assets as links in a scratch folder, with `fuzzedPath` ("Level/Level1") a real file
// that Replace() rewrites. The engine's assets folder is pointed at the copy.
class AssetMirror {
 public:
  explicit AssetMirror(const std::string& fuzzedPath);
  void Replace(std::string_view text) const;
  const std::string& root() const { return dir_.path(); }

 private:
  ScratchDir dir_;
  std::string fuzzedFile_;
};

// The game scene built from the shipped assets with one template replaced by the input, then run
// for a few frames, as the headless runner would (its data folder holds only the prefs).
class TemplateTarget {
 public:
  explicit TemplateTarget(const std::string& fuzzedPath) : assets_(fuzzedPath) {}
  void Run(std::string_view templateText) const;

 private:
  AssetMirror assets_;
  ScratchDir data_{"data"};
};

// The shipped game played from a replay as the headless runner plays it: the replay's seed and
// stored level, the local SDKs, its events fed before each frame; at most `maxFrames` frames.
// Returns the state hash at the end.
class ReplayTarget {
 public:
  std::uint64_t Play(const app::Replay& replay, long maxFrames) const;

 private:
  ScratchDir data_{"replay"};
};

}  // namespace fuzz
