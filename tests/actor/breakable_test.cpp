// The breakable object's break and shatter entries, its animation selectors
// and the two hit tests. Persistence, events, sounds, debris and drops are
// the object fixture's fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/hit_records.h"
#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/world/world.h"
#include "tests/actor/object_fixture.h"

namespace {

using namespace game::actor;
using game::world::World;
using game::guest::call_guest;
using Strings = std::vector<std::string>;

// Guest address of the hit record that the two hit tests read.
constexpr uint32_t kHit = 0x80289000;

class BreakableTest : public actortest::ActorTest {
 protected:
  actortest::ActorObjects objects{*this};
  // References into the helper, since build_objects assigns the addresses only in SetUp.
  uint32_t &a = objects.a, &c = objects.c;  // the object and its controller
  using C = actortest::ActorObjects::C;
  void SetUp() override {
    ActorTest::SetUp();
    objects.build_objects({kDescKind0});
    objects.place(a, 4.0f, 5.0f, 6.0f);
    // Break and shatter get different values for each effect, so a log line tells which entry's
    // descriptor fields were used.
    g.write(objects.desc, breakable::broken_anim, 21301);
    g.write(objects.desc, breakable::break_debris, 12);
    g.write(objects.desc, breakable::break_sound, 0x33);
    g.write(objects.desc, breakable::break_drop, 0xF0u);
    g.write(objects.desc, breakable::shatter_anim, 21302);
    g.write(objects.desc, breakable::shatter_debris, 13);
    g.write(objects.desc, breakable::shatter_sound, 0x44);
    g.write(objects.desc, breakable::shatter_drop, 0x0Fu);
    // Sounds, debris and drops need a running level; the reload test sets this to 0.
    g.write(World::base, World::level_running, 1);
    g.write(c, C::flags, 0u);
    g.write(a, Actor::flags, kFlags);
  }
  // Break and shatter raise the same trigger, so both expectations share this line.
  std::string events() const { return "events " + hex(a) + " " + hex(kBreakTrigger); }
  std::string sound(int32_t id) const {
    return "sound " + std::to_string(id) + " 4.000000 5.000000 6.000000 00000000 00000000";
  }
  std::string debris(int kind) const {
    return "debris " + hex(a) + " " + std::to_string(kind) + " 4.000000 5.000000 6.000000";
  }
  std::string drop(uint32_t mask) const { return "drop " + hex(a) + " " + hex(mask); }

