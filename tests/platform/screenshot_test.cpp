// Pixel tests: the real binary renders offscreen and the pictures are read back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "app/run_lockdown.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/GameTypes.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  // Both stay 0 when there is no file to decode, so the size checks catch a missing picture.
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Rows run from the top, three bytes a pixel without padding: at width 540, pixel (2, 1) starts
  // at byte (540 + 2) * 3 = 1626. Coordinates are not checked, so callers must stay inside the
  // picture.
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// One run of the program: its exit code and output, the last JSON object it printed and the
// decoded picture. The line stays null when the output has no brace.
struct Shot {
  test_app::RunResult run;
  nlohmann::json line;
  Picture picture;
};

// Gives the run a data folder of its own, which also receives the PNG. The picture is decoded into
// memory before the folder is removed, so the returned Shot needs nothing on disk.
Shot Screenshot(const std::string& name, const std::string& args) {
  const fs::path dir = test_app::FreshDir("shot-" + name);
  const fs::path png = dir / (name + ".png");
  Shot s;
  s.run = test_app::RunLockdown("--screenshot " + png.string() + " --data-dir " + dir.string() + " " + args);
  // The last opening brace is taken as the start of the final object. This works while that object
  // is flat; with a nested one the search would land on the inner brace.
  const auto last = s.run.out.rfind('{');
  if (last != std::string::npos) s.line = nlohmann::json::parse(s.run.out.substr(last), nullptr, false);
  int n = 0;
  if (unsigned char* data = stbi_load(png.c_str(), &s.picture.width, &s.picture.height, &n, 3)) {
    s.picture.rgb.assign(data, data + static_cast<std::size_t>(s.picture.width) * s.picture.height * 3);
    stbi_image_free(data);
  }
  fs::remove_all(dir);
  return s;
}

// Brightness from 0 to 255 with the Rec. 601 weights.
double Luma(const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

// Standard deviation of the brightness, from the mean of the squares less the square of the mean.
// Half the pixels at 0 and half at 100 give sqrt(5000 - 2500) = 50; a single flat colour gives 0.
double LumaSpread(const Picture& p) {
  double sum = 0, sq = 0;
  const double n = static_cast<double>(p.width) * p.height;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const double l = Luma(p.at(x, y));
      sum += l;
      sq += l * l;
    }
  // In a flat picture rounding can bring the difference just below zero, and the root would then
  // be NaN.
  return std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
}

// Walks the size of a over both pictures, so b must have the same size. A pixel differs when its
// three channel differences add up to more than 48, or 16 a channel on average.
double ShareDiffering(const Picture& a, const Picture& b) {
  long differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned char *p = a.at(x, y), *q = b.at(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48) ++differing;
    }
  return static_cast<double>(differing) / (static_cast<double>(a.width) * a.height);
}

// Where a widget of the game scene stands in a picture of the given size: laid out by the engine
// for the runner's 1080 × 1920 screen, then scaled, y flipped to rows from the top.
struct Area {
  // Half-open: x1 and y1 are the first column and row outside the area.
  int x0, y0, x1, y1;
  engine::Color textColour;
};

// Lays the scene out in a short-lived engine inside the test process, apart from the program's own
// run. The text colour is therefore the one in the scene asset.
Area WidgetArea(const std::string& path, int width, int height) {
  RegisterAllTypes();
  engine::Engine engine(engine::EngineDef{.assetsPath = LD_ASSETS_DIR});
  engine::UI::SetScreenSize(1080, 1920);
  engine::Ref<engine::GameObject> scene = engine::Instantiate(engine::Resources::Load("Scene/Game"));
  engine::Ref<engine::Transform> t = scene->transform().Find(path);
  EXPECT_TRUE(t) << path;
  // The expectation above has already failed the test; a one-pixel area lets the caller carry on
  // without a null reference.
  if (!t) return {0, 0, 1, 1, {}};
  const engine::Rect r = t->gameObject().GetComponent<engine::RectTransform>()->screenRect();
  const double sx = width / 1080.0, sy = height / 1920.0;
  engine::Ref<engine::Text> text = t->gameObject().GetComponent<engine::Text>();
  // The engine counts y up from the bottom, so the top edge gives the first row. At height 960 a
  // rectangle from y 1500 to 1700 becomes rows (1920 - 1700) / 2 = 110 to 210.
  return {static_cast<int>(r.x * sx), static_cast<int>((1920 - r.yMax()) * sy), static_cast<int>(r.xMax() * sx),
          static_cast<int>((1920 - r.y) * sy), text ? text->color : engine::Color{}};
}

// Share of the area's pixels in the label's colour, and of pixels far from it (its background).
std::pair<double, double> LabelContrast(const Picture& p, const Area& a) {
  long near = 0, far = 0, all = 0;
  const double tr = a.textColour.r * 255, tg = a.textColour.g * 255, tb = a.textColour.b * 255;
  // Clamped to the picture, so an area partly off the screen is judged by its visible part.
  for (int y = std::max(a.y0, 0); y < std::min(a.y1, p.height); ++y)
    for (int x = std::max(a.x0, 0); x < std::min(a.x1, p.width); ++x) {
      const unsigned char* c = p.at(x, y);
      const double d = std::fabs(c[0] - tr) + std::fabs(c[1] - tg) + std::fabs(c[2] - tb);
      // Distances from 90 to 240, such as blended glyph edges, count for neither share, so the two
      // need not add up to 1.
      if (d < 90) ++near;
      if (d > 240) ++far;
      ++all;
    }
  // An area wholly outside the picture has no pixels; dividing by at least 1 makes both shares 0.
  return {static_cast<double>(near) / std::max(all, 1L), static_cast<double>(far) / std::max(all, 1L)};
}

