#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/ray_tests.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Box tests in the hierarchies are only a filter for the exact shape tests, so a box must never
// be smaller than its shape, whatever the rounding of either.
// Inlined: every move of a collider pays for it.
[[gnu::always_inline]] inline physics::Aabb Inflated(const physics::Aabb& b) {
  using physics::Aabb;
  float m = 0;
  for (int i = 0; i < 3; ++i) m = Aabb::Hi(m, Aabb::Hi(std::fabs(b.min[i]), std::fabs(b.max[i])));
  float pad = 1e-4f + m * 1e-6f;
  physics::Aabb o = b;
  o.min -= Vector3(pad, pad, pad);
  o.max += Vector3(pad, pad, pad);
  return o;
}

// The small tree's box for a member that just moved by `step`: a margin all round, and room for
// several more such steps ahead (but not for a teleport's worth).
physics::Aabb Fattened(const physics::Aabb& b, Vector3 step) {
  const float m = PhysicsWorld::kFatMargin;
  physics::Aabb o{b.min - Vector3(m, m, m), b.max + Vector3(m, m, m)};
  for (int i = 0; i < 3; ++i) {
    const float ahead = std::clamp(step[i] * PhysicsWorld::kLookAheadSteps, -PhysicsWorld::kMaxLookAhead,
                                   PhysicsWorld::kMaxLookAhead);
    if (ahead > 0) o.max[i] += ahead;
    else if (ahead < 0) o.min[i] += ahead;  // NaN: neither
  }
  return o;
}

bool Contains(const physics::Aabb& outer, const physics::Aabb& inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
         inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

bool LayerInMask(int layer, int mask) {
  return ((static_cast<std::uint32_t>(mask) >> static_cast<std::uint32_t>(layer & 31)) & 1u) != 0;
}

}  // namespace

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld() {
  for (Proxy& p : proxies_)
    if (p.collider) {
      p.collider->world_ = nullptr;
      p.collider->proxy_ = -1;
    }
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().Get<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find() { return Engine::HasCurrent() ? Engine::Current().Find<PhysicsWorld>() : nullptr; }

// --- registration ---

void PhysicsWorld::Register(Collider& c) {
  if (c.world_ == this) return;
  if (c.world_) c.world_->Unregister(c);
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(proxies_.size());
    proxies_.emplace_back();
    tracked_.emplace_back();
  }
  ++version_;
  Proxy& p = proxies_[index];
  p = Proxy{};
  p.collider = &c;
  p.serial = nextSerial_++;
  p.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
  tracked_[index] = {&c.transform(), 0};
  LookUpBody(p);
  p.tier = p.body ? Tier::Dynamic : Tier::Static;
  (p.tier == Tier::Static ? staticDirty_ : dynamicDirty_) = true;
  c.world_ = this;
  c.proxy_ = static_cast<int>(index);
  Refresh(index, true);
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.world_ != this || c.proxy_ < 0) return;
  ++version_;
  auto index = static_cast<std::uint32_t>(c.proxy_);
  Proxy& p = proxies_[index];
  std::uint64_t serial = p.serial;
  if (p.tier == Tier::Dynamic) dynamicDirty_ = true;  // keeps the small tree free of dead leaves
  // The static tree keeps the leaf; a leaf whose proxy no longer says kStaticTree is skipped.
  p.collider = nullptr;
  tracked_[index] = {};
  p.tree = kNoTree;
  p.queued = false;
  p.near.clear();
  p.receivers.clear();
  free_.push_back(index);
  c.world_ = nullptr;
  c.proxy_ = -1;
  DropPairsOf(serial);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (c.world_ != this || c.proxy_ < 0) return;
  Proxy& p = proxies_[static_cast<std::uint32_t>(c.proxy_)];
  if (p.queued) return;
  p.queued = true;
  changed_.push_back(static_cast<std::uint32_t>(c.proxy_));
}

void PhysicsWorld::TriggerChanged(Collider& c) {
  if (c.world_ != this || c.proxy_ < 0) return;
  const auto index = static_cast<std::uint32_t>(c.proxy_);
  Note(index, proxies_[index]);  // as a trigger it joins bodies' candidates; as a body it looks again
}

void PhysicsWorld::Note(std::uint32_t index, Proxy& p) {
  if (p.noted) return;
  p.noted = true;
  moved_.push_back(index);
}

