/*
 * Builds a Material from a JSON object by walking its keys, so a misspelt key is reported rather
 * than skipped.
 */
#include "engine/render/material.h"

namespace engine {

std::shared_ptr<const Material> AssetTraits<Material>::Parse(const Json& j, DecodeContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a material object");
  auto m = std::make_shared<Material>();
  // Set first, so that a "name" key replaces it.
  m->name = ctx.file;
  for (auto it = j.begin(); it != j.end(); ++it) {
    DecodeContext::Scope s(ctx, it.key());
    if (it.key() == "name") {
      FieldCodec<std::string>::Read(*it, m->name, ctx);
    } else if (it.key() == "color") {
      FieldCodec<Color>::Read(*it, m->color, ctx);
    } else if (it.key() == "emission") {
      FieldCodec<Color>::Read(*it, m->emission, ctx);
      // The key's presence turns emission on, even when its colour is black.
      m->hasEmission = true;
    } else {
      ctx.Fail("unknown key '" + it.key() + "' (a material has name, color, emission)");
    }
  }
  return m;
}

}  // namespace engine
