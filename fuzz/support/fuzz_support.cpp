/*
 * Prepares the folders, assets and engine runs that the fuzz targets share. AssetMirror links the
 * shipped assets into a scratch folder and leaves one template as a real file; TemplateTarget
 * rewrites that file and starts an engine on the mirror, while ReplayTarget plays against the
 * shipped assets. Both empty their data folder before a run, so prefs left by one input cannot
 * affect the next.
 */
#include "fuzz/support/fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/game_run.h"
#include "app/startup.h"
#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace fuzz {

ScratchDir::ScratchDir(const std::string& name) {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
  // ending in them.
  std::string pattern = (fs::temp_directory_path() / ("ld-fuzz-" + name + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("fuzz: cannot make a scratch folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error code form does not throw on a file system error, which would end the program if it
  // left a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void ScratchDir::Clear() const {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path_, ec)) fs::remove_all(entry.path(), ec);
}

void WriteFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The view borrows the bytes, so it must not outlive the buffer.
std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Empty parts are kept: "a", NUL, "b" gives two parts, "a", NUL gives "a" and an empty one, and
// empty text gives one empty part. Text beyond the last permitted part is dropped.
std::vector<std::string> SplitNul(std::string_view text, std::size_t maxParts) {
  std::vector<std::string> parts;
  while (parts.size() < maxParts) {
    const std::size_t nul = text.find('\0');
    parts.emplace_back(text.substr(0, nul));
    if (nul == std::string_view::npos) break;
    text.remove_prefix(nul + 1);
  }
  return parts;
}

AssetMirror::AssetMirror(const std::string& fuzzedPath) : dir_("assets") {
  const fs::path shipped = LD_ASSETS_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
    const fs::path rel = fs::relative(entry.path(), shipped);
    const fs::path to = fs::path(dir_.path()) / rel;
    if (entry.is_directory()) fs::create_directories(to);
    else fs::create_symlink(fs::absolute(entry.path()), to);
  }
  fuzzedFile_ = dir_.path() + "/" + fuzzedPath + ".json";
  fs::create_directories(fs::path(fuzzedFile_).parent_path());
  // The link must go before the first Replace: writing through it would overwrite the shipped
  // template.
  fs::remove(fuzzedFile_);
}

void AssetMirror::Replace(std::string_view text) const { WriteFile(fuzzedFile_, text); }

void TemplateTarget::Run(std::string_view templateText) const {
  data_.Clear();
  assets_.Replace(templateText);
  engine::Debug::Sink().Clear();
  RegisterAllTypes();
  // A new engine per input: nothing cached or stored by the last one carries over.
  engine::EngineDef def = app::DesktopEngineDef();
  def.assetsPath = assets_.root();
  engine::Engine engine(std::move(def));
  engine::PlayerPrefs::SetStorePath(data_.path() + "/prefs.json");
  app::StartFrontEnd(engine, 1080, 1920);
  // Enough for every wake, start and a few physics steps with their trigger reports.
  for (int i = 0; i < 10; ++i) app::RunFrame(engine, 1.0f / 60.0f);
}

std::uint64_t ReplayTarget::Play(const app::Replay& replay, long maxFrames) const {
  data_.Clear();
  engine::Debug::Sink().Clear();
  engine::Application::SetAssetsPath(LD_ASSETS_DIR);
  app::GameRun run;
  run.dataDir = data_.path();
  return app::PlayReplay(run, replay, maxFrames);
}

}  // namespace fuzz
