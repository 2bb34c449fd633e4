#pragma once
// Cache of decoded assets by type and path, so every template naming "Materials/Guard" shares one.
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/assets/type_registry.h"

namespace engine {

std::shared_ptr<const void> AssetCacheFind(const std::string& key);
void AssetCacheStore(const std::string& key, std::shared_ptr<const void> asset);
std::string ResourceFileName(const std::string& path);

template <class A>
std::shared_ptr<const A> LoadAssetCached(const std::string& path, DecodeContext& ctx) {
  std::string key = std::string(typeid(A).name()) + "|" + path;
  if (auto hit = AssetCacheFind(key)) return std::static_pointer_cast<const A>(hit);
  const Json& j = LoadAssetJson(path, ctx);
  DecodeContext sub;
  sub.file = ResourceFileName(path);
  sub.validateOnly = false;
  std::shared_ptr<const A> asset = AssetTraits<A>::Parse(j, sub);
  AssetCacheStore(key, asset);
  return asset;
}

}  // namespace engine
