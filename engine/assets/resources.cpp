/*
 * Turns JSON under the assets folder into scene objects in stages: a path check and cached read, a
 * validation walk, a prepared form with values already decoded, and the build itself. Preparation
 * relies on the walk having passed and reads keys without checking their types again. The caches
 * belong to the current engine. Faults travel as TemplateError until LoadPrefab or Instantiate
 * reports them. The layer names at the end are read through the same JSON loader, and the earlier
 * stages look layers up in them.
 */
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

// A declaration is enough here, since the cache holds prepared objects through shared_ptr.
struct PreparedObject;

// The loaded templates and assets of one engine.
struct Cache final : EngineService {
  // LoadAssetJson returns references into this map. An unordered_map keeps its elements in place
  // when it grows, so loading a nested template leaves the outer one's reference valid; clearing
  // the map ends them all.
  std::unordered_map<std::string, Json> json;
  std::unordered_map<std::string, std::shared_ptr<const Prefab>> prefabs;
  // Keyed by type and path together, as LoadAssetCached builds the key, so one path decoded as two
  // types gives two entries.
  std::unordered_map<std::string, std::shared_ptr<const void>> assets;
  // Fault lines already logged, so a template that fails repeatedly is reported once.
  std::unordered_set<std::string> reported;
  // Per loaded template (checked against its owner, as an address may be reused): its form in
  // this engine.
  std::unordered_map<const Prefab*, std::pair<std::weak_ptr<const Prefab>, std::shared_ptr<const PreparedObject>>>
      prepared;
};

Cache& TheCache() { return Engine::Current().Service<Cache>(); }

// Children and nested templates each add one level. The root is at 0, so level 32 is accepted and
// 33 is refused, which is also what ends a template that contains itself.
constexpr int kMaxTemplateDepth = 32;

const std::unordered_set<std::string>& ObjectKeys() {
  static const std::unordered_set<std::string> keys{"name",     "tag",   "layer",      "active",   "position",
                                                    "rotation", "scale", "components", "children", "template"};
  return keys;
}

void ValidateObject(const Json& j, DecodeContext& c, int depth, std::size_t& objects);

