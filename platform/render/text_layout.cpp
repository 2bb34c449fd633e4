/*
 * Turns UTF-8 text into positioned glyph quads. LayoutText has Wrap split the text into byte
 * ranges measured in atlas pixels, then decodes each range again and places its glyphs in screen
 * pixels. Both passes go through NextCodepoint and use the same '?' fallback, so the measured
 * widths match what is drawn. MeasureLine sums the same advances without wrapping.
 */
#include "platform/render/text_layout.h"

#include <cmath>

#include "platform/render/quad_writer.h"

namespace platform {

// Needs i < s.size(). The lead byte gives the length n; a stray continuation byte or a sequence
// cut off by the end gives 0xFFFD. Errors skip one byte only, so a valid character right after a
// broken sequence is still read.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits. For the bytes C3 A9, C3 & 1F is 3, and (3 << 6) |
  // 29 is E9, the letter é.
  std::uint32_t cp = n == 1 ? c : c & (0xFFu >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += n;
  return cp;
}

namespace {

float Advance(const FontAtlasData& font, std::uint32_t cp) {
  const BakedGlyph* g = FindGlyph(font, cp);
  if (!g) g = FindGlyph(font, '?');
  return g ? g->advance : 0.0f;
}

// A line is a byte range of the text.
struct Line {
  std::size_t begin, end;
  float width;  // atlas pixels
};

// Greedy word wrap; a word wider than the box stands alone on its line. Stops at `cap` lines so
// the fixed buffer is never outgrown (further text is not drawn).
template <std::size_t N>
int Wrap(const FontAtlasData& font, std::string_view text, float maxWidth, Line (&lines)[N]) {
  int count = 0;
  std::size_t lineStart = 0, i = 0, lastBreak = std::string_view::npos;
  float width = 0, widthAtBreak = 0;
  // Running up to i == text.size() lets the last line be stored by the same branch as a newline.
  // Text ending in a newline therefore gets an empty last line.
  while (i <= text.size() && count < static_cast<int>(N)) {
    if (i == text.size() || text[i] == '\n') {
      lines[count++] = {lineStart, i, width};
      if (i == text.size()) break;
      ++i;
      lineStart = i;
      width = 0;
      lastBreak = std::string_view::npos;
      continue;
    }
    std::size_t at = i;
    std::uint32_t cp = NextCodepoint(text, i);
    float adv = Advance(font, cp);
    if (cp == ' ') {
      // The width is saved before the space is added, so a space at a wrap does not shift centred
      // or right-aligned lines.
      lastBreak = at;
      widthAtBreak = width;
    }
    // With 10 per character and a limit of 50, "aaa bbb" overflows at the second b (50 + 10). The
    // line becomes bytes 0 to 3 with width 30, and scanning restarts at byte 4.
    if (width + adv > maxWidth && width > 0 && cp != ' ' && lastBreak != std::string_view::npos) {
      lines[count++] = {lineStart, lastBreak, widthAtBreak};
      lineStart = lastBreak + 1;
      i = lineStart;
      width = 0;
      // Without this reset, a long word would break at the same old space again and again until
      // the buffer is full.
      lastBreak = std::string_view::npos;
      continue;
    }
    width += adv;
  }
  return count;
}

}  // namespace

float MeasureLine(const FontAtlasData& font, std::string_view text, float pixelSize) {
  float w = 0;
  for (std::size_t i = 0; i < text.size();) w += Advance(font, NextCodepoint(text, i));
  return w * pixelSize / font.pixelHeight;
}

int LayoutText(const FontAtlasData& font, std::string_view text, const engine::Rect& rect, const TextStyle& style,
               std::vector<QuadVertex>& out) {
  // NaN passes the <= 0 test, so the finite check is needed as well.
  if (text.empty() || style.pixelSize <= 0 || !std::isfinite(style.pixelSize)) return 0;
  const float k = style.pixelSize / font.pixelHeight;  // screen pixels per atlas pixel
  Line lines[32];
  // The box width is converted to atlas pixels to match the glyph advances: at k = 0.5 a box 200
  // wide wraps at 400.
  const int count = Wrap(font, text, rect.width / k, lines);
  const float lineHeight = (font.ascent - font.descent + font.lineGap) * k;
  const float blockHeight = lineHeight * static_cast<float>(count);
  const int a = static_cast<int>(style.alignment);
  // Relies on the enum running left to right, then top to bottom: value 5 gives column 2, row 1,
  // which is right and middle.
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // Screen y grows upward: the block's top edge.
  float top = row == 0 ? rect.yMax() : row == 1 ? rect.y + (rect.height + blockHeight) * 0.5f : rect.y + blockHeight;
  const float iw = 1.0f / static_cast<float>(font.width), ih = 1.0f / static_cast<float>(font.height);
  for (int l = 0; l < count; ++l) {
    const Line& line = lines[l];
    const float w = line.width * k;
    float pen = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - w) * 0.5f : rect.xMax() - w;
    pen += style.offset.x;
    const float baseline = top - font.ascent * k - lineHeight * static_cast<float>(l) + style.offset.y;
    for (std::size_t i = line.begin; i < line.end;) {
      std::uint32_t cp = NextCodepoint(text, i);
      const BakedGlyph* g = FindGlyph(font, cp);
      if (!g) g = FindGlyph(font, '?');
      if (!g) continue;
      if (g->w > 0 && g->h > 0) {
        const float x0 = pen + g->xoff * k, x1 = x0 + static_cast<float>(g->w) * k;
        // yoff counts downward from the baseline while screen y grows upward, hence the
        // subtraction; y1 is the glyph's top edge.
        const float y1 = baseline - g->yoff * k, y0 = y1 - static_cast<float>(g->h) * k;
        const float uv[4] = {static_cast<float>(g->x) * iw, static_cast<float>(g->y) * ih,
                             static_cast<float>(g->x + g->w) * iw, static_cast<float>(g->y + g->h) * ih};
        PushRect(out, x0, y0, x1, y1, uv, style.color, QuadMode::Text, style.edge);
      }
      // Glyphs without pixels, such as a space, still move the pen.
      pen += g->advance * k;
    }
  }
  return count;
}

}  // namespace platform
