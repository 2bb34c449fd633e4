#pragma once
// A text's length with its first and last bytes (up to eight each, overlapping): for texts of
// up to kKeyedSize bytes equal keys mean equal texts, so most name compares read no memory
// beyond the key. Animator names come as literals and short: "idle", "run", "Base Layer".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace engine {

struct TextKey {
  std::uint64_t head = 0, tail = 0;
  std::size_t size = 0;
  bool operator==(const TextKey&) const = default;
};
inline constexpr std::size_t kKeyedSize = 16;

inline TextKey KeyOf(std::string_view s) {
  TextKey k;
  const char* d = s.data();
  const std::size_t n = s.size();
  k.size = n;
  if (n >= 8) {
    std::memcpy(&k.head, d, 8);
    std::memcpy(&k.tail, d + n - 8, 8);
  } else if (n >= 4) {
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, d, 4);
    std::memcpy(&b, d + n - 4, 4);
    k.head = a;
    k.tail = b;
  } else if (n > 0) {
    k.head = static_cast<std::uint64_t>(static_cast<unsigned char>(d[0])) |
             static_cast<std::uint64_t>(static_cast<unsigned char>(d[n / 2])) << 8 |
             static_cast<std::uint64_t>(static_cast<unsigned char>(d[n - 1])) << 16;
  }
  return k;
}

inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() > kKeyedSize) return a == b;
  return KeyOf(a) == KeyOf(b);
}

// One of 32 buckets for a key: the top five bits of its hash.
inline std::size_t TextBucket32(const TextKey& k) {
  return static_cast<std::size_t>((k.head * 0x9E3779B97F4A7C15ull + k.size) >> 59);
}

}  // namespace engine