// The type is resolved first because its field table decides which other keys are allowed. Like
// the rest of the walk, this counts on Fail not returning: the lines after a check use what it
// checked.
void ValidateComponent(const Json& j, DecodeContext& c) {
  if (!j.is_object()) c.Fail("expected a component object");
  auto t = j.find("type");
  if (t == j.end() || !t->is_string()) c.Fail("component without a \"type\"");
  const ComponentType* type = TypeRegistry::Instance().Find(t->get<std::string>());
  {
    DecodeContext::Scope s(c, "type");
    if (!type) c.Fail("unknown component type '" + t->get<std::string>() + "'");
    // A type can be registered and still have no create function, so finding it is not enough.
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
    // Decoded into a throwaway value: the read is done for the faults it raises.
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
    // A misspelt key is refused here rather than silently ignored.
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
    // A name must exist in the current layer table. A number is compared as 64 bits, so 4294967303
    // is refused instead of being cut down to 7.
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
    // The nested template supplies components and children, so the instance may change just the
    // root's header and pose.
    if (j.contains("components") || j.contains("children"))
      c.Fail("a template instance takes only name, tag, layer, active and pose overrides");
    const Json& nested = LoadAssetJson(it->get<std::string>(), c);
    // A context of its own, so a fault inside the nested template names that template's file.
    DecodeContext sub;
    sub.file = ResourceFileName(it->get<std::string>());
    sub.validateOnly = true;
    // The counter is shared and the instance itself is not counted, since it becomes the nested
    // root. A root with two instances of a three-object template counts 1 + 3 + 3 = 7.
    ValidateObject(nested, sub, depth + 1, objects);
    return;
  }
  // Counted before descending, so the walk stops at the first object over the cap; a template of
  // exactly the cap passes.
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
//
// A template is prepared once per engine: every value that decodes the same for each instance is
// decoded into a setter, layers are looked up, nested templates are prepared in place. Building
// an instance then creates objects and components and runs the setters; only object references
// (and "enabled" on a component that may not have the flag) are read per instance.

struct PreparedComponent {
  // Points into the type registry, as does a step's field, so registered types must outlive the
  // prepared forms.
  const ComponentType* type = nullptr;
  std::string pointer;  // of the component, for faults
  // One of three forms, which AddComponent tests in this order: a setter, an enabled flag of 0 or
  // 1, or a field with its JSON kept for reading per instance. The pointer is filled in for the
  // last two, which can still fail during a build.
  struct Step {
    FieldSetter set;              // a value decoded once, or
    const FieldInfo* field = nullptr;  // a value decoded per instance (object references)
    Json value;
    std::string pointer;
    int enabled = -1;  // "enabled": 0 or 1
  };
  std::vector<Step> steps;  // in the template's key order
};

// When nested is set, components and children stay empty and the header holds the overrides.
struct PreparedObject {
  // A template instance: the nested template's object, then this one's overrides.
  std::shared_ptr<const PreparedObject> nested;
  std::string file;         // the template file the object is written in
  std::string defaultName;  // the name when the template gives none
  // These tell an absent key from one that gives the default value. Without them an instance that
  // leaves out "active" would reset what its nested template chose.
  bool hasName = false, hasTag = false, hasLayer = false, hasActive = false;
  bool hasPosition = false, hasRotation = false, hasScale = false;
  std::string name, tag;
  int layer = 0;
  bool active = true;
  Vector3 position, rotation, scale;
  std::vector<PreparedComponent> components;
  std::vector<PreparedObject> children;
};

// Needs JSON that ValidateObject accepted: the reads here do not check types.
void PrepareHeader(PreparedObject& o, const Json& j) {
  DecodeContext quiet;  // already validated
  if (auto it = j.find("name"); it != j.end()) { o.hasName = true; o.name = it->get<std::string>(); }
  if (auto it = j.find("tag"); it != j.end()) { o.hasTag = true; o.tag = it->get<std::string>(); }
  if (auto it = j.find("layer"); it != j.end()) {
    o.hasLayer = true;
    // The name becomes an index now, so a prepared form keeps that index if the layer names change
    // later. ClearCache drops both together.
    o.layer = it->is_string() ? LayerMask::NameToLayer(it->get<std::string>()) : it->get<int>();
  }
  if (auto it = j.find("active"); it != j.end()) { o.hasActive = true; o.active = it->get<bool>(); }
  if (auto it = j.find("position"); it != j.end()) { o.hasPosition = true; FieldCodec<Vector3>::Read(*it, o.position, quiet); }
  // Kept as Euler angles, which ApplyHeader passes on as local angles.
  if (auto it = j.find("rotation"); it != j.end()) { o.hasRotation = true; FieldCodec<Vector3>::Read(*it, o.rotation, quiet); }
  if (auto it = j.find("scale"); it != j.end()) { o.hasScale = true; FieldCodec<Vector3>::Read(*it, o.scale, quiet); }
}

void PrepareComponent(PreparedComponent& pc, const Json& j, DecodeContext& c) {
  pc.type = TypeRegistry::Instance().Find(j.at("type").get<std::string>());
  if (!pc.type || !pc.type->create) c.Fail("component type cannot be created from a template");
  pc.pointer = c.pointer;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "type") continue;
    DecodeContext::Scope s(c, it.key());
    PreparedComponent::Step step;
    if (it.key() == "enabled") {
      step.enabled = it->get<bool>() ? 1 : 0;
      step.pointer = c.pointer;
    } else {
      // Used without checking for the end, because validation has already refused unknown fields.
      const FieldInfo& f = pc.type->fields.find(it.key())->second;
      // With a prepare function the value is decoded once and the setter is shared by every
      // instance. Otherwise the JSON is copied into the step, so it does not depend on the cached
      // document.
      if (f.prepare) {
        step.set = f.prepare(*it, c);
      } else {
        step.field = &f;
        step.value = *it;
        step.pointer = c.pointer;
      }
    }
    pc.steps.push_back(std::move(step));
  }
}

