#pragma once
// The UI sprites packed into one RGBA texture: every PNG of a folder (assets/Sprites), named by
// its file name, with optional nine-slice borders from "sprites.json" ({"name": {"border": px}}).
// A missing or unreadable folder gives an empty atlas: images then draw as plain rectangles.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct SpriteInfo {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates (v down)
  int width = 0, height = 0;              // pixels
  float border = 0;                       // nine-slice border, pixels of the sprite
};

class SpriteAtlas {
 public:
  // Loads and packs; problems are logged and skip the sprite.
  void Load(const std::string& folder);
  // Null for an unknown name.
  const SpriteInfo* Find(const std::string& name) const;
  // A 1 × 1 opaque white texel every plain rectangle samples.
  const SpriteInfo& white() const { return white_; }

  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA rows, top row first; empty once released.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Frees the pixels (a renderer's texture holds them once uploaded); the layout stays.
  void ReleasePixels() { std::vector<std::uint8_t>().swap(pixels_); }
  std::size_t size() const { return sprites_.size(); }

 private:
  std::unordered_map<std::string, SpriteInfo> sprites_;
  SpriteInfo white_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace platform