// An ASSERT in here leaves only this helper, not the test that called it. That is why callers
// check HasFailure before they read pixels at positions meant for 540 × 960.
void ExpectWritten(const Shot& s) {
  EXPECT_EQ(s.run.exitCode, 0) << s.run.err;
  EXPECT_EQ(s.line.value("written", false), true) << s.run.out;
  ASSERT_EQ(s.picture.width, 540);
  ASSERT_EQ(s.picture.height, 960);
  EXPECT_GT(LumaSpread(s.picture), 12.0) << "a blank picture";
}

TEST(Screenshot, StartScreenAndPlayDiffer) {
  const Shot start = Screenshot("start", "");
  const Shot play = Screenshot("play", "--touch start,wait:4,drag:6");
  ExpectWritten(start);
  ExpectWritten(play);
  if (HasFailure()) return;
  EXPECT_GT(ShareDiffering(start.picture, play.picture), 0.15);

  // The start screen's title and button caption stand out from what is behind them; in play the
  // title is gone.
  for (const char* label : {"Canvas/StartUI/Title", "Canvas/StartUI/StartButton/Caption"}) {
    SCOPED_TRACE(label);
    const Area a = WidgetArea(label, 540, 960);
    const auto [text, background] = LabelContrast(start.picture, a);
    EXPECT_GT(text, 0.015);
    EXPECT_GT(background, 0.2);
  }
  const Area title = WidgetArea("Canvas/StartUI/Title", 540, 960);
  EXPECT_LT(LabelContrast(play.picture, title).first, 0.01);
  EXPECT_GT(start.line.value("draw_calls", 0), 2);
}

TEST(Screenshot, LostPanelWithItsLabels) {
  const Shot lost = Screenshot("lost", "--touch start,wait:4,drag:60 --until lost");
  ExpectWritten(lost);
  EXPECT_EQ(lost.line.value("event_seen", false), true) << lost.run.out;
  if (HasFailure()) return;
  for (const char* label : {"Canvas/EndUI/LostBack/Title", "Canvas/EndUI/LostBack/RetryButton/Caption"}) {
    SCOPED_TRACE(label);
    const auto [text, background] = LabelContrast(lost.picture, WidgetArea(label, 540, 960));
    EXPECT_GT(text, 0.015);
    EXPECT_GT(background, 0.2);
  }
}

TEST(Screenshot, WinPanelWithItsLabels) {
  // The kept winning plan of the Level1 play test: past the searchlight, hidden behind the cover.
  const Shot win = Screenshot("win", "--touch start,wait:4,drag:11.3,wait:18,drag:15 --until win");
  ExpectWritten(win);
  EXPECT_EQ(win.line.value("event_seen", false), true) << win.run.out;
  if (HasFailure()) return;
  const Area title = WidgetArea("Canvas/EndUI/WinBack/Title", 540, 960);
  const auto [text, background] = LabelContrast(win.picture, title);
  EXPECT_GT(text, 0.03);
  EXPECT_GT(background, 0.2);
  // The panel covers the middle of the screen in its own colour: the picture there is not the
  // play field's.
  const Shot play = Screenshot("play-for-win", "--touch start,wait:4,drag:6");
  const Area panel = WidgetArea("Canvas/EndUI/WinBack", 540, 960);
  long same = 0, all = 0;
  // The inset of 20 pixels leaves out the panel's edge, and every fourth pixel both ways is enough
  // for a share.
  for (int y = panel.y0 + 20; y < panel.y1 - 20; y += 4)
    for (int x = panel.x0 + 20; x < panel.x1 - 20; x += 4) {
      const unsigned char *p = win.picture.at(x, y), *q = play.picture.at(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 24) ++same;
      ++all;
    }
  EXPECT_LT(static_cast<double>(same) / std::max(all, 1L), 0.3);
}

TEST(Screenshot, SizeAndFaults) {
  const Shot small = Screenshot("small", "--size 270x480");
  EXPECT_EQ(small.run.exitCode, 0) << small.run.err;
  EXPECT_EQ(small.picture.width, 270);
  EXPECT_EQ(small.picture.height, 480);

  // In this table 2 answers a command line that is incomplete, out of range or contradictory, and
  // 1 a well-formed one whose picture cannot be written.
  const struct {
    const char* args;
    int exitCode;
  } faults[] = {
      {"--screenshot", 2},
      {"--screenshot x.png --size 10x10", 2},
      {"--screenshot x.png --size wide", 2},
      {"--screenshot x.png --until never", 2},
      {"--headless --screenshot x.png", 2},
      {"--screenshot /nonexistent-dir/x.png --seconds 0.1", 1},
  };
  for (const auto& f : faults) {
    const test_app::RunResult r = test_app::RunLockdown(f.args);
    EXPECT_EQ(r.exitCode, f.exitCode) << f.args << "\n" << r.err;
  }
}

TEST(Screenshot, UntilStopsSoonAfterTheEvent) {
  // The first drag starts the race; the run ends 1.5 s after that, not at the ten-minute cap.
  const Shot s = Screenshot("until-play", "--touch start,wait:4,drag:1 --until play");
  EXPECT_EQ(s.run.exitCode, 0) << s.run.err;
  EXPECT_EQ(s.line.value("event_seen", false), true) << s.run.out;
  EXPECT_EQ(s.picture.width, 540);
  // The frame count is read from the first line of the output. A missing field counts as 1 << 30
  // and so fails the limit of 720 frames, which is 12 s at 60 a second.
  const auto frames = nlohmann::json::parse(s.run.out.substr(0, s.run.out.find('\n')), nullptr, false);
  EXPECT_LT(frames.value("frames", 1 << 30), 60 * 12) << s.run.out;
}

}  // namespace
