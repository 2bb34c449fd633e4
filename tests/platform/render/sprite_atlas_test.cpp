/*
 * Loads the shipped sprite folder into one packed atlas and holds every PNG against it: the
 * rectangle rebuilt from a sprite's texture coordinates must have the file's size, stay inside the
 * atlas, miss the rectangles placed before it and carry the file's pixels byte for byte. The
 * layout is read again after the pixel buffer is released.
 */
#include "platform/render/sprite_atlas.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Placed {
  std::string name;
  int x, y, w, h;
};

// The shipped sprites packed tight: each one inside the atlas, clear of the others and of the
// white texel, with its own pixels; the pixels go once released and the layout stays.
TEST(SpriteAtlas, PacksTheShippedSpritesApartWithTheirPixels) {
  const std::string folder = std::string(LD_ASSETS_DIR) + "/Sprites";
  platform::SpriteAtlas atlas;
  atlas.Load(folder);
  ASSERT_GT(atlas.size(), 0u);
  const int W = atlas.width(), H = atlas.height();
  ASSERT_EQ(atlas.pixels().size(), static_cast<std::size_t>(W) * H * 4);

  // Seeded with the 2 × 2 block at the origin, so the overlap loop keeps sprites off it too and
  // placed[1] is the first real sprite.
  std::vector<Placed> placed{{"white texel", 0, 0, 2, 2}};
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().extension() != ".png") continue;
    const std::string name = e.path().stem().string();
    const platform::SpriteInfo* s = atlas.Find(name);
    ASSERT_NE(s, nullptr) << name;
    // Texture coordinates are fractions of the atlas; rounding keeps a product such as 63.99999
    // from being cut to 63.
    const int x = static_cast<int>(std::lround(s->u0 * W)), y = static_cast<int>(std::lround(s->v0 * H));
    EXPECT_EQ(static_cast<int>(std::lround(s->u1 * W)) - x, s->width) << name;
    EXPECT_EQ(static_cast<int>(std::lround(s->v1 * H)) - y, s->height) << name;
    EXPECT_TRUE(x >= 0 && y >= 0 && x + s->width <= W && y + s->height <= H) << name;
    for (const Placed& p : placed)
      EXPECT_TRUE(x >= p.x + p.w || p.x >= x + s->width || y >= p.y + p.h || p.y >= y + s->height)
          << name << " overlaps " << p.name;
    placed.push_back({name, x, y, s->width, s->height});

    int w = 0, h = 0, n = 0;
    // Four channels are forced, so the row stride w * 4 matches the atlas's whatever the file
    // holds.
    unsigned char* png = stbi_load(e.path().c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr) << name;
    ASSERT_EQ(w, s->width);
    ASSERT_EQ(h, s->height);
    int wrong = 0;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w * 4; ++c)
        wrong += png[r * w * 4 + c] != atlas.pixels()[(static_cast<std::size_t>(y + r) * W + x) * 4 + c];
    stbi_image_free(png);
    EXPECT_EQ(wrong, 0) << name;
  }

  const platform::SpriteInfo* first = atlas.Find(placed[1].name);
  const platform::SpriteInfo before = *first;
  atlas.ReleasePixels();
  EXPECT_TRUE(atlas.pixels().empty());
  EXPECT_EQ(atlas.Find(placed[1].name)->u0, before.u0);
  EXPECT_EQ(atlas.width(), W);
}

}  // namespace
