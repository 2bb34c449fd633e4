/*
 * Follows text from bytes to quads: UTF-8 decoding, then line layout in a rectangle with the baked
 * font, then whether that font and the sprite atlas hold what the shipped templates and a list of
 * named sprites need. The decoder moves the caller's index itself, and both the table test and the
 * template scan walk their strings that way.
 */
#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/render/sprite_atlas.h"

namespace {

const platform::FontAtlasData& Font() { return platform::BakedFont(); }

TEST(TextLayout, Utf8DecodesAndRejectsMalformedBytes) {
  const struct {
    const char* text;
    std::vector<std::uint32_t> codepoints;
  } cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC!", {0x20AC, '!'}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC3", {0xFFFD}},          // cut short
      {"\xC3(", {0xFFFD, '('}},    // not a continuation byte
      {"\xFF" "a", {0xFFFD, 'a'}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> got;
    std::string_view s(c.text);
    // NextCodepoint has to advance i on malformed bytes too, or this loop would never end. For C3
    // 28 it gives U+FFFD for the lead byte alone and then reads '(' afresh.
    for (std::size_t i = 0; i < s.size();) got.push_back(platform::NextCodepoint(s, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

TEST(TextLayout, AlignsAndWrapsInsideTheRectangle) {
  const engine::Rect box{100, 100, 400, 200};
  platform::TextStyle style;
  style.pixelSize = 40;
  const struct {
    engine::TextAnchor anchor;
    float expectLeft, expectRight;  // bounds on the first glyph's left edge
  } cases[] = {
      {engine::TextAnchor::UpperLeft, 95, 120},
      {engine::TextAnchor::MiddleCenter, 200, 300},
      {engine::TextAnchor::LowerRight, 350, 500},
  };
  for (const auto& c : cases) {
    std::vector<platform::QuadVertex> quads;
    style.alignment = c.anchor;
    EXPECT_EQ(platform::LayoutText(Font(), "Hi", box, style, quads), 1);
    // Two glyphs of four vertices each; the assert also guards the reads of quads[0].
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_GT(quads[0].pos[0], c.expectLeft);
    EXPECT_LT(quads[0].pos[0], c.expectRight);
    for (const auto& v : quads) {
      // The box spans y 100 to 300, with ten units of slack for quads that reach past it.
      EXPECT_GE(v.pos[1], 90.0f);
      EXPECT_LE(v.pos[1], 310.0f);
    }
  }
  std::vector<platform::QuadVertex> quads;
  style.alignment = engine::TextAnchor::UpperLeft;
  EXPECT_EQ(platform::LayoutText(Font(), "Hold to run. Let go when they look!", {0, 0, 300, 400}, style, quads), 3);
  for (const auto& v : quads) EXPECT_LE(v.pos[0], 305.0f);
  EXPECT_EQ(platform::LayoutText(Font(), "", box, style, quads), 0);
  style.pixelSize = 0;
  EXPECT_EQ(platform::LayoutText(Font(), "x", box, style, quads), 0);
}

TEST(TextLayout, TheAtlasCoversEveryTemplateText) {
  // The build refuses a missing character already; this names the text if that check is lost.
  int texts = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(LD_ASSETS_DIR)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream f(e.path());
    // Parsed without exceptions: a broken file gives a discarded value, which is neither an object
    // nor structured, so the walk passes over it.
    auto j = nlohmann::json::parse(f, nullptr, false);
    // An explicit stack of pointers into j reaches texts at any depth; j must stay alive and
    // unchanged during the walk.
    std::vector<const nlohmann::json*> stack{&j};
    while (!stack.empty()) {
      const nlohmann::json* n = stack.back();
      stack.pop_back();
      if (n->is_object() && n->contains("text") && (*n)["text"].is_string()) {
        ++texts;
        const std::string s = (*n)["text"].get<std::string>();
        for (std::size_t i = 0; i < s.size();) {
          std::uint32_t cp = platform::NextCodepoint(s, i);
          EXPECT_TRUE(platform::FindGlyph(Font(), cp)) << "U+" << std::hex << cp << " of '" << s << "' in " << e.path();
        }
      }
      if (n->is_structured())
        for (const auto& child : *n) stack.push_back(&child);
    }
  }
  // Without this the test would pass when the scan finds no texts at all.
  EXPECT_GT(texts, 5);
}

TEST(SpriteAtlas, EveryTemplateSpriteIsDrawn) {
  platform::SpriteAtlas atlas;
  atlas.Load(std::string(LD_ASSETS_DIR) + "/Sprites");
  for (const char* name : {"button_start", "panel_win", "panel_lost", "bubble", "emoji_go", "hint_hand", "white"}) {
    const platform::SpriteInfo* s = atlas.Find(name);
    ASSERT_TRUE(s) << name;
    EXPECT_GT(s->u1, s->u0);
    EXPECT_GT(s->v1, s->v0);
  }
  EXPECT_GT(atlas.Find("panel")->border, 0.0f);
  EXPECT_FALSE(atlas.Find("no_such_sprite"));

  platform::SpriteAtlas none;
  // A missing folder leaves no sprites, yet the white texel must still cover an area.
  none.Load("/nonexistent/folder");
  EXPECT_EQ(none.size(), 0u);
  EXPECT_GT(none.white().u1, none.white().u0);
}

}  // namespace
