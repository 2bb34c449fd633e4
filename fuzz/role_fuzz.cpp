// The template loader and the game built on it, with the AI runner's template (Role/Player, spawned once
// per rival) replaced by the input.
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static fuzz::TemplateTarget target("Role/Player");
  target.Run(fuzz::AsText(bytes, size));
  return 0;
}