PreparedObject PrepareObject(const Json& j, const std::string& file, std::string defaultName, DecodeContext& c,
                             int depth) {
  if (depth > kMaxTemplateDepth) c.Fail("templates nest too deeply (a template that contains itself?)");
  PreparedObject o;
  o.file = file;
  o.defaultName = std::move(defaultName);
  PrepareHeader(o, j);
  if (auto t = j.find("template"); t != j.end()) {
    DecodeContext::Scope s(c, "template");
    const std::string path = t->get<std::string>();
    const Json& nested = LoadAssetJson(path, c);
    DecodeContext sub;
    sub.file = ResourceFileName(path);
    // The last path segment names a root that has no name of its own: "Characters/Guard" gives
    // "Guard".
    auto slash = path.rfind('/');
    o.nested = std::make_shared<const PreparedObject>(PrepareObject(
        nested, sub.file, slash == std::string::npos ? path : path.substr(slash + 1), sub, depth + 1));
    // Returns before components and children are read, as validation refuses them beside
    // "template".
    return o;
  }
  if (auto it = j.find("components"); it != j.end()) {
    DecodeContext::Scope s(c, "components");
    o.components.resize(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
      DecodeContext::Scope si(c, std::to_string(i));
      PrepareComponent(o.components[i], (*it)[i], c);
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    DecodeContext::Scope s(c, "children");
    o.children.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
      DecodeContext::Scope si(c, std::to_string(i));
      // An unnamed child is called "GameObject". A child that is a template instance does not use
      // this default, since Build creates it under the nested template's name.
      o.children.push_back(PrepareObject((*it)[i], file, "GameObject", c, depth + 1));
    }
  }
  return o;
}

// Serves one Instantiate call. The first object created becomes root, and everything else is built
// beneath it, so destroying root undoes a build that failed halfway.
struct Builder {
  explicit Builder(Scene& s) : scene(s) {}
  Scene& scene;
  GameObject* root = nullptr;
  DecodeContext c;  // per-instance values decode here; their pending references collect in it

  // `instanceRoot` is the root of the template instance being built ("/" paths start there).
  GameObject& Build(const PreparedObject& o, Transform* parent, GameObject* instanceRoot = nullptr) {
    if (o.nested) {
      // The null instance root makes the nested template use its own root for "/" paths. Its
      // overrides follow once it is built, so with instances of instances the outermost value is
      // applied last and wins.
      GameObject& go = Build(*o.nested, parent, nullptr);
      ApplyHeader(go, o, true);
      return go;
    }
    GameObject& go = scene.CreateGameObject(o.hasName ? o.name : o.defaultName, parent);
    // Inside nested calls the innermost one sets this, but each level returns that same object, so
    // it is still the outermost root.
    if (!root) root = &go;
    if (!instanceRoot) instanceRoot = &go;
    // No rename: the name was already given at creation. An instance passes true because its
    // object was created under the nested template's name.
    ApplyHeader(go, o, false);
    for (const PreparedComponent& pc : o.components) AddComponent(go, pc, o.file, instanceRoot);
    for (const PreparedObject& child : o.children) Build(child, &go.transform(), instanceRoot);
    return go;
  }

  static void ApplyHeader(GameObject& go, const PreparedObject& o, bool rename) {
    if (o.hasName && rename) go.SetName(o.name);
    if (o.hasTag) go.SetTag(o.tag);
    if (o.hasLayer) go.SetLayer(o.layer);
    if (o.hasActive) go.SetActive(o.active);
    if (o.hasPosition) go.transform().SetLocalPosition(o.position);
    if (o.hasRotation) go.transform().SetLocalEulerAngles(o.rotation);
    if (o.hasScale) go.transform().SetLocalScale(o.scale);
  }

