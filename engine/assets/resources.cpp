#include "engine/assets/resources.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/layers.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

// The loaded templates and assets of one engine.
struct Cache final : EngineService {
  std::unordered_map<std::string, Json> json;
  std::unordered_map<std::string, std::shared_ptr<const Prefab>> prefabs;
  std::unordered_map<std::string, std::shared_ptr<const void>> assets;
  std::unordered_set<std::string> reported;
};

Cache& TheCache() { return Engine::Current().Service<Cache>(); }

constexpr int kMaxTemplateDepth = 32;

const std::unordered_set<std::string>& ObjectKeys() {
  static const std::unordered_set<std::string> keys{"name",     "tag",   "layer",      "active",   "position",
                                                    "rotation", "scale", "components", "children", "template"};
  return keys;
}

void ValidateObject(const Json& j, DecodeContext& c, int depth, std::size_t& objects);

void ValidateComponent(const Json& j, DecodeContext& c) {
  if (!j.is_object()) c.Fail("expected a component object");
  auto t = j.find("type");
  if (t == j.end() || !t->is_string()) c.Fail("component without a \"type\"");
  const ComponentType* type = TypeRegistry::Instance().Find(t->get<std::string>());
  {
    DecodeContext::Scope s(c, "type");
    if (!type) c.Fail("unknown component type '" + t->get<std::string>() + "'");
    if (!type->create) c.Fail("component type '" + type->name + "' cannot be created from a template");
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "type") continue;
    DecodeContext::Scope s(c, it.key());
    if (it.key() == "enabled") {
      if (!it->is_boolean()) c.Fail("expected a boolean");
      continue;
    }
    auto f = type->fields.find(it.key());
    if (f == type->fields.end()) c.Fail("unknown field '" + it.key() + "' of " + type->name);
    f->second.validate(*it, c);
  }
}

void ValidatePose(const Json& j, DecodeContext& c) {
  for (const char* k : {"position", "rotation", "scale"}) {
    auto it = j.find(k);
    if (it == j.end()) continue;
    DecodeContext::Scope s(c, k);
    Vector3 v;
    FieldCodec<Vector3>::Read(*it, v, c);
  }
}

// `objects` counts what the template builds so far, nested templates included; the walk stops at
// the cap, so a template that multiplies instances of others costs no more than the cap to refuse.
void ValidateObject(const Json& j, DecodeContext& c, int depth, std::size_t& objects) {
  if (depth > kMaxTemplateDepth) c.Fail("templates nest too deeply (a template that contains itself?)");
  if (!j.is_object()) c.Fail("expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!ObjectKeys().count(it.key())) {
      DecodeContext::Scope s(c, it.key());
      c.Fail("unknown key '" + it.key() + "'");
    }
  }
  auto str = [&](const char* k) {
    auto it = j.find(k);
    if (it != j.end() && !it->is_string()) {
      DecodeContext::Scope s(c, k);
      c.Fail("expected a string");
    }
  };
  str("name");
  str("tag");
  if (auto it = j.find("active"); it != j.end() && !it->is_boolean()) {
    DecodeContext::Scope s(c, "active");
    c.Fail("expected a boolean");
  }
  if (auto it = j.find("layer"); it != j.end()) {
    DecodeContext::Scope s(c, "layer");
    if (it->is_string()) {
      if (LayerMask::NameToLayer(it->get<std::string>()) < 0) c.Fail("unknown layer '" + it->get<std::string>() + "'");
    } else if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 31) {
      c.Fail("expected a layer name or a number 0 to 31");
    }
  }
  ValidatePose(j, c);
  if (auto it = j.find("template"); it != j.end()) {
    DecodeContext::Scope s(c, "template");
    if (!it->is_string()) c.Fail("expected a resource path");
    if (j.contains("components") || j.contains("children"))
      c.Fail("a template instance takes only name, tag, layer, active and pose overrides");
    const Json& nested = LoadAssetJson(it->get<std::string>(), c);
    DecodeContext sub;
    sub.file = ResourceFileName(it->get<std::string>());
    sub.validateOnly = true;
    ValidateObject(nested, sub, depth + 1, objects);
    return;
  }
  if (++objects > kMaxTemplateObjects)
    c.Fail("the template builds more than " + std::to_string(kMaxTemplateObjects) +
           " objects (nested templates included)");
  if (auto it = j.find("components"); it != j.end()) {
    DecodeContext::Scope s(c, "components");
    if (!it->is_array()) c.Fail("expected a list of components");
    for (std::size_t i = 0; i < it->size(); ++i) {
      DecodeContext::Scope si(c, std::to_string(i));
      ValidateComponent((*it)[i], c);
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    DecodeContext::Scope s(c, "children");
    if (!it->is_array()) c.Fail("expected a list of objects");
    for (std::size_t i = 0; i < it->size(); ++i) {
      DecodeContext::Scope si(c, std::to_string(i));
      ValidateObject((*it)[i], c, depth + 1, objects);
    }
  }
}

// --- building ---

