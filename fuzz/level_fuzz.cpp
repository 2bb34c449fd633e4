// The template loader and the game built on it, with a level (Level/Level1) replaced by the input.
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static fuzz::TemplateTarget target("Level/Level1");
  target.Run(fuzz::AsText(bytes, size));
  return 0;
}
