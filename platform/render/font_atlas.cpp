/*
 * Finds a glyph by binary search, which needs the table sorted by codepoint; the final equality
 * check turns a gap into null.
 */
#include "platform/render/font_atlas.h"

#include <algorithm>

namespace platform {

const BakedGlyph* FindGlyph(const FontAtlasData& font, std::uint32_t codepoint) {
  const BakedGlyph* end = font.glyphs + font.glyphCount;
  const BakedGlyph* it =
      std::lower_bound(font.glyphs, end, codepoint, [](const BakedGlyph& g, std::uint32_t cp) { return g.codepoint < cp; });
  return it != end && it->codepoint == codepoint ? it : nullptr;
}

}  // namespace platform
