// The collision cylinder by descriptor kind.
#include <gtest/gtest.h>

#include "game/actor/collision_shape.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

// Constants of the fixture's data image.
constexpr float kLoweredShare = 0.5f;
// The fixed heights and radius differ from the descriptor sizes written below, so a result taken
// from the wrong source can't match by chance.
constexpr float kPooledHeight = 7.0f;
constexpr float kTrigger6Height = 6.0f;
constexpr float kPooledRadius = 3.0f;
constexpr float kBoxScale = 1.5f;

class CollisionShapeTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    actortest::ActorTest::SetUp();
    shape_data::kTargetLoweredShare.set(g, kLoweredShare);
    shape_data::kPooledItemHeight.set(g, kPooledHeight);
    shape_data::kTrigger6Height.set(g, kTrigger6Height);
    shape_data::kPooledItemRadius.set(g, kPooledRadius);
    shape_data::kBoxRadiusScale.set(g, kBoxScale);
    // The actor record's alternative height, as the actor record code gives it.
    fake(sym::actor_collision_height_low, [](guest::Guest& g) {
      const uint32_t d = g.read(g.a0(), Actor::descriptor);
      const int32_t kind = g.read(d, D::kind);
      float h = 0.0f;
      // With the sizes from make_live_actor this gives 48 for kinds 1, 4 and 12 and 52 for kind
      // 11, in both cases 4 above the normal height, so the tests can tell which height was used.
      if (kind == 1 || kind == 4 || kind == 12) h = g.read(d, D::size_30);
      if (kind == 11) h = g.read(d, D::size_34);
      g.set_fpr_f32(0, h);
    });
    build({0});
    a = actor();
    d = w.descriptors[0];
    make_live_actor();
  }
  // A live, active, colliding actor with a current entry, descriptor sizes
  // 0x18..0x34 = 18, 28, 32, 36, 40, 44, 48, 52.
  void make_live_actor(int32_t kind = 0) {
    g.write(a, Actor::kind, kRecordActor);
    g.write(a, Actor::flags, kActorActive | kActorCollides);
    g.write(a + Actor::controller, C::hit_points, 10);
    g.write(a + Actor::controller, C::max_hit_points, 20);
    // The tests tell only zero from nonzero here: a creature whose entry is 0 isn't collidable.
    g.write(a + Actor::controller, C::entry, 0x80281020);
    g.write(a, Actor::type_id, 0);
    // Wiping the whole descriptor first keeps flags or a box sub-kind set by an earlier case from
    // leaking into the next one. The kind and sizes must therefore be written afterwards.
    g.fill(d, 0, worldtest::kDescriptorBytes);
    g.write(d, D::kind, kind);
    const float sizes[] = {18, 28, 32, 36, 40, 44, 48, 52};
    for (uint32_t i = 0; i < 8; i++) g.write_f32(d + 0x18 + 4 * i, sizes[i]);
  }
  float height() { return call_guest<float>(g, sym::actor_collision_height, a); }
  float radius() { return call_guest<float>(g, sym::actor_collision_radius, a); }
  uint32_t collidable() { return call_guest<uint32_t>(g, sym::actor_is_collidable, a); }

  uint32_t a = 0, d = 0;
};

