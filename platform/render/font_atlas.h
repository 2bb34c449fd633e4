#pragma once
// The signed-distance glyph atlas baked from DejaVu Sans at build time (tools/bake_font): one
// byte per texel, 128 on the glyph's edge, rising inside. Metrics are in atlas pixels at the
// baked size; a layout scales them to the wanted font size.
#include <cstdint>

namespace platform {

struct BakedGlyph {
  std::uint32_t codepoint;
  std::int16_t x, y, w, h;     // texels of the glyph's box in the atlas (y down)
  float xoff, yoff;            // box corner relative to the pen on the baseline (y down)
  float advance;
};

struct FontAtlasData {
  int width, height;
  float pixelHeight;           // the size glyphs were baked at
  float ascent, descent, lineGap;  // descent is negative
  float sdfSpread;             // atlas pixels from the edge to the 0 or 255 of the field
  const std::uint8_t* pixels;  // width × height
  const BakedGlyph* glyphs;    // sorted by codepoint
  int glyphCount;
};

// The atlas compiled into the binary.
const FontAtlasData& BakedFont();
// The glyph of a codepoint, or null when the atlas lacks it.
const BakedGlyph* FindGlyph(const FontAtlasData& font, std::uint32_t codepoint);

}  // namespace platform