void PhysicsWorld::DropPairsOf(std::uint64_t serial) {
  std::erase_if(pairs_, [serial](const Pair& p) { return p.lo == serial || p.hi == serial; });
}

// --- keeping shapes current ---

std::uint64_t PhysicsWorld::ChainKey(const Transform& t) {
  // A mix of the ancestors' addresses: it changes when this transform or any ancestor is
  // reparented, the only way (besides adding or removing a Rigidbody) its body can change.
  std::uint64_t key = 0;
  for (const Transform* a = &t; a; a = a->parent())
    key = (key ^ reinterpret_cast<std::uintptr_t>(a)) * 0x9E3779B97F4A7C15ull;
  return key;
}

void PhysicsWorld::LookUpBody(Proxy& p) {
  Ref<Rigidbody> rb = p.collider->gameObject().GetComponentInParent<Rigidbody>();
  p.rigidbody = rb.handle();
  p.body = p.controller || rb.Get() != nullptr;
  p.chain = ChainKey(p.collider->transform());
  p.chainChecked = p.collider->gameObject().scene().structureVersion();
}

void PhysicsWorld::Demote(Proxy& p) {
  p.tier = Tier::Dynamic;
  p.tree = kNoTree;
  p.fat = Fattened(p.box, Vector3::zero());
  dynamicDirty_ = true;
}

void PhysicsWorld::BodyChanged(std::uint32_t index, Proxy& p) {
  // A new body gathers its candidates; a former one has none.
  p.near.clear();
  Note(index, p);
}

void PhysicsWorld::Refresh(std::uint32_t index, bool rebuild) {
  using physics::Aabb;
  Proxy& p = proxies_[index];
  const Transform& t = *tracked_[index].transform;
  tracked_[index].stamp = t.changeStamp();
  const bool wasBody = p.body;
  // Every reparenting moves the scene's structure version on; while it stands, the chain does.
  if (const std::uint64_t structure = t.gameObject().scene().structureVersion();
      structure != p.chainChecked || !stepCaches_) {
    p.chainChecked = structure;
    if (ChainKey(t) != p.chain) LookUpBody(p);  // reparented: maybe under another Rigidbody
  }
  if (p.body != wasBody) BodyChanged(index, p);
  bool moved = true;
  const Vector3 before = p.shape.center;
  if (!rebuild && p.built && stepCaches_ && SameBits(t.rotation(), p.builtRotation) &&
      SameBits(t.lossyScale(), p.builtScale)) {
    const Vector3 center = t.position() + p.builtOffset;
    moved = !SameBits(center, p.shape.center);
    if (moved) {
      p.shape.center = center;
      // The extent stays; Inflated's pad covers the rounding of centre +- extent.
      p.box = Inflated({center - p.extent, center + p.extent});
      ++stats_.shapeMoves;
    }
  } else {
    p.shape = p.collider->BuildShape(t);
    p.builtRotation = t.rotation();
    p.builtScale = t.lossyScale();
    p.builtCenter = p.collider->ShapeCenter();
    p.builtOffset = p.builtRotation * Vector3::Scale(p.builtScale, p.builtCenter);
    p.built = true;
    const physics::Aabb b = physics::BoundsOf(p.shape);
    const Vector3 c = p.shape.center;
    p.extent = {Aabb::Hi(c.x - b.min.x, b.max.x - c.x), Aabb::Hi(c.y - b.min.y, b.max.y - c.y),
                Aabb::Hi(c.z - b.min.z, b.max.z - c.z)};
    p.box = Inflated(b);
    ++stats_.shapeBuilds;
  }
  if (!moved && p.body == wasBody) return;  // the same shape where it was: nothing to redo
  ++version_;
  p.shaped = ++shapeEpoch_;
  Changed(p);
  if (p.tier == Tier::Static) {
    if (p.tree == kStaticTree || p.body) {
      Demote(p);
      Note(index, p);
    } else {
      p.fat = p.box;
      staticDirty_ = true;  // not built into the tree yet: the coming build takes the new shape
      Note(index, p);
    }
  } else if (!Contains(p.fat, p.box) || !stepCaches_) {
    // Room to move only for what moves: a new or reshaped member's tree box is its own box, so
    // rays and pairs near bodies that stand still pay nothing for it.
    p.fat = rebuild ? p.box : Fattened(p.box, p.shape.center - before);
    Note(index, p);
    // Same members, new boxes: a refit will do.
    if (p.tree == kDynamicTree) dynamicMoved_ = true;
    else dynamicDirty_ = true;
  }
}