  // The extra low bit has no part in these tests' changes and shows that the other flags survive.
  static constexpr uint32_t kFlags = kActorActive | kActorInUse | kActorCollides | 0x1;
};

TEST_F(BreakableTest, BreakRemembersItselfAndMakesItsEffectsOnce) {
  // With no hit points left the break also takes away collision, which the flags check below
  // relies on.
  g.write(c, C::hit_points, uint16_t{0});
  EXPECT_EQ(objects.run(sym::breakable_break),
            (Strings{"bit " + hex(a) + " 1", events(), sound(0x33), debris(12), drop(0xF0)}));
  EXPECT_EQ(g.read(a, Actor::flags), kFlags & ~kActorCollides);
  EXPECT_EQ(objects.bits[a], 1u);
  // Entered again: events, sound and debris again, the drop not.
  EXPECT_EQ(objects.run(sym::breakable_break), (Strings{"bit " + hex(a) + " 1", events(), sound(0x33), debris(12)}));
  // The shatter's drop has its own bit.
  EXPECT_EQ(objects.run(sym::breakable_shatter), (Strings{events(), sound(0x44), debris(13), drop(0x0F)}));
  // The second shatter finds its drop flag set and skips the drop. The two flags are separate, so
  // the break's earlier drop didn't suppress the shatter's first one.
  EXPECT_EQ(objects.run(sym::breakable_shatter), (Strings{events(), sound(0x44), debris(13)}));
  EXPECT_EQ(g.read(c, C::flags), kBrokenDropped | kShatteredDropped);
}

TEST_F(BreakableTest, BreakWithHitPointsLeftKeepsItsCollision) {
  // Any remaining hit points, here 3, leave the collision flag in place, so the flags come out
  // unchanged.
  g.write(c, C::hit_points, uint16_t{3});
  objects.run(sym::breakable_break);
  EXPECT_EQ(g.read(a, Actor::flags), kFlags);
}

TEST_F(BreakableTest, WithoutAnAnimationTheObjectLeavesPlay) {
  g.write(objects.desc, breakable::broken_anim, 0);
  g.write(objects.desc, breakable::shatter_anim, 0);
  // Hit points are left on purpose: the break then keeps collision while the missing animation
  // clears the active and in-use flags.
  g.write(c, C::hit_points, uint16_t{5});
  objects.run(sym::breakable_break);
  EXPECT_EQ(g.read(a, Actor::flags), kActorCollides | 0x1u);
  // The break has already cleared flags, so they are restored to show the shatter's own effect. It
  // removes collision as well, despite the 5 hit points.
  g.write(a, Actor::flags, kFlags);
  objects.run(sym::breakable_shatter);
  EXPECT_EQ(g.read(a, Actor::flags), 0x1u);
}

TEST_F(BreakableTest, SoundIsItsLowHalfSignExtendedAndMinusOneIsNone) {
  struct Case {
    int32_t word;
    Strings sound;
  };
  // A debris kind of -1 makes none, which removes the debris line from the expected logs.
  g.write(objects.desc, breakable::break_debris, -1);
  g.write(objects.desc, breakable::shatter_debris, -1);
  // The whole word is compared with -1, not its low half: 0x0001FFFF still plays a sound, with id
  // -1. Likewise 0x00028001 keeps 0x8001, which is -32767 when sign-extended, and 0 is an ordinary
  // id.
  for (const Case& k : {Case{-1, {}}, Case{0x0001FFFF, {sound(-1)}}, Case{0x00028001, {sound(-32767)}},
                        Case{0x7F, {sound(0x7F)}}, Case{0, {sound(0)}}}) {
    SCOPED_TRACE(k.word);
    g.write(objects.desc, breakable::break_sound, k.word);
    g.write(objects.desc, breakable::shatter_sound, k.word);
    // Both drops are marked as already made, so no drop line mixes with the sounds under test.
    g.write(c, C::flags, kBrokenDropped | kShatteredDropped);
    Strings want{"bit " + hex(a) + " 1", events()};
    want.insert(want.end(), k.sound.begin(), k.sound.end());
    EXPECT_EQ(objects.run(sym::breakable_break), want);
    want = {events()};
    want.insert(want.end(), k.sound.begin(), k.sound.end());
    EXPECT_EQ(objects.run(sym::breakable_shatter), want);
  }
}

TEST_F(BreakableTest, OnAReloadOnlyTheEventsFire) {
  g.write(World::base, World::level_running, 0);
  g.write(c, C::hit_points, uint16_t{0});
  // The persistent bit is written even on a reload, but by the break alone.
  EXPECT_EQ(objects.run(sym::breakable_break), (Strings{"bit " + hex(a) + " 1", events()}));
  EXPECT_EQ(objects.run(sym::breakable_shatter), (Strings{events()}));
  EXPECT_EQ(g.read(c, C::flags), 0u) << "no drop was made";
}

TEST_F(BreakableTest, AShatterNeverWritesTheBit) {
  objects.run(sym::breakable_shatter);
  // Counting entries shows that nothing was stored at all, which reading the map with [] could
  // not, as that would insert a zero.
  EXPECT_EQ(objects.bits.count(a), 0u);
  EXPECT_EQ(g.read(a, Actor::flags), kFlags & ~kActorCollides);
}

TEST_F(BreakableTest, SelectorsReadTheDescriptor) {
  struct Case {
    int32_t word, intact;
  };
  // Zero means "use the default" just for the intact selector; the broken one returns it as it is.
  // Negative words pass through both.
  for (const Case& k : {Case{0, kBreakableIntactDefault}, Case{21305, 21305}, Case{-4, -4}}) {
    g.write(objects.desc, breakable::intact_anim, k.word);
    g.write(objects.desc, breakable::broken_anim, k.word);
    EXPECT_EQ(call_guest<int32_t>(g, sym::breakable_anim_intact, a), k.intact);
    EXPECT_EQ(call_guest<int32_t>(g, sym::breakable_anim_broken, a), k.word);
  }
}

TEST_F(BreakableTest, HitTestsReadFlag200000AndTheFlagsWordInV1) {
  // The last value has every bit except 0x200000 set, so a test for any nonzero flags would fail
  // on it.
  for (uint32_t flags : {0u, 0x200000u, 0x280001u, 0xFFDFFFFFu}) {
    SCOPED_TRACE(hex(flags));
    g.write(kHit, HitRecord::flags, flags);
    // Junk in v1 beforehand ensures that the value checked below was really loaded by the call.
    g.set_gpr(reg::v1, 0xDEADBEEF);
    call_guest(g, sym::hit_has_flag200000, kHit);
    // This test returns the masked bit itself, 0x200000 rather than 1, whereas its counterpart
    // returns a plain 1 or 0.
    EXPECT_EQ(g.v0(), flags & 0x200000u);
    EXPECT_EQ(g.v1(), flags);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::hit_lacks_flag200000, kHit), (flags & 0x200000u) == 0 ? 1u : 0u);
  }
}

}  // namespace