struct Builder {
  explicit Builder(Scene& s) : scene(s) {}
  Scene& scene;
  GameObject* root = nullptr;
  std::vector<std::function<void()>> pendingRefs;

  // `instanceRoot` is the root of the template instance being built ("/" paths start there).
  GameObject& Build(const Json& j, const std::string& file, const std::string& defaultName, Transform* parent,
                    DecodeContext& c, int depth, GameObject* instanceRoot = nullptr) {
    if (depth > kMaxTemplateDepth) c.Fail("templates nest too deeply (a template that contains itself?)");
    if (auto t = j.find("template"); t != j.end()) {
      DecodeContext::Scope s(c, "template");
      const std::string path = t->get<std::string>();
      const Json& nested = LoadAssetJson(path, c);
      DecodeContext sub;
      sub.file = ResourceFileName(path);
      auto slash = path.rfind('/');
      GameObject& go = Build(nested, sub.file, slash == std::string::npos ? path : path.substr(slash + 1), parent, sub,
                             depth + 1, nullptr);
      for (auto& f : sub.pendingRefs) pendingRefs.push_back(std::move(f));
      ApplyHeader(go, j, c);
      return go;
    }
    std::string name = defaultName;
    if (auto it = j.find("name"); it != j.end()) name = it->get<std::string>();
    GameObject& go = scene.CreateGameObject(name, parent);
    if (!root) root = &go;
    if (!instanceRoot) instanceRoot = &go;
    ApplyHeader(go, j, c);
    if (auto it = j.find("components"); it != j.end()) {
      DecodeContext::Scope s(c, "components");
      for (std::size_t i = 0; i < it->size(); ++i) {
        DecodeContext::Scope si(c, std::to_string(i));
        AddComponent(go, (*it)[i], c, instanceRoot);
      }
    }
    if (auto it = j.find("children"); it != j.end()) {
      DecodeContext::Scope s(c, "children");
      for (std::size_t i = 0; i < it->size(); ++i) {
        DecodeContext::Scope si(c, std::to_string(i));
        Build((*it)[i], file, "GameObject", &go.transform(), c, depth + 1, instanceRoot);
      }
    }
    return go;
  }

  void ApplyHeader(GameObject& go, const Json& j, DecodeContext&) {
    if (auto it = j.find("name"); it != j.end()) go.SetName(it->get<std::string>());
    if (auto it = j.find("tag"); it != j.end()) go.SetTag(it->get<std::string>());
    if (auto it = j.find("layer"); it != j.end())
      go.SetLayer(it->is_string() ? LayerMask::NameToLayer(it->get<std::string>()) : it->get<int>());
    if (auto it = j.find("active"); it != j.end()) go.SetActive(it->get<bool>());
    DecodeContext quiet;  // already validated
    Vector3 v;
    if (auto it = j.find("position"); it != j.end()) { FieldCodec<Vector3>::Read(*it, v, quiet); go.transform().SetLocalPosition(v); }
    if (auto it = j.find("rotation"); it != j.end()) { FieldCodec<Vector3>::Read(*it, v, quiet); go.transform().SetLocalEulerAngles(v); }
    if (auto it = j.find("scale"); it != j.end()) { FieldCodec<Vector3>::Read(*it, v, quiet); go.transform().SetLocalScale(v); }
  }

  void AddComponent(GameObject& go, const Json& j, DecodeContext& c, GameObject* instanceRoot) {
    const ComponentType* type = TypeRegistry::Instance().Find(j.at("type").get<std::string>());
    Component& comp = go.AddComponent(type->create());
    c.owner = &go;
    c.root = instanceRoot;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "type") continue;
      DecodeContext::Scope s(c, it.key());
      if (it.key() == "enabled") {
        if (auto* b = dynamic_cast<Behaviour*>(&comp)) b->SetEnabled(it->get<bool>());
        else c.Fail("component " + type->name + " has no enabled flag");
        continue;
      }
      type->fields.find(it.key())->second.apply(comp, *it, c);
    }
    for (auto& f : c.pendingRefs) pendingRefs.push_back(std::move(f));
    c.pendingRefs.clear();
  }
};

std::shared_ptr<const Prefab> LoadPrefab(const std::string& path) {
  Cache& cache = TheCache();
  if (auto it = cache.prefabs.find(path); it != cache.prefabs.end()) return it->second;
  DecodeContext c;
  c.file = "(code)";
  try {
    const Json& j = LoadAssetJson(path, c);
    DecodeContext v;
    v.file = ResourceFileName(path);
    v.validateOnly = true;
    std::size_t objects = 0;
    ValidateObject(j, v, 0, objects);
    auto p = std::make_shared<Prefab>();
    p->path = path;
    p->file = v.file;
    p->json = j;
    cache.prefabs[path] = p;
    return p;
  } catch (const TemplateError& e) {
    ReportTemplateFault(e);
    return nullptr;
  }
}

}  // namespace

std::string ResourceFileName(const std::string& path) { return "assets/" + path + ".json"; }

std::shared_ptr<const void> AssetCacheFind(const std::string& key) {
  auto& a = TheCache().assets;
  auto it = a.find(key);
  return it == a.end() ? nullptr : it->second;
}

