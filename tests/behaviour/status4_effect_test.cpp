// Status effect 4 (damage over time): spawn, periodic hits, the end, and
// the effect's world matrix.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "game/behaviour/special_families.h"
#include "game/behaviour/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "tests/behaviour/support/creatures.h"
#include "tests/behaviour/support/family_services.h"
#include "tests/behaviour/support/hit_services.h"

namespace {

using game::actor::Actor;
using game::guest::call_guest;
using C = game::actor::ActorStateController;
namespace s4 = game::behaviour::families::status4;
using HookRecord = std::array<uint32_t, 5>;

constexpr uint32_t kPlacement = 0x80300000;
constexpr uint32_t kNodes = 0x80300100;
constexpr uint32_t kObject = 0x80300800;
constexpr uint32_t kOwner = 0x80300900;

class Status4Test : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    w = behaviourtest::build_creatures(g, 3);
    s = std::make_unique<behaviourtest::CreatureServices>(fakes);
    h = std::make_unique<behaviourtest::HitServices>(fakes);
    f = std::make_unique<behaviourtest::FamilyServices>(fakes);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    f->placement = kPlacement;
    f->pooled = effect();
    s4::kTimerRate.set(g, 1.0f);
    s4::kPeriod.set(g, 10.0f);
    for (uint32_t a : w.actors) {
      g.write(a, Actor::base_quat[3], 1.0f);
      g.write(a, Actor::tilt[3], 1.0f);
      g.write(a, Actor::scale[0], 1.0f);
      g.write(a, Actor::scale[1], 1.0f);
      g.write(a, Actor::scale[2], 1.0f);
    }
    g.write(vc(), C::hit_points, 50);
    g.write(vc(), C::max_hit_points, 100);
  }
  uint32_t victim() const { return w.actors[0]; }
  uint32_t vc() const { return w.controller(0); }
  uint32_t source() const { return w.actors[1]; }
  uint32_t effect() const { return w.actors[2]; }
  uint32_t ec() const { return w.controller(2); }
  uint32_t spawn() { return call_guest<uint32_t>(g, sym::actor_status4_effect_spawn, source(), victim(), 7, kObject); }
  void update() { call_guest(g, sym::status4_effect_update, effect(), ec()); }
  uint32_t bit4() { return g.read(victim(), Actor::effects) & 4u; }

  behaviourtest::BuiltCreatures w;
  std::unique_ptr<behaviourtest::CreatureServices> s;
  std::unique_ptr<behaviourtest::HitServices> h;
  std::unique_ptr<behaviourtest::FamilyServices> f;
};

TEST_F(Status4Test, NoSourceNoVictimOrAnEmptyPoolSpawnsNothing) {
  struct Case {
    const char* name;
    bool source, victim, pool;
  };
  const Case cases[] = {
      {"no source", false, true, true}, {"no victim", true, false, true}, {"empty pool", true, true, false}};
  for (const Case& k : cases) {
    f->pooled = k.pool ? effect() : 0;
    const uint32_t r = call_guest<uint32_t>(g, sym::actor_status4_effect_spawn, k.source ? source() : 0u,
                                            k.victim ? victim() : 0u, 7, kObject);
    EXPECT_EQ(r, 0u) << k.name;
    EXPECT_EQ(bit4(), 0u) << k.name;
    EXPECT_TRUE(s->states.empty()) << k.name;
  }
}

TEST_F(Status4Test, TheSpawnSetsTheEffectOnTheVictim) {
  h->radius = 5.0f;
  s4::kSizeA.set(g, 0.5f);
  s4::kSizeB.set(g, 1.0f);
  s4::kSizeC.set(g, 2.0f);
  f->type_index = 9;
  g.write(victim(), Actor::heading, 1.5f);
  g.write(victim(), Actor::floor, 0x80301000);
  g.write(victim(), Actor::velocity[1], -2.0f);
  g.write(effect(), Actor::flags, game::actor::kActorCollides | game::actor::kActorActive);

  EXPECT_EQ(spawn(), 1u);
  EXPECT_EQ(f->placement_finds, (std::vector<std::array<uint32_t, 2>>{{1, 701}}));
  ASSERT_EQ(f->pooled_spawns.size(), 1u);
  const auto& p = f->pooled_spawns[0];
  EXPECT_EQ(p[0], game::world::World::base + game::world::World::actor_pool);
  EXPECT_EQ(p[1], 9u);
  EXPECT_EQ(p[2], 1000u);
  EXPECT_EQ(p[3], kPlacement);
  EXPECT_EQ(p[4], 0x80301000u);
  EXPECT_EQ(std::bit_cast<float>(p[5]), 0.0f);  // victim 0 stands at the origin
  EXPECT_EQ(std::bit_cast<float>(p[8]), 1.5f);
  EXPECT_EQ(std::bit_cast<float>(p[10]), -2.0f);
  for (int i = 12; i < 15; i++) EXPECT_EQ(std::bit_cast<float>(p[static_cast<size_t>(i)]), 12.0f);  // (5*2*0.5+1)*2
  EXPECT_EQ(p[15], 0u);

  EXPECT_EQ(g.read(ec(), C::tables), s4::kStateTable);
  EXPECT_EQ(g.read(ec(), C::update_cb), sym::status4_effect_update);
  EXPECT_EQ(g.read(ec(), C::draw_cb), sym::model_draw_actor);
  EXPECT_EQ(g.read(ec(), C::after_move_cb), sym::status4_effect_after_move);
  EXPECT_EQ(g.read(ec(), C::model_matrix_cb), sym::status4_effect_transform);
  EXPECT_EQ(s->states, std::vector<int32_t>{11});
  EXPECT_EQ(g.read(ec(), s4::victim), victim());
  EXPECT_EQ(g.read(ec(), s4::source), source());
  EXPECT_EQ(g.read(ec(), s4::hit_index), 7);
  EXPECT_EQ(g.read(ec(), s4::object), kObject);
  EXPECT_EQ(g.read(ec(), s4::colour_a), 5);
  EXPECT_EQ(g.read(ec(), s4::colour_b), 5);
  EXPECT_EQ(g.read(effect(), Actor::flags), game::actor::kActorActive);
  EXPECT_EQ(bit4(), 4u);
}

