/*
 * Folds the live game scene into one 64-bit number, so that two runs can be compared by a single
 * value. GameStateHash finds the controller by tag and feeds one Hasher with the phase and level,
 * then runners, guards, arrest guards and lights, in that fixed order. The running value depends
 * on what was fed before, so list order counts, and adding, dropping or moving a field makes new
 * hashes incomparable with stored ones. HashText turns the number into text.
 */
#include "app/state_hash.h"

#include <cstdio>
#include <cstring>

#include "engine/core/core.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/guards/LightAI.h"
#include "game/guards/PathFollower.h"
#include "game/guards/PoliceAI.h"
#include "game/runners/ArrestPolice.h"
#include "game/runners/Player.h"

namespace app {
namespace {

// FNV-1a over the exact bits of every value: a difference in the last bit of a position is a
// different run.
class Hasher {
 public:
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 1099511628211ull;
    }
  }
  // Flags and enums also come through here, widened to eight bytes, so the field's own type does
  // not change the hash. The bytes go in memory order, which ties a hash to the machine's byte
  // order.
  void Int(std::int64_t v) { Bytes(&v, sizeof v); }
  void Float(float v) {
    if (v == 0.0f) v = 0.0f;  // -0 and +0 are one pose
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Pose(const engine::Transform& t) {
    engine::Vector3 p = t.position();
    engine::Quaternion q = t.rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) Float(v);
  }
  // The terminating zero is hashed too, so "guard" adds six bytes and a tag cannot run into the
  // data after it.
  void Tag(const char* s) { Bytes(s, std::strlen(s) + 1); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

void HashRunner(Hasher& h, const Player& p) {
  h.Tag("runner");
  h.Int(p.m_IPlayerId);
  h.Int(static_cast<int>(p.m_kPlayerType));
  h.Int(p.gameObject().activeInHierarchy());
  h.Pose(p.transform());
  h.Int(static_cast<int>(p.KNowRoleExcuteState()));
  h.Int(static_cast<int>(p.m_kWalkForwardType));
  h.Int(p.m_iForwardIndex);
  h.Int(p.IsCatchStatue);
  h.Int(p.m_bIsEnterWall);
  h.Int(p.m_bPrisonEnd);
  h.Int(static_cast<int>(p.KAiThinkType()));
}

void HashObject(Hasher& h, const char* tag, const engine::Component& c) {
  h.Tag(tag);
  h.Int(c.gameObject().activeInHierarchy());
  h.Pose(c.transform());
}

}  // namespace

std::uint64_t GameStateHash() {
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  engine::Ref<GameEntrance> game = gc ? gc->GetComponent<GameEntrance>() : engine::Ref<GameEntrance>();
  if (!game) return 0;
  Hasher h;
  h.Int(static_cast<int>(game->m_kGameStatue));
  h.Int(game->m_iGameLevel);
  for (const auto& ref : game->m_kRolesPlayers)
    if (const Player* p = ref.Get()) HashRunner(h, *p);
  for (const auto* list : {&game->m_kPolices, &game->m_kJobPoliceList})
    for (const auto& ref : *list)
      if (const PoliceAI* g = ref.Get()) {
        HashObject(h, "guard", *g);
        h.Int(static_cast<int>(g->KOutpostAIState()));
        h.Int(static_cast<int>(g->KPoliceCheckType()));
      }
  for (const auto& ref : game->m_kArrestPoliceList)
    if (const ArrestPolice* a = ref.Get()) {
      HashObject(h, "arrest", *a);
      h.Int(static_cast<int>(a->m_kType));
    }
  if (const GameSceneLevel* level = game->m_kGameSceneLv.Get())
    for (const auto& ref : level->m_kLightAiList)
      if (const LightAI* l = ref.Get()) {
        HashObject(h, "light", *l);
        // A light without a spot adds no pose bytes, so the hash also depends on whether the spot
        // exists.
        if (const PathFollower* spot = l->LightFollow.Get()) h.Pose(spot->transform());
        h.Int(static_cast<int>(l->m_kLightAStype));
      }
  return h.value();
}

std::string HashText(std::uint64_t v) {
  // Sixteen digits and the terminator need 17 bytes; 255 becomes 00000000000000ff.
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace app