void AssetCacheStore(const std::string& key, std::shared_ptr<const void> asset) { TheCache().assets[key] = std::move(asset); }

bool Resources::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.front() == '~') return false;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  if (path.size() >= 2 && path[1] == ':') return false;  // drive-letter absolute paths
  std::string_view rest = path;
  while (true) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (part == ".." || part.empty()) return false;
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  return true;
}

const Json& Resources::ReadJson(const std::string& path) {
  DecodeContext c;
  c.file = "(code)";
  return LoadAssetJson(path, c);
}

const Json& LoadAssetJson(const std::string& path, DecodeContext& ctx) {
  if (!Resources::IsSafePath(path)) {
    std::string shown;
    for (char ch : path) shown += (ch == '\0') ? std::string("\\0") : std::string(1, ch);
    ctx.Fail("resource path refused: '" + shown + "' (absolute, '..', empty segment or NUL)");
  }
  Cache& cache = TheCache();
  if (auto it = cache.json.find(path); it != cache.json.end()) return it->second;
  std::string file = ResourceFileName(path);
  std::ifstream in(Application::assetsPath() + "/" + path + ".json", std::ios::binary);
  if (!in) throw TemplateError(file, "", "no such resource");
  std::stringstream ss;
  ss << in.rdbuf();
  Json j = Json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) throw TemplateError(file, "", "not valid JSON");
  return cache.json.emplace(path, std::move(j)).first->second;
}

std::shared_ptr<const Prefab> Resources::Load(const std::string& path) { return LoadPrefab(path); }

void Resources::ClearCache() {
  if (!Engine::HasCurrent()) return;  // nothing is cached without an engine
  Cache& c = TheCache();
  c.json.clear();
  c.prefabs.clear();
  c.assets.clear();
  c.reported.clear();
  LayerMask::Reload();
}

void ReportTemplateFault(const TemplateError& e) {
  std::string line = std::string("template fault: ") + e.what();
  if (TheCache().reported.insert(line).second) Debug::LogError(line);
}

Ref<GameObject> Instantiate(const std::shared_ptr<const Prefab>& prefab, Transform* parent) {
  if (!prefab) {
    Debug::LogError("Instantiate: no template (the load failed)");
    return {};
  }
  Scene& scene = Scene::Current();
  Builder b(scene);
  DecodeContext c;
  c.file = prefab->file;
  auto slash = prefab->path.rfind('/');
  std::string defaultName = slash == std::string::npos ? prefab->path : prefab->path.substr(slash + 1);
  scene.BeginBuild();
  try {
    b.Build(prefab->json, prefab->file, defaultName, parent, c, 0);
    for (auto& f : b.pendingRefs) f();
  } catch (const TemplateError& e) {
    if (b.root) scene.DestroyImmediate(b.root);
    scene.EndBuild();
    ReportTemplateFault(e);
    return {};
  }
  scene.EndBuild();
  GameObject* root = b.root;
  Ref<GameObject> ref(root);
  if (!scene.building()) scene.WakeSubtree(*root);
  return ref;
}

Ref<GameObject> Instantiate(const std::shared_ptr<const Prefab>& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent) {
  Scene& scene = Scene::Current();
  // Posed before anything wakes, so Awake already sees the final placement.
  scene.BeginBuild();
  Ref<GameObject> go = Instantiate(prefab, parent);
  if (go) go->transform().SetPositionAndRotation(position, rotation);
  scene.EndBuild();
  if (go && !scene.building()) scene.WakeSubtree(*go);
  return go;
}

// --- layers ---

namespace {
// The layer names of one engine, read from "ProjectSettings/Layers" on first use.
struct LayerTable final : EngineService {
  bool loaded = false;
  std::string names[32];
};
LayerTable& Layers() {
  LayerTable& t = Engine::Current().Service<LayerTable>();
  if (!t.loaded) {
    t.loaded = true;
    for (auto& n : t.names) n.clear();
    t.names[0] = "Default";
    t.names[1] = "TransparentFX";
    t.names[2] = "Ignore Raycast";
    t.names[4] = "Water";
    t.names[5] = "UI";
    DecodeContext c;
    c.file = "(layers)";
    try {
      const Json& j = LoadAssetJson("ProjectSettings/Layers", c);
      if (auto it = j.find("layers"); it != j.end() && it->is_object())
        for (auto e = it->begin(); e != it->end(); ++e) {
          char* end = nullptr;
          long idx = std::strtol(e.key().c_str(), &end, 10);
          if (end && *end == '\0' && idx >= 0 && idx < 32 && e->is_string()) t.names[idx] = e->get<std::string>();
        }
    } catch (const TemplateError&) {
      // No settings asset: the built-in names stand.
    }
  }
  return t;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  LayerTable& t = Layers();
  for (int i = 0; i < 32; ++i)
    if (t.names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Layers().names[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return static_cast<int>(mask);
}

void LayerMask::Reload() { Layers().loaded = false; }

}  // namespace engine