TEST_F(CollisionShapeTest, ShapeByDescriptorKind) {
  struct Case {
    int32_t kind;
    float height, radius;
    uint32_t collidable;
  };
  // An expected size names the field it was read from: 18 is +0x18, 28 is +0x1C, 32 is +0x20, 36
  // is +0x24, 40 is +0x28, 44 is +0x2C and 48 is +0x30. Kind 7 thus takes its height from +0x20
  // and its radius from +0x1C. The kinds 100 and -1 lie outside the range and get no shape.
  const Case kCases[] = {
      {0, 28, 18, 0},
      {1, 44, 36, 0x800000},
      {2, 0, 28, 0x800000},
      {3, 0, 0, 0},
      {4, 44, 36, 0x800000},
      {5, 28, 18, 0x800000},
      {6, kTrigger6Height, 0, 1},
      {7, 32, 28, 0x800000},
      {8, 28, 18, 1},
      {9, 0, 0, 0},
      {10, 28, 18, 0},
      {11, 48, 40, 1},
      {12, 44, 36, 0x800000},
      {13, 0, 0, 1},
      {14, 28, 18, 0},
      {15, 0, 0, 0},
      {100, 0, 0, 0},
      {-1, 0, 0, 0},
  };
  for (const Case& k : kCases) {
    make_live_actor(k.kind);
    // Sub-kind 2 would take its radius from the largest extent, while the table expects the plain
    // 28.
    if (k.kind == kDescBox) g.write(d, D::box_sub_kind, 0);
    EXPECT_EQ(height(), k.height) << "kind " << k.kind;
    EXPECT_EQ(radius(), k.radius) << "kind " << k.kind;
    EXPECT_EQ(collidable(), k.collidable) << "kind " << k.kind;
  }
}

TEST_F(CollisionShapeTest, CollidableBitsOfTheDescriptor) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t flags14;
    uint32_t actor_flags;
    uint32_t expected;
  };
  // The first three rows set both low bits of flags14, so the answer shows which one the kind
  // looks at, and that the bit itself comes back: kind 0 returns 0x2, not 1. The last four rows
  // each leave out one of the two actor flags, which is enough to give 0.
  const Case kCases[] = {
      {"kind 0 bit 0x2", 0, 0x3, 0, 0x2},
      {"kind 14 bit 0x1", 14, 0x3, 0, 0x1},
      {"kind 10 active", 10, 0x3, kActorActive, 0x1},
      {"kind 10 inactive", 10, 0x3, 0, 0},
      {"kind 4 active, not colliding", 4, 0, kActorActive, 0},
      {"kind 5 inactive", 5, 0, kActorCollides, 0},
      {"creature inactive", 1, 0, kActorCollides, 0},
      {"box not colliding", 2, 0, kActorActive, 0},
  };
  for (const Case& k : kCases) {
    make_live_actor(k.kind);
    g.write(d, D::flags14, k.flags14);
    g.write(a, Actor::flags, k.actor_flags);
    EXPECT_EQ(collidable(), k.expected) << k.name;
  }
}

TEST_F(CollisionShapeTest, CreatureWithoutEntryOrHitPointsIsNotCollidable) {
  make_live_actor(kDescCreature12);
  g.write(a + Actor::controller, C::entry, 0);
  EXPECT_EQ(collidable(), 0u) << "no current entry";
  // A full reset restores the entry, so the missing hit points are the only reason left for a 0.
  make_live_actor(kDescCreature);
  g.write(a + Actor::controller, C::hit_points, 0);
  EXPECT_EQ(collidable(), 0u) << "no hit points";
}

TEST_F(CollisionShapeTest, OnlyActorsAnswerTheActorTests) {
  for (const int32_t kind : {kDescCreature, kDescBox, kDescPlayer, kDescTurret}) {
    make_live_actor(kind);
    // Flags, hit points and entry still pass, so the record kind alone turns the answer to 0.
    g.write(a, Actor::kind, kRecordWorldItem);
    EXPECT_EQ(collidable(), 0u) << "kind " << kind;
  }
}

TEST_F(CollisionShapeTest, DeadCreatureAndPlayerReportTheLoweredHeight) {
  make_live_actor(kDescCreature);
  g.write(a + Actor::controller, C::hit_points, 0);
  EXPECT_EQ(height(), 48.0f) << "+0x30";
  make_live_actor(kDescPlayer);
  g.write(a + Actor::controller, C::hit_points, 0);
  EXPECT_EQ(height(), 52.0f) << "+0x34";
  make_live_actor(kDescCreature);
  // The same zero hit points on a world item leave the normal height of 44, where an actor gets
  // 48.
  g.write(a, Actor::kind, kRecordWorldItem);
  g.write(a + Actor::controller, C::hit_points, 0);
  EXPECT_EQ(height(), 44.0f) << "only an actor is dead without hit points";
}