bool PhysicsWorld::TransformsMayHaveMoved() {
  probe_.SetLocalPosition(Vector3::zero());
  std::uint64_t s = probe_.changeStamp();
  bool moved = s != lastProbe_ + 1;
  lastProbe_ = s;
  return moved;
}

void PhysicsWorld::SyncAll() {
  ++stats_.fullSyncs;
  // Refresh registers nothing, so the array stays put; read once, the scan stays a few
  // instructions per collider.
  const Tracked* tracked = tracked_.data();
  const auto count = static_cast<std::uint32_t>(tracked_.size());
  const bool every = !stepCaches_;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Transform* t = tracked[i].transform;
    if (t && (t->changeStamp() != tracked[i].stamp || every)) Refresh(i, false);
  }
}

void PhysicsWorld::ApplyChanges() {
  if (bodiesGeneration_ != rigidbodyGeneration_) {
    ++version_;  // bodies, and so the refs a hit reports, may have changed
    rigidbodyGeneration_ = bodiesGeneration_;
    for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
      Proxy& p = proxies_[i];
      if (!p.collider) continue;
      bool was = p.body;
      LookUpBody(p);
      if (p.body == was) continue;
      BodyChanged(i, p);
      if (p.body && p.tier == Tier::Static) Demote(p);
      Changed(p);  // a former body settles back into the static tier
      dynamicDirty_ = true;
    }
  }
  if (!changed_.empty()) {
    for (std::uint32_t index : changed_) {
      Proxy& p = proxies_[index];
      if (!p.collider || !p.queued) continue;  // unregistered since
      p.queued = false;
      Refresh(index, true);
    }
    changed_.clear();
  }
}

void PhysicsWorld::RebuildTier(Tier tier, Tree tree, physics::Bvh& bvh) {
  buildBoxes_.clear();
  buildIds_.clear();
  for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
    Proxy& p = proxies_[i];
    if (!p.collider || p.tier != tier) continue;
    buildBoxes_.push_back(p.fat);
    buildIds_.push_back(i);
    p.tree = tree;
  }
  bvh.Build(buildBoxes_, buildIds_);
}

void PhysicsWorld::RebuildTrees() {
  ++version_;
  if (staticDirty_) {
    RebuildTier(Tier::Static, kStaticTree, staticTree_);
    staticDirty_ = false;
    ++stats_.staticRebuilds;
  }
  if (dynamicDirty_) {
    RebuildTier(Tier::Dynamic, kDynamicTree, dynamicTree_);
    dynamicDirty_ = false;
    ++stats_.dynamicRebuilds;
  } else if (dynamicMoved_) {
    // Bodies move every step; their tree keeps its shape and takes the new boxes. Which leaf
    // sits where only steers the walks, never what they find.
    dynamicTree_.Refit([this](std::uint32_t id) { return proxies_[id].fat; });
    ++stats_.dynamicRefits;
  }
  dynamicMoved_ = false;
}

void PhysicsWorld::SyncTransforms() { Prepare(true); }

// --- queries ---

bool PhysicsWorld::Accepts(const Proxy& p, int layerMask, bool hitTriggers) const {
  // Read live: a layer or trigger flag change needs no sync.
  if (!LayerInMask(p.collider->gameObject().layer(), layerMask)) return false;
  return hitTriggers || !p.collider->isTrigger();
}

// Inlined into the walks: it runs for nearly every ray, and a call costs as much as a box test.
[[gnu::always_inline]] inline void PhysicsWorld::Offer(const Proxy& p, std::uint32_t key,
                                                       const physics::OriginTerms& terms, Vector3 origin, Vector3 dir,
                                                       float& limit, Nearest& best) {
  float t;
  Vector3 n;
  if (!physics::RayCastFrom(p.shape, terms, origin, dir, limit, t, n)) return;
  // Equal distances go to the collider enabled first, so results never depend on tree shape
  // or on the order the candidates are tried in.
  if (t == limit && best.id >= 0 && p.serial > best.serial) return;
  limit = t;
  best = {key, p.serial, n};
}

