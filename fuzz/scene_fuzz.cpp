// The template loader and the game built on it, with the scene (Scene/Game) replaced by the input.
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static fuzz::TemplateTarget target("Scene/Game");
  target.Run(fuzz::AsText(bytes, size));
  return 0;
}