  void AddComponent(GameObject& go, const PreparedComponent& pc, const std::string& file, GameObject* instanceRoot) {
    // A component is attached before its values are set, so setters and field readers work on one
    // that already has its game object.
    Component& comp = go.AddComponent(pc.type->create());
    for (const PreparedComponent::Step& step : pc.steps) {
      if (step.set) {
        step.set(comp);
        continue;
      }
      // Fields read per instance can still fail, so the context is pointed at the file and place
      // the value was written in.
      c.file = file;
      c.pointer = step.pointer;
      if (step.enabled >= 0) {
        // Whether the flag exists is known once the component has been created, so this fault
        // appears during the build and Instantiate removes the partial object.
        if (auto* b = dynamic_cast<Behaviour*>(&comp)) b->SetEnabled(step.enabled == 1);
        else c.Fail("component " + pc.type->name + " has no enabled flag");
        continue;
      }
      // Set for each step because one context serves the whole build, while the owner and instance
      // root change from object to object.
      c.owner = &go;
      c.root = instanceRoot;
      step.field->apply(comp, step.value, c);
    }
  }
};

// The template's prepared form in the current engine: made on the first use in each engine (and
// again after ClearCache), kept only once the whole template prepared without a fault.
const PreparedObject& Prepared(const std::shared_ptr<const Prefab>& prefab) {
  Cache& cache = TheCache();
  auto it = cache.prepared.find(prefab.get());
  // An expired owner locks to null, which cannot equal a live prefab, so a leftover entry at a
  // reused address is prepared anew.
  if (it != cache.prepared.end() && it->second.first.lock() == prefab) return *it->second.second;
  DecodeContext c;
  c.file = prefab->file;
  auto slash = prefab->path.rfind('/');
  auto form = std::make_shared<const PreparedObject>(PrepareObject(
      prefab->json, prefab->file, slash == std::string::npos ? prefab->path : prefab->path.substr(slash + 1), c, 0));
  auto& slot = cache.prepared[prefab.get()];
  slot = {prefab, std::move(form)};
  // The reference lasts as long as the cache entry; ClearCache ends it.
  return *slot.second;
}

// A failure is not remembered, so the next load tries again. JSON that parsed stays cached,
// though, so an edited file is read again after ClearCache.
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
    // A copy, so a prefab that a caller holds across ClearCache can be prepared again from its own
    // JSON.
    p->json = j;
    Prepared(p);  // throws before anything is kept
    cache.prefabs[path] = p;
    return p;
  } catch (const TemplateError& e) {
    ReportTemplateFault(e);
    return nullptr;
  }
}

}  // namespace

// A name for messages; LoadAssetJson opens the file under Application::assetsPath().
std::string ResourceFileName(const std::string& path) { return "assets/" + path + ".json"; }

std::shared_ptr<const void> AssetCacheFind(const std::string& key) {
  auto& a = TheCache().assets;
  auto it = a.find(key);
  return it == a.end() ? nullptr : it->second;
}

void AssetCacheStore(const std::string& key, std::shared_ptr<const void> asset) { TheCache().assets[key] = std::move(asset); }

// Accepts relative paths with '/' between segments. "a/../b" is refused for its "..", and "a//b"
// and "a/" for an empty segment, while "a..b" passes because whole segments are compared.
bool Resources::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.front() == '~') return false;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  if (path.size() >= 2 && path[1] == ':') return false;  // drive-letter absolute paths
  std::string_view rest = path;
  while (true) {
    auto slash = rest.find('/');
    // With no slash left, substr takes the whole remainder, so the last segment is checked before
    // the loop ends.
    std::string_view part = rest.substr(0, slash);
    if (part == ".." || part.empty()) return false;
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  return true;
}

// Lets TemplateError reach the caller; unlike Load, it neither reports the fault nor returns null.
const Json& Resources::ReadJson(const std::string& path) {
  DecodeContext c;
  c.file = "(code)";
  return LoadAssetJson(path, c);
}