void PhysicsWorld::Cast(Vector3 origin, Vector3 dir, float& tMax, int layerMask, bool hitTriggers,
                        Nearest& best) const {
  physics::RayBoxTest ray(origin, dir);
  auto leaf = [&](std::uint32_t id, float& limit, std::uint8_t tree) {
    const Proxy& p = proxies_[id];
    if (p.tree != tree) return;  // stale leaf: disabled or moved to the other tier
    // The layer test first: it is far cheaper than the exact shape test it can spare.
    if (!Accepts(p, layerMask, hitTriggers)) return;
    Offer(p, id, physics::TermsOf(p.shape, origin), origin, dir, limit, best);
  };
  staticTree_.Raycast(ray, tMax, [&](std::uint32_t id, float& limit) { leaf(id, limit, kStaticTree); });
  dynamicTree_.Raycast(ray, tMax, [&](std::uint32_t id, float& limit) { leaf(id, limit, kDynamicTree); });
}

PhysicsWorld::HitRefs PhysicsWorld::RefsOf(std::uint32_t id) const {
  const Proxy& p = proxies_[id];
  auto* rb = static_cast<Rigidbody*>(Object::Resolve(p.rigidbody));
  return {Ref<Collider>(p.collider), Ref<Rigidbody>(rb), Ref<Transform>(rb ? rb->transform() : p.collider->transform())};
}

void PhysicsWorld::FillHit(const HitRefs& refs, Vector3 normal, Vector3 origin, Vector3 dir, float distance,
                           RaycastHit& hit) {
  hit.distance = distance;
  hit.point = origin + dir * distance;
  hit.normal = normal;
  hit.collider = refs.collider;
  hit.rigidbody = refs.rigidbody;
  hit.transform = refs.transform;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
  Vector3 dir;
  if (!physics::PrepareRay(origin, direction, maxDistance, dir)) return false;
  Prepare(autoSync_);
  float tMax = maxDistance;
  Nearest best;
  if (KeptFan* f = FanServing(origin, dir, maxDistance)) {
    ++stats_.raysFromFans;
    CastInFan(*f, origin, dir, tMax, layerMask, HitsTriggers(triggers), best);
    if (best.id < 0) return false;
    if (hit) FillHit(FanRefs(*f, static_cast<std::uint32_t>(best.id)), best.normal, origin, dir, tMax, *hit);
    return true;
  }
  Cast(origin, dir, tMax, layerMask, HitsTriggers(triggers), best);
  if (best.id < 0) return false;
  if (hit) FillHit(RefsOf(static_cast<std::uint32_t>(best.id)), best.normal, origin, dir, tMax, *hit);
  return true;
}

PhysicsWorld::KeptFan* PhysicsWorld::FanServing(Vector3 origin, Vector3 dir, float maxDistance) {
  // The fans' padding covers the rounding of end points computed this same way.
  if (newestFan_ != version_) return nullptr;  // every kept fan is out of date
  const Vector3 end = origin + dir * maxDistance;
  auto serves = [&](const KeptFan& f) {
    if (f.version != version_ || !SameBits(origin, f.origin) || !SameBits(maxDistance, f.reach)) return false;
    const physics::Aabb& b = f.bounds;
    return end.x >= b.min.x && end.x <= b.max.x && end.y >= b.min.y && end.y <= b.max.y && end.z >= b.min.z &&
           end.z <= b.max.z;
  };
  // An edge refinement asks one fan several times in a row.
  if (serves(fans_[lastServed_])) return &fans_[lastServed_];
  for (std::size_t i = 0; i < fans_.size(); ++i)
    if (serves(fans_[i])) {
      lastServed_ = i;
      return &fans_[i];
    }
  return nullptr;
}

PhysicsWorld::KeptFan& PhysicsWorld::FanSlot(Vector3 origin, float maxDistance, const physics::Aabb& bounds) {
  // The same fan again takes its own slot; otherwise the one gathered longest ago (or before
  // the world last changed) makes room.
  KeptFan* oldest = nullptr;
  std::uint64_t oldestOrder = UINT64_MAX;
  for (KeptFan& f : fans_) {
    const bool current = f.version == version_;
    if (current && SameBits(origin, f.origin) && SameBits(maxDistance, f.reach) && SameBits(bounds, f.bounds))
      return f;
    const std::uint64_t order = current ? f.order : 0;  // out of date: the first to go
    if (order < oldestOrder) {
      oldest = &f;
      oldestOrder = order;
    }
  }
  return *oldest;
}

