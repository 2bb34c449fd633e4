/*
 * Decodes a folder of PNG files, packs them into a single RGBA image and records where each one
 * landed. Load first collects the decoded images, then sorts them, tries candidate widths without
 * placing anything, and places them once at the chosen width. Only then are the texture
 * coordinates and pixels written, since both depend on the final size. Find looks up the resulting
 * entries by file stem.
 */
#include "platform/render/sprite_atlas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "engine/core/debug.h"

namespace platform {

void SpriteAtlas::Load(const std::string& folder) {
  namespace fs = std::filesystem;
  struct Loaded {
    std::string name;
    int w, h;
    std::vector<std::uint8_t> px;
    int x = 0, y = 0;
  };
  std::vector<Loaded> images;
  std::error_code ec;
  if (fs::is_directory(folder, ec)) {
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".png") continue;
      int w = 0, h = 0, n = 0;
      // The final 4 makes the decoder return RGBA whatever the file holds, so the byte counts
      // below can assume four bytes per pixel.
      unsigned char* data = stbi_load(e.path().c_str(), &w, &h, &n, 4);
      if (!data || w <= 0 || h <= 0 || w > 2048 || h > 2048) {
        engine::Debug::LogWarning("Sprites: cannot read " + e.path().string() + "; images naming it draw plain");
        if (data) stbi_image_free(data);
        continue;
      }
      images.push_back({e.path().stem().string(), w, h, std::vector<std::uint8_t>(data, data + static_cast<std::ptrdiff_t>(w) * h * 4)});
      stbi_image_free(data);
    }
  } else {
    engine::Debug::LogWarning("Sprites: no folder " + folder + "; images draw as plain rectangles");
  }
  // Tallest first keeps images of similar height on one shelf, which wastes less space. The name
  // settles ties, so the layout does not depend on the order the directory is read in.
  std::sort(images.begin(), images.end(), [](const Loaded& a, const Loaded& b) { return a.h != b.h ? a.h > b.h : a.name < b.name; });

  // Shelf packing with a one-texel gap; the white texel sits at the origin. Of the widths in
  // steps of 16 texels (64-byte rows, as drivers lay them out), the one whose shelves take the
  // least area (the squarer on a tie), and no taller than they need (GLES 3 and WebGL 2 sample
  // any size, and nothing is mipmapped): the driver holds every texel for the whole run.
  auto pack = [&images](int width, bool place) {
    int x = 4, y = 0, shelf = 4;
    for (Loaded& im : images) {
      if (x + im.w + 2 > width) {
        x = 0;
        y += shelf + 2;
        shelf = 0;
      }
      if (place) {
        im.x = x;
        im.y = y;
      }
      x += im.w + 2;
      shelf = std::max(shelf, im.h);
    }
    return y + shelf + 2;
  };
  int widest = 4;
  for (const Loaded& im : images) widest = std::max(widest, im.w + 2);
  width_ = 2048;
  long bestArea = 0;
  int bestSide = 0;
  for (int w = 16; w <= 2048; w += 16) {
    // A width below the widest image plus its gap is marked 0 and skipped, because pack does not
    // check that an image fits on an empty shelf. If no width qualifies, width_ stays 2048.
    const int h = w < widest ? 0 : pack(w, false);
    if (h == 0 || h > 2048) continue;
    const long area = static_cast<long>(w) * h;
    if (bestArea == 0 || area < bestArea || (area == bestArea && std::max(w, h) < bestSide)) {
      bestArea = area;
      bestSide = std::max(w, h);
      width_ = w;
    }
  }
  // This must come before the copying below: it fills in each image's x and y. With no images the
  // atlas is 16 × 6.
  height_ = pack(width_, true);
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) std::fill_n(pixels_.begin() + (r * width_ + c) * 4, 4, 255);
  const float fw = static_cast<float>(width_), fh = static_cast<float>(height_);
  // The block is 2 × 2 texels and the coordinates run between its texel centres, so even linear
  // filtering blends white with white only.
  white_ = {0.5f / fw, 0.5f / fh, 1.5f / fw, 1.5f / fh, 1, 1, 0};

  nlohmann::json meta;
  // With exceptions turned off, malformed JSON yields a discarded value that fails is_object()
  // below, so the sprites simply get no borders.
  if (std::ifstream f(folder + "/sprites.json"); f) meta = nlohmann::json::parse(f, nullptr, false);
  sprites_.clear();
  for (const Loaded& im : images) {
    for (int r = 0; r < im.h; ++r)
      std::copy_n(im.px.begin() + static_cast<std::ptrdiff_t>(r) * im.w * 4, im.w * 4,
                  pixels_.begin() + (static_cast<std::ptrdiff_t>(im.y + r) * width_ + im.x) * 4);
    SpriteInfo s{static_cast<float>(im.x) / fw, static_cast<float>(im.y) / fh, static_cast<float>(im.x + im.w) / fw,
                 static_cast<float>(im.y + im.h) / fh, im.w, im.h, 0};
    if (meta.is_object() && meta.contains(im.name) && meta[im.name].is_object()) {
      const auto& b = meta[im.name]["border"];
      // Half the shorter side is the limit, so opposite borders cannot overlap: a 32 × 20 sprite
      // asking for 16 gets 10.
      if (b.is_number()) s.border = std::clamp(b.get<float>(), 0.0f, static_cast<float>(std::min(im.w, im.h)) * 0.5f);
    }
    sprites_[im.name] = s;
  }
}

// The pointer refers to the map's own entry and stays valid until the next Load clears the map.
const SpriteInfo* SpriteAtlas::Find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace platform
