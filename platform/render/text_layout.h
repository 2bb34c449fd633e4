#pragma once
// Lays a UTF-8 label out in a screen rectangle with the baked glyph atlas: words wrap at the
// rectangle's width, lines stack by the font's line height, and the block is placed by the
// Text's alignment. Writes one quad per visible glyph.
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/render/draw_lists.h"
#include "platform/render/font_atlas.h"

namespace platform {

struct TextStyle {
  float pixelSize = 14;  // screen pixels of the font size
  engine::TextAnchor alignment = engine::TextAnchor::UpperLeft;
  engine::Color color = engine::Color::white();
  float edge = 0.5f;      // 0.5 draws the glyphs, lower values grow them (outlines)
  engine::Vector2 offset;  // pixels
};

// Appends the glyph quads; returns how many lines the text took.
int LayoutText(const FontAtlasData& font, std::string_view text, const engine::Rect& rect, const TextStyle& style,
               std::vector<QuadVertex>& out);

// The width of one line of text at a pixel size (no wrapping).
float MeasureLine(const FontAtlasData& font, std::string_view text, float pixelSize);

// Next codepoint of UTF-8 text at `i` (advancing `i`); U+FFFD for a malformed byte.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i);

}  // namespace platform