const Json& LoadAssetJson(const std::string& path, DecodeContext& ctx) {
  // Checked before the cache and the disk, so a refused path never becomes a key or a file name.
  if (!Resources::IsSafePath(path)) {
    std::string shown;
    // A NUL is spelled out because it would cut the message short where it is read as a C string.
    for (char ch : path) shown += (ch == '\0') ? std::string("\\0") : std::string(1, ch);
    ctx.Fail("resource path refused: '" + shown + "' (absolute, '..', empty segment or NUL)");
  }
  Cache& cache = TheCache();
  if (auto it = cache.json.find(path); it != cache.json.end()) return it->second;
  std::string file = ResourceFileName(path);
  std::ifstream in(Application::assetsPath() + "/" + path + ".json", std::ios::binary);
  // Thrown directly rather than through ctx, so the fault names the file that was asked for and
  // not the one that refers to it.
  if (!in) throw TemplateError(file, "", "no such resource");
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions off, bad input gives a discarded value, which the next line turns into a
  // TemplateError.
  Json j = Json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) throw TemplateError(file, "", "not valid JSON");
  return cache.json.emplace(path, std::move(j)).first->second;
}

std::shared_ptr<const Prefab> Resources::Load(const std::string& path) { return LoadPrefab(path); }

void Resources::ClearCache() {
  if (!Engine::HasCurrent()) return;  // nothing is cached without an engine
  Cache& c = TheCache();
  // Ends every reference that LoadAssetJson returned. Prefabs and assets that callers hold stay
  // alive through their shared_ptr.
  c.json.clear();
  c.prefabs.clear();
  c.prepared.clear();
  c.assets.clear();
  // Lets a fault that is still present be logged again after the reload.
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
  // Every way out below must call EndBuild once, or the scene would stay in building mode and
  // later instances would not be woken here.
  scene.BeginBuild();
  try {
    b.Build(Prepared(prefab), parent);
    // Run once the whole tree exists, so a component can refer to an object that comes later in
    // the template.
    for (auto& f : b.c.pendingRefs) f();
  } catch (const TemplateError& e) {
    // Root is null when preparation failed before any object was created.
    if (b.root) scene.DestroyImmediate(b.root);
    scene.EndBuild();
    ReportTemplateFault(e);
    return {};
  }
  scene.EndBuild();
  GameObject* root = b.root;
  // Taken while the root surely exists, as waking it runs behaviour code that may destroy it.
  Ref<GameObject> ref(root);
  // Inside an outer build the waking is left to whoever opened that build.
  if (!scene.building()) scene.WakeSubtree(*root);
  return ref;
}

Ref<GameObject> Instantiate(const std::shared_ptr<const Prefab>& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent) {
  Scene& scene = Scene::Current();
  // Posed before anything wakes, so Awake already sees the final placement.
  scene.BeginBuild();
  // The build opened above keeps this call from waking the object. The result is empty after a
  // fault, and EndBuild must still run.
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
    // Cleared first, so names that were removed from the settings do not survive a reload.
    for (auto& n : t.names) n.clear();
    t.names[0] = "Default";
    t.names[1] = "TransparentFX";
    t.names[2] = "Ignore Raycast";
    t.names[4] = "Water";
    t.names[5] = "UI";
    DecodeContext c;
    c.file = "(layers)";
    // The file's entries go over the built-in names: "0": "Ground" replaces "Default", and layers
    // it does not mention keep theirs. Invalid JSON throws the same error as a missing file, so it
    // leaves the built-in names too.
    try {
      const Json& j = LoadAssetJson("ProjectSettings/Layers", c);
      if (auto it = j.find("layers"); it != j.end() && it->is_object())
        for (auto e = it->begin(); e != it->end(); ++e) {
          char* end = nullptr;
          long idx = std::strtol(e.key().c_str(), &end, 10);
          // The whole key must be a number from 0 to 31: "8" is taken, while "8a" and "32" are
          // skipped without a message.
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
  // Unnamed layers hold empty strings, so without this an empty name would match the first of
  // them, layer 3 in the built-in table.
  if (name.empty()) return -1;
  LayerTable& t = Layers();
  // If two layers share a name, the lower index is returned.
  for (int i = 0; i < 32; ++i)
    if (t.names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Layers().names[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  // Unsigned so that the shift for layer 31 is well defined. With the built-in names, "Default"
  // and "Water" give 1 | 16 = 17.
  unsigned mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return static_cast<int>(mask);
}

// Marks the table stale; the next lookup refills it. LoadAssetJson may answer that from its cache,
// which is why ClearCache empties the JSON before calling this.
void LayerMask::Reload() { Layers().loaded = false; }

}  // namespace engine