TEST_F(Status4Test, TheVictimsTypeChoosesTheAnchor) {
  struct Case {
    uint16_t type;
    int32_t anchor;
  };
  const Case cases[] = {{101, 0}, {104, 0}, {114, 0}, {115, 0}, {118, 0}, {120, 0}, {100, 1},
                        {105, 1}, {113, 1}, {116, 1}, {117, 1}, {121, 1}, {1000, 1}};
  for (const Case& k : cases) {
    g.write(victim(), Actor::type_id, k.type);
    g.write(victim(), Actor::effects, 0u);
    ASSERT_EQ(spawn(), 1u);
    EXPECT_EQ(g.read(ec(), s4::anchor), k.anchor) << k.type;
  }
}

TEST_F(Status4Test, PeriodicHitsKeepTheTimersRemainder) {
  ASSERT_EQ(spawn(), 1u);
  g.write_f32(game::kernel::kFrameStep, 3.0f);
  g.write(ec(), s4::damage_timer, 2.0f);
  const float expected[] = {9.0f, 6.0f, 3.0f, 10.0f, 7.0f};
  const size_t hits[] = {1, 1, 1, 2, 2};
  for (size_t i = 0; i < 5; i++) {
    update();
    EXPECT_EQ(g.read(ec(), s4::damage_timer), expected[i]) << i;
    EXPECT_EQ(h->hooks.size(), hits[i]) << i;
  }
  ASSERT_FALSE(h->hooks.empty());
  EXPECT_EQ(h->hooks[0].actor, victim());
  EXPECT_EQ(h->hooks[0].controller, vc());
  EXPECT_EQ(h->hooks[0].record, (HookRecord{source(), 6, 0, 0x80000, 0}));
  EXPECT_EQ(g.read(vc(), C::last_hitter), source());
  EXPECT_TRUE(f->released.empty());
}

TEST_F(Status4Test, EachEndConditionEndsTheEffect) {
  struct Case {
    const char* name;
    bool player;
    uint16_t hp;
    uint32_t cflags;
    bool clear_bit, ends;
  };
  const Case cases[] = {{"player at 0 hp", true, 0, 0, false, true},
                        {"player with flag 0x20", true, 10, 0x20, false, false},
                        {"other with flag 0x20", false, 10, 0x20, false, true},
                        {"other at 0 hp", false, 0, 0, false, false},
                        {"bit 4 cleared", false, 10, 0, true, true}};
  for (const Case& k : cases) {
    f->released.clear();
    f->object_spawns.clear();
    h->hooks.clear();
    ASSERT_EQ(spawn(), 1u);
    g.write(ec(), s4::damage_timer, 5.0f);
    g.write(victim(), Actor::flags, k.player ? game::actor::kActorPlayerBody : 0u);
    g.write(vc(), C::owner, kOwner);
    g.write(vc(), C::hit_points, k.hp);
    g.write(vc(), C::flags, k.cflags);
    if (k.clear_bit) g.write(victim(), Actor::effects, 0u);
    g.write(kOwner, Actor::position[0], 70.0f);
    g.write(kOwner, Actor::floor, 0x80302000);
    g.write(effect(), Actor::position[0], 20.0f);
    g.write(victim(), Actor::floor, 0x80303000);  // the effect takes it over first
    g.write(effect(), Actor::velocity[2], 1.0f);
    update();
    if (!k.ends) {
      EXPECT_TRUE(f->released.empty()) << k.name;
      EXPECT_EQ(bit4(), 4u) << k.name;
      continue;
    }
    ASSERT_EQ(h->hooks.size(), 1u) << k.name;
    EXPECT_EQ(h->hooks[0].actor, effect()) << k.name;
    EXPECT_EQ(h->hooks[0].controller, ec()) << k.name;
    EXPECT_EQ(h->hooks[0].record, (HookRecord{effect(), 10000, 0, 0x80000, 0})) << k.name;
    EXPECT_EQ(g.read(vc(), C::last_hitter), effect()) << k.name;
    EXPECT_EQ(g.read(ec(), s4::damage_timer), 0.0f) << k.name;
    EXPECT_EQ(bit4(), 0u) << k.name;
    ASSERT_EQ(f->object_spawns.size(), 1u) << k.name;
    const behaviourtest::ObjectSpawn& o = f->object_spawns[0];
    const uint32_t by = k.player ? kOwner : effect();
    EXPECT_EQ(o.type, 2029) << k.name;
    EXPECT_EQ(o.owner, by) << k.name;
    EXPECT_EQ(o.actor, by) << k.name;
    EXPECT_EQ(o.counter, 0u) << k.name;
    EXPECT_EQ(o.x, k.player ? 70.0f : 20.0f) << k.name;
    EXPECT_EQ(o.floor, k.player ? 0x80302000u : 0x80303000u) << k.name;
    EXPECT_EQ(o.mode, -8) << k.name;
    EXPECT_EQ(o.flags, 1u) << k.name;
    EXPECT_EQ(f->released, std::vector<uint32_t>{effect()}) << k.name;
  }
}