const PhysicsWorld::HitRefs& PhysicsWorld::FanRefs(KeptFan& f, std::uint32_t slot) const {
  // Every ray that hits one collider reports the same refs: look them up once.
  FanCandidate& c = f.candidates[slot];
  if (!c.resolved) {
    c.refs = RefsOf(c.id);
    c.resolved = true;
  }
  return c.refs;
}

void PhysicsWorld::CastInFan(KeptFan& f, Vector3 origin, Vector3 dir, float& tMax, int layerMask, bool hitTriggers,
                             Nearest& best) const {
  // Filters are read live, as the trees' walk reads them: a layer may have changed since.
  FanCandidate* candidates = f.candidates.data();
  auto offer = [&](std::uint32_t slot, float& limit) {
    FanCandidate& c = candidates[slot];
    if (!Accepts(*c.proxy, layerMask, hitTriggers)) return;
    if (!c.ready) {
      c.terms = physics::TermsOf(c.proxy->shape, origin);
      c.ready = true;
    }
    Offer(*c.proxy, slot, c.terms, origin, dir, limit, best);
  };
  const physics::RayBoxTest ray(origin, dir);
  f.fan.Raycast(ray, tMax, offer);
  for (std::uint32_t slot : f.rejected) {
    // Mostly turned away again (the same filter): that test is far cheaper than the box's.
    if (!Accepts(*candidates[slot].proxy, layerMask, hitTriggers)) continue;
    const physics::Aabb& b = candidates[slot].proxy->box;
    const float mn[3] = {b.min.x, b.min.y, b.min.z}, mx[3] = {b.max.x, b.max.y, b.max.z};
    if (ray.Entry(mn, mx, tMax) != INFINITY) offer(slot, tMax);
  }
}

