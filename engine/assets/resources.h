#pragma once
// Resource templates under the assets folder, and building scene objects from them.
//
// Resources::Load("Role/Player") reads assets/Role/Player.json. A path that is absolute,
// contains "..", a backslash or a NUL byte is refused. Faults are logged with the file and the
// JSON pointer of the offending value, and the load returns null.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/assets/type_registry.h"
#include "engine/core/game_object.h"

namespace engine {

// Most objects one template may build, counting those of the templates it instantiates. Far above
// any authored template (the game scene builds 69); beyond it the load is a template fault, so a
// damaged or hostile file cannot make the game build for minutes.
inline constexpr std::size_t kMaxTemplateObjects = 16384;

// A parsed, validated object template. Each engine builds it from a prepared form (values decoded
// once, layers looked up, nested templates in place), made on its first use there and again
// after ClearCache; only object references are read per instance.
class Prefab {
 public:
  std::string path;  // resource path, e.g. "Role/Player"
  std::string file;  // file name used in fault reports
  Json json;
};

struct Resources {
  static std::shared_ptr<const Prefab> Load(const std::string& path);
  // An asset of type A (material, animator controller, ...) by path; null with a logged fault.
  template <class A>
  static std::shared_ptr<const A> LoadAsset(const std::string& path);
  // Reads and parses assets/<path>.json (cached); throws TemplateError.
  static const Json& ReadJson(const std::string& path);
  static bool IsSafePath(const std::string& path);
  // Drops the current engine's loaded templates and assets (none without an engine).
  static void ClearCache();
};

// Builds the template's object tree under `parent` (null: a root), sets every registered field,
// resolves references, then wakes the tree. The root keeps the template's local pose unless a
// pose is given. On a fault nothing stays in the scene; the fault is logged; null is returned.
Ref<GameObject> Instantiate(const std::shared_ptr<const Prefab>& prefab, Transform* parent = nullptr);
Ref<GameObject> Instantiate(const std::shared_ptr<const Prefab>& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

// Logs a template fault once per distinct message.
void ReportTemplateFault(const TemplateError& e);

template <class A>
std::shared_ptr<const A> Resources::LoadAsset(const std::string& path) {
  DecodeContext ctx;
  ctx.file = "(code)";
  try {
    return LoadAssetCached<A>(path, ctx);
  } catch (const TemplateError& e) {
    ReportTemplateFault(e);
    return nullptr;
  }
}

}  // namespace engine