class Status4TransformTest : public Status4Test {
 protected:
  void SetUp() override {
    Status4Test::SetUp();
    // Node 6 translates by (1, 5, 2), node 7 by (4, 9, 7).
    fake(sym::mtxf_from_fixed, [](guest::Guest& g) {
      const uint32_t dst = g.a0();
      const bool seven = g.a1() == kNodes + 7 * 64;
      for (uint32_t i = 0; i < 16; i++) g.write_f32(dst + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
      g.write_f32(dst + 48, seven ? 4.0f : 1.0f);
      g.write_f32(dst + 52, seven ? 9.0f : 5.0f);
      g.write_f32(dst + 56, seven ? 7.0f : 2.0f);
    });
    ASSERT_EQ(spawn(), 1u);
    g.write(victim(), Actor::position[0], 10.0f);
    h->height = 0.0f;  // no drop and no lift
  }
  void transform() { call_guest(g, sym::status4_effect_transform, effect(), ec()); }
  float translation(uint32_t i) { return g.read(effect(), Actor::world_matrix[12 + i]); }
};

TEST_F(Status4TransformTest, OnlyAnAnchorZeroEffectWithNodesShiftsAndOnlyAPosedOneFreesTheObject) {
  struct Case {
    int32_t anchor;
    bool nodes;
    float x, z;
  };
  const Case cases[] = {{0, true, 13.0f, 5.0f}, {0, false, 10.0f, 0.0f}, {1, true, 10.0f, 0.0f}};
  for (const Case& k : cases) {
    f->freed_objects.clear();
    g.write(ec(), s4::anchor, k.anchor);
    g.write(ec(), s4::object, kObject);
    g.write(effect(), Actor::node_matrices, k.nodes ? kNodes : 0u);
    transform();
    EXPECT_EQ(translation(0), k.x) << k.anchor << k.nodes;
    EXPECT_EQ(translation(1), 0.0f) << k.anchor << k.nodes;
    EXPECT_EQ(translation(2), k.z) << k.anchor << k.nodes;
    EXPECT_EQ(f->freed_objects, k.nodes ? std::vector<uint32_t>{kObject} : std::vector<uint32_t>{});
    EXPECT_EQ(g.read(ec(), s4::object), k.nodes ? 0u : kObject);
  }
  // Freed once: a later pose finds no object.
  f->freed_objects.clear();
  transform();
  EXPECT_TRUE(f->freed_objects.empty());
}

TEST_F(Status4TransformTest, TheHeightFollowsTheHitPointRatio) {
  h->height = 20.0f;
  s4::kHalf.set(g, 0.0f);  // no heading turn and no drop
  s4::kLiftBase.set(g, 0.5f);
  s4::kLiftHealth.set(g, 0.25f);
  s4::kPitch.set(g, 0.0f);
  g.write(victim(), Actor::heading, 0.75f);
  struct Case {
    uint16_t hp;
    float y;
  };
  const Case cases[] = {{50, 12.5f}, {100, 15.0f}, {0, 10.0f}};
  for (const Case& k : cases) {
    g.write(vc(), C::hit_points, k.hp);
    transform();
    EXPECT_EQ(translation(1), k.y) << k.hp;
  }
  EXPECT_EQ(g.read(effect(), Actor::heading), 0.75f);
  EXPECT_EQ(g.read(ec(), game::behaviour::families::pitch), 0.0f);
}

}  // namespace