int PhysicsWorld::RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  const std::size_t n = std::min(directions.size(), hits.size());
  Vector3 unit;
  if (n == 0 || !physics::PrepareRay(origin, Vector3::forward(), maxDistance, unit)) {
    for (std::size_t i = 0; i < n; ++i) hits[i] = RaycastHit{};
    return 0;
  }
  Prepare(autoSync_);
  const bool hitTriggers = HitsTriggers(triggers);
  // Every ray ends inside the box around the origin and the rays' end points (a point
  // o + d * maxDistance lies within o + [least d, greatest d] * maxDistance). Padded, so that no
  // box a ray's box test would enter by rounding is left out.
  fanRays_.resize(n);
  Vector3 lo, hi;
  for (std::size_t i = 0; i < n; ++i) {
    FanRay& r = fanRays_[i];
    r.valid = physics::UnitDirection(directions[i], r.dir);
    if (!r.valid) continue;
    lo = {std::min(lo.x, r.dir.x), std::min(lo.y, r.dir.y), std::min(lo.z, r.dir.z)};
    hi = {std::max(hi.x, r.dir.x), std::max(hi.y, r.dir.y), std::max(hi.z, r.dir.z)};
  }
  physics::Aabb reach;
  reach.Grow(origin);
  reach.Grow(origin + lo * maxDistance);
  reach.Grow(origin + hi * maxDistance);
  const physics::Aabb bounds = reach;
  float m = 0;
  for (int i = 0; i < 3; ++i) m = std::fmax(m, std::fmax(std::fabs(reach.min[i]), std::fabs(reach.max[i])));
  const float pad = 1e-3f + m * 1e-5f;
  reach.min -= Vector3(pad, pad, pad);
  reach.max += Vector3(pad, pad, pad);
  const bool gather = std::isfinite(m) && m < 1e18f;
  KeptFan* kept = nullptr;
  if (gather) {
    KeptFan& f = FanSlot(origin, maxDistance, bounds);
    kept = &f;
    f.fan.Begin(origin);
    f.candidates.clear();
    f.rejected.clear();
    auto take = [&](std::uint32_t id, std::uint8_t tree) {
      const Proxy& p = proxies_[id];
      if (p.tree != tree) return;  // stale leaf: disabled or moved to the other tier
      const auto slot = static_cast<std::uint32_t>(f.candidates.size());
      if (Accepts(p, layerMask, hitTriggers)) f.fan.Add(slot, p.box);
      else f.rejected.push_back(slot);
      f.candidates.push_back({});
      f.candidates.back().id = id;
      f.candidates.back().proxy = &p;
    };
    staticTree_.Query(reach, [&](std::uint32_t id) { take(id, kStaticTree); });
    dynamicTree_.Query(reach, [&](std::uint32_t id) { take(id, kDynamicTree); });
    f.fan.Seal();
    f.version = version_;
    newestFan_ = version_;
    f.order = ++fansGathered_;
    f.origin = origin;
    f.reach = maxDistance;
    f.bounds = bounds;
  }
  int count = 0;
  const FanRay* rays = fanRays_.data();
  FanCandidate* candidates = kept ? kept->candidates.data() : nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3 dir = rays[i].dir;
    float tMax = maxDistance;
    Nearest best;
    if (!rays[i].valid) {
      // no ray: no hit
    } else if (kept) {
      kept->fan.Raycast(physics::RayBoxTest(origin, dir), tMax, [&](std::uint32_t slot, float& limit) {
        FanCandidate& c = candidates[slot];
        if (!c.ready) {
          c.terms = physics::TermsOf(c.proxy->shape, origin);
          c.ready = true;
        }
        Offer(*c.proxy, slot, c.terms, origin, dir, limit, best);
      });
    } else {
      Cast(origin, dir, tMax, layerMask, hitTriggers, best);  // a reach too long to gather over
    }
    if (best.id < 0) {
      hits[i] = RaycastHit{};
      continue;
    }
    if (kept) {
      FillHit(FanRefs(*kept, static_cast<std::uint32_t>(best.id)), best.normal, origin, dir, tMax, hits[i]);
    } else {
      FillHit(RefsOf(static_cast<std::uint32_t>(best.id)), best.normal, origin, dir, tMax, hits[i]);
    }
    ++count;
  }
  return count;
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers,
                                std::span<Ref<Collider>> buffer, std::vector<Ref<Collider>>* all) {
  if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
      !std::isfinite(center.z))
    return 0;
  Prepare(autoSync_);
  const bool hitTriggers = HitsTriggers(triggers);
  physics::Aabb q{center - Vector3(radius, radius, radius), center + Vector3(radius, radius, radius)};
  overlapScratch_.clear();
  auto leaf = [&](std::uint32_t id, std::uint8_t tree) {
    const Proxy& p = proxies_[id];
    if (p.tree != tree || !p.box.Overlaps(q)) return;
    if (!physics::OverlapSphere(p.shape, center, radius)) return;
    if (!Accepts(p, layerMask, hitTriggers)) return;
    overlapScratch_.push_back(id);
  };
  staticTree_.Query(q, [&](std::uint32_t id) { leaf(id, kStaticTree); });
  dynamicTree_.Query(q, [&](std::uint32_t id) { leaf(id, kDynamicTree); });
  std::sort(overlapScratch_.begin(), overlapScratch_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return proxies_[a].serial < proxies_[b].serial; });
  std::size_t written = std::min(buffer.size(), overlapScratch_.size());
  for (std::size_t i = 0; i < written; ++i) buffer[i] = Ref<Collider>(proxies_[overlapScratch_[i]].collider);
  if (all)
    for (std::uint32_t id : overlapScratch_) all->emplace_back(proxies_[id].collider);
  return static_cast<int>(written);
}

// --- triggers ---

bool PhysicsWorld::Excluded(const Proxy& trigger, const Proxy& body) const {
  // Parts of one body never report each other.
  if (&trigger.collider->gameObject() == &body.collider->gameObject()) return true;
  return trigger.rigidbody.index != 0 && trigger.rigidbody == body.rigidbody;
}

void PhysicsWorld::Gather(std::uint32_t index, Proxy& b) {
  ++stats_.pairGathers;
  b.near.clear();
  auto visit = [&](std::uint32_t id, std::uint8_t tree) {
    const Proxy& t = proxies_[id];
    if (id == index || t.tree != tree || !t.collider->isTrigger()) return;
    b.near.push_back({id, t.serial, 0, false});
  };
  staticTree_.Query(b.fat, [&](std::uint32_t id) { visit(id, kStaticTree); });
  dynamicTree_.Query(b.fat, [&](std::uint32_t id) { visit(id, kDynamicTree); });
}

