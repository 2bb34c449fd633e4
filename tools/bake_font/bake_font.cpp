// Bakes the signed-distance glyph atlas the renderer draws text with.
//   bake_font FONT.ttf ASSETS_DIR OUT.cpp
// Covers printable ASCII and every character of every "text" value in the templates under
// ASSETS_DIR; a character the font lacks fails the build (exit 1), naming the character and file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace {

constexpr float kPixelHeight = 48.0f;
constexpr int kPadding = 6;
constexpr int kAtlasWidth = 1024;

// UTF-8 to codepoints; a malformed byte becomes U+FFFD so it is reported, not skipped.
std::vector<std::uint32_t> Decode(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

void CollectTexts(const nlohmann::json& j, const std::string& file, std::map<std::uint32_t, std::string>& need) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "text" && it->is_string())
        for (std::uint32_t cp : Decode(it->get<std::string>())) need.emplace(cp, file);
      CollectTexts(*it, file, need);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) CollectTexts(v, file, need);
  }
}

std::string F(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6ff", static_cast<double>(v));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: bake_font FONT.ttf ASSETS_DIR OUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo font;
  if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    std::cerr << "bake_font: cannot read the font " << argv[1] << "\n";
    return 1;
  }

  std::map<std::uint32_t, std::string> need;
  for (std::uint32_t cp = 32; cp < 127; ++cp) need.emplace(cp, "printable ASCII");
  for (const auto& e : std::filesystem::recursive_directory_iterator(argv[2])) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::ifstream f(e.path());
    nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    if (!j.is_discarded()) CollectTexts(j, e.path().string(), need);
  }

  int missing = 0;
  for (const auto& [cp, file] : need)
    if (cp != ' ' && stbtt_FindGlyphIndex(&font, static_cast<int>(cp)) == 0) {
      std::fprintf(stderr, "bake_font: U+%04X (used in %s) is not in %s\n", cp, file.c_str(), argv[1]);
      ++missing;
    }
  if (missing) return 1;

  const float scale = stbtt_ScaleForPixelHeight(&font, kPixelHeight);
  const float distScale = 128.0f / kPadding;
  struct Baked {
    std::uint32_t cp;
    int w, h, xoff, yoff, x = 0, y = 0;
    float advance;
    std::vector<unsigned char> px;
  };
  std::vector<Baked> glyphs;
  for (const auto& [cp, file] : need) {
    Baked b{cp, 0, 0, 0, 0, 0, 0, 0, {}};
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font, static_cast<int>(cp), &adv, &lsb);
    b.advance = static_cast<float>(adv) * scale;
    unsigned char* sdf = stbtt_GetCodepointSDF(&font, scale, static_cast<int>(cp), kPadding, 128, distScale, &b.w, &b.h,
                                               &b.xoff, &b.yoff);
    if (sdf) {
      b.px.assign(sdf, sdf + static_cast<std::ptrdiff_t>(b.w) * b.h);
      stbtt_FreeSDF(sdf, nullptr);
    } else {
      b.w = b.h = 0;
    }
    glyphs.push_back(std::move(b));
  }

  // Shelf packing, tallest first.
  std::vector<Baked*> order;
  for (auto& g : glyphs) order.push_back(&g);
  std::sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) { return a->h > b->h; });
  int x = 1, y = 1, shelf = 0;
  for (Baked* g : order) {
    if (x + g->w + 1 > kAtlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    g->x = x;
    g->y = y;
    x += g->w + 1;
    shelf = std::max(shelf, g->h);
  }
  int height = 1;
  while (height < y + shelf + 1) height *= 2;
  std::vector<unsigned char> atlas(static_cast<std::size_t>(kAtlasWidth) * height, 0);
  for (const Baked& g : glyphs)
    for (int r = 0; r < g.h; ++r)
      std::copy_n(g.px.begin() + static_cast<std::ptrdiff_t>(r) * g.w, g.w,
                  atlas.begin() + static_cast<std::ptrdiff_t>(g.y + r) * kAtlasWidth + g.x);

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);

  std::ostringstream o;
  o << "// Generated by tools/bake_font from " << std::filesystem::path(argv[1]).filename().string() << "; do not edit.\n";
  o << "#include \"platform/render/font_atlas.h\"\n\nnamespace platform {\nnamespace {\n";
  o << "const std::uint8_t kPixels[] = {";
  for (std::size_t i = 0; i < atlas.size(); ++i) o << (i % 32 == 0 ? "\n" : "") << static_cast<int>(atlas[i]) << ",";
  o << "};\nconst BakedGlyph kGlyphs[] = {\n";
  for (const Baked& g : glyphs)
    o << "  {" << g.cp << "u, " << g.x << ", " << g.y << ", " << g.w << ", " << g.h << ", " << F(static_cast<float>(g.xoff))
      << ", " << F(static_cast<float>(g.yoff)) << ", " << F(g.advance) << "},\n";
  o << "};\n}  // namespace\n\nconst FontAtlasData& BakedFont() {\n  static const FontAtlasData font{"
    << kAtlasWidth << ", " << height << ", " << F(kPixelHeight) << ", " << F(static_cast<float>(ascent) * scale)
    << ", " << F(static_cast<float>(descent) * scale) << ", " << F(static_cast<float>(gap) * scale) << ", "
    << F(static_cast<float>(kPadding)) << ", kPixels, kGlyphs, " << glyphs.size() << "};\n  return font;\n}\n\n}  // namespace platform\n";

  std::ofstream out(argv[3]);
  out << o.str();
  if (!out) {
    std::cerr << "bake_font: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