TEST_F(CollisionShapeTest, TargetLowersBelowItsShareOfHitPoints) {
  struct Case {
    uint16_t hit_points;
    float height;
  };
  // The comparison is strict: 9 is below the limit and lowers the target, 10 is equal to it and
  // does not.
  const Case kCases[] = {{9, 48.0f}, {10, 44.0f}, {11, 44.0f}};  // maximum 20 x 0.5 = 10
  for (const Case& k : kCases) {
    make_live_actor(kDescCreature);
    g.write(a, Actor::type_id, kTypeTarget);
    g.write(a + Actor::controller, C::hit_points, k.hit_points);
    EXPECT_EQ(height(), k.height) << "hit points " << k.hit_points;
  }
}

TEST_F(CollisionShapeTest, BoxSubKind2UsesItsLargestExtent) {
  struct Case {
    const char* name;
    float s1c, s20, s28;
  };
  // Each row puts 50 in a different one of the three fields and keeps the other two smaller, so
  // the radius is 50 x 1.5 = 75 whichever field holds the largest value.
  const Case kCases[] = {{"+0x1C", 50, 32, 40}, {"+0x20", 28, 50, 40}, {"+0x28", 28, 32, 50}};
  for (const Case& k : kCases) {
    make_live_actor(kDescBox);
    g.write(d, D::box_sub_kind, 2);
    g.write(d, D::size_1c, k.s1c);
    g.write(d, D::size_20, k.s20);
    g.write(d, D::size_28, k.s28);
    EXPECT_EQ(radius(), 50.0f * kBoxScale) << k.name;
    EXPECT_EQ(height(), 0.0f) << k.name;
  }
  make_live_actor(kDescBox);
  g.write(d, D::box_sub_kind, 1);
  EXPECT_EQ(radius(), 28.0f) << "other sub-kinds: +0x1C";
}

TEST_F(CollisionShapeTest, PooledWorldItemHasTheFixedShape) {
  make_live_actor(kDescItem);
  g.write(a, Actor::kind, kRecordWorldItem);
  // With the flags cleared, the collidable answer of 1 can't come from the active or colliding
  // bits.
  g.write(a, Actor::flags, 0);
  g.write(d, D::flags14, 0x1);
  EXPECT_EQ(height(), kPooledHeight);
  EXPECT_EQ(radius(), kPooledRadius);
  EXPECT_EQ(collidable(), 1u);
}

TEST_F(CollisionShapeTest, NoDescriptorNoShape) {
  // A null descriptor has to yield zeros from all three routines, although the actor is otherwise
  // live.
  g.write(a, Actor::descriptor, 0);
  EXPECT_EQ(height(), 0.0f);
  EXPECT_EQ(radius(), 0.0f);
  EXPECT_EQ(collidable(), 0u);
}

TEST_F(CollisionShapeTest, OffsetOfTheCylindersBase) {
  make_live_actor(kDescKind0);
  g.write(a, Actor::collision_offset, 2.5f);
  EXPECT_EQ(call_guest<float>(g, sym::actor_collision_offset, a), 2.5f) << "an actor's own";
  // The actor's own offset of 2.5 stays in the record but no longer counts: a world item takes its
  // offset from the descriptor, and only for kind 0.
  g.write(a, Actor::kind, kRecordWorldItem);
  EXPECT_EQ(call_guest<float>(g, sym::actor_collision_offset, a), 32.0f) << "kind 0: +0x20";
  g.write(d, D::kind, kDescItem);
  EXPECT_EQ(call_guest<float>(g, sym::actor_collision_offset, a), 0.0f) << "other kinds";
}

}  // namespace