bool PhysicsWorld::PairOverlaps(Proxy& b, Proxy::Near& n, const Proxy& t) {
  // Both shapes as they were at the last exact test: its answer stands.
  if (stepCaches_ && n.tested >= b.shaped && n.tested >= t.shaped) return n.overlapping;
  n.tested = shapeEpoch_;
  n.overlapping = t.box.Overlaps(b.box) && physics::Overlap(t.shape, b.shape);
  return n.overlapping;
}

void PhysicsWorld::FindPairs() {
  // Bodies whose tree box moved gather their candidates from the trees; triggers whose tree box
  // moved join the candidates of the other bodies they now reach. Bodies are always in the
  // dynamic tier, so after the rebuild the dynamic tree lists them all.
  const std::vector<std::uint32_t>& members = dynamicTree_.items();
  if (!stepCaches_) {
    for (std::uint32_t i : members)
      if (proxies_[i].collider && proxies_[i].body) Note(i, proxies_[i]);
  }
  for (std::uint32_t i : moved_) {
    Proxy& b = proxies_[i];
    if (b.collider && b.noted && b.body && b.tree == kDynamicTree) Gather(i, b);
  }
  for (std::uint32_t i : moved_) {
    Proxy& t = proxies_[i];
    if (!t.collider || !t.noted) continue;
    t.noted = false;
    if (!t.collider->isTrigger()) continue;
    for (std::uint32_t j : members) {
      Proxy& b = proxies_[j];
      if (j == i || !b.collider || !b.body || b.tree != kDynamicTree || !b.fat.Overlaps(t.fat)) continue;
      bool known = false;
      for (const Proxy::Near& n : b.near) known = known || (n.id == i && n.serial == t.serial);
      if (!known) b.near.push_back({i, t.serial, 0, false});
    }
  }
  moved_.clear();

  found_.clear();
  // The order of the visits does not matter: the pairs are sorted below.
  for (std::uint32_t i : members) {
    Proxy& b = proxies_[i];
    if (!b.collider || !b.body || b.tree != kDynamicTree) continue;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < b.near.size(); ++k) {
      Proxy::Near n = b.near[k];
      const Proxy& t = proxies_[n.id];
      // Gone, or out of reach until one of the two tree boxes moves (which brings it back).
      if (!t.collider || t.serial != n.serial || !t.fat.Overlaps(b.fat)) continue;
      if (t.collider->isTrigger() && !Excluded(t, b) && PairOverlaps(b, n, t))
        found_.push_back({std::min(t.serial, b.serial), std::max(t.serial, b.serial), t.serial, b.serial,
                          t.collider->handle(), b.collider->handle()});
      b.near[kept++] = n;
    }
    b.near.resize(kept);
  }
  // Two trigger bodies find each other twice, once in each role; keep one so each pair reports
  // once per step (the one whose trigger was enabled first).
  std::sort(found_.begin(), found_.end(), [](const Pair& a, const Pair& b) {
    if (a.lo != b.lo) return a.lo < b.lo;
    if (a.hi != b.hi) return a.hi < b.hi;
    return a.triggerSerial < b.triggerSerial;
  });
  found_.erase(std::unique(found_.begin(), found_.end(),
                           [](const Pair& a, const Pair& b) { return a.lo == b.lo && a.hi == b.hi; }),
               found_.end());
}

Collider* PhysicsWorld::Resolve(Handle h, std::uint64_t serial) const {
  auto* c = static_cast<Collider*>(Object::Resolve(h));
  if (!c || c->world_ != this || c->proxy_ < 0) return nullptr;
  return proxies_[static_cast<std::uint32_t>(c->proxy_)].serial == serial ? c : nullptr;
}

void PhysicsWorld::Send(Collider& target, Collider& other, Report kind) {
  // Snapshot the receivers: a handler may add or destroy components, or the whole object.
  receivers_.clear();
  const auto& components = target.gameObject().components();
  std::vector<Proxy::Receiver>& known = target.world_ == this && target.proxy_ >= 0
                                            ? proxies_[static_cast<std::uint32_t>(target.proxy_)].receivers
                                            : receiverScratch_;
  // Handles are never reused, so the same handles in the same places are the same components.
  bool same = known.size() == components.size() && &known != &receiverScratch_;
  for (std::size_t i = 0; same && i < components.size(); ++i) same = known[i].component == components[i]->handle();
  if (!same) {
    known.clear();
    for (const auto& comp : components) known.push_back({comp->handle(), comp->AsBehaviour()});
  }
  for (const Proxy::Receiver& r : known)
    if (r.behaviour) receivers_.emplace_back(r.behaviour);
  Ref<Collider> otherRef(other);
  static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  for (std::size_t i = 0; i < receivers_.size(); ++i) {
    Behaviour* b = receivers_[i].Get();
    if (!b || !b->awokenState() || !b->isActiveAndEnabled()) continue;
    Collider* o = otherRef.Get();
    if (!o) return;
    Scene::GuardCall(*b, kNames[static_cast<int>(kind)], [b, o, kind] {
      switch (kind) {
        case Report::Enter: b->OnTriggerEnter(*o); break;
        case Report::Stay: b->OnTriggerStay(*o); break;
        case Report::Exit: b->OnTriggerExit(*o); break;
      }
    });
  }
}

void PhysicsWorld::PhysicsStep() {
  if (reporting_) return;  // a handler cannot run a step inside a step
  ++step_;
  ++version_;
  Prepare(true);
  if (step_ >= settleDue_ || !stepCaches_) Settle();
  if (staticDirty_ || dynamicDirty_ || dynamicMoved_) RebuildTrees();
  FindPairs();

  events_.clear();
  auto less = [](const Pair& a, const Pair& b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; };
  std::size_t a = 0, c = 0;
  while (a < pairs_.size() || c < found_.size()) {
    if (c == found_.size() || (a < pairs_.size() && less(pairs_[a], found_[c]))) {
      events_.push_back({Report::Exit, pairs_[a++]});
    } else if (a == pairs_.size() || less(found_[c], pairs_[a])) {
      events_.push_back({Report::Enter, found_[c++]});
    } else {
      events_.push_back({Report::Stay, found_[c++]});
      ++a;
    }
  }
  // The new set is in place before any handler runs, so a handler that disables a collider
  // drops that collider's pairs from it.
  pairs_.swap(found_);

  reporting_ = true;
  // Indexed, with each event copied: nothing below appends to events_, but handlers may do
  // anything else, including disabling or destroying the colliders of later events.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    Event ev = events_[i];
    Collider* t = Resolve(ev.pair.trigger, ev.pair.triggerSerial);
    Collider* b = Resolve(ev.pair.body, ev.pair.bodySerial);
    if (!t || !b) continue;  // dropped by an earlier handler of this step: no report
    Ref<Collider> tRef(t), bRef(b);
    Send(*t, *b, ev.kind);
    t = tRef.Get();
    b = bRef.Get();
    if (!t || !b) continue;
    Send(*b, *t, ev.kind);
  }
  reporting_ = false;
}

void PhysicsWorld::Settle() {
  // After Prepare every member of the dynamic tier sits in the dynamic tree.
  settleDue_ = INT64_MAX;
  for (std::uint32_t id : dynamicTree_.items()) {
    Proxy& p = proxies_[id];
    if (!p.collider || p.tier != Tier::Dynamic || p.body) continue;
    if (step_ - p.lastChangeStep >= kSettleSteps) {
      p.tier = Tier::Static;
      p.tree = kNoTree;
      p.fat = p.box;  // smaller: no body's candidates can grow from it
      staticDirty_ = dynamicDirty_ = true;
    } else {
      settleDue_ = std::min(settleDue_, p.lastChangeStep + kSettleSteps);
    }
  }
}

void PhysicsWorld::SceneCleared() { pairs_.clear(); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s = stats_;
  s.colliders = 0;
  s.staticTier = 0;
  for (const Proxy& p : proxies_) {
    if (!p.collider) continue;
    ++s.colliders;
    if (p.tier == Tier::Static) ++s.staticTier;
  }
  s.staticDepth = staticTree_.depth();
  return s;
}

}  // namespace engine
