// Destructible props: the staged breaking and drawing, the hit hook and the
// two set-ups. Spawning, messages, the draw queue, the state request and
// the persistence test are fakes that note their arguments.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/actor/creature_reactions.h"
#include "game/actor/hit_records.h"
#include "game/actor/props.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/overlays.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using Strings = std::vector<std::string>;

// Runs the prop routines on guest memory and checks both the words they write back and the
// neighbours they call. The fixture builds a prop and a creature, seeds hit points, descriptor and
// break constants, and swaps the neighbours for fakes that mostly append text lines to a shared
// log. A draw call picks the stage from the hit points, breaks the prop if that stage is not yet
// marked done, runs the stage timer and may queue the model. Marks, timer and log outlive a call,
// so tests that loop over cases reset what they depend on.
constexpr uint32_t kRecord = 0x80288000;
constexpr uint32_t kHit = 0x80288100;
constexpr uint32_t kFloor = 0x80288200;
constexpr uint32_t kRoute = 0x80288300;

std::string f(uint32_t bits) { return std::to_string(std::bit_cast<float>(bits)); }

class PropsTest : public actortest::ActorTest {
 protected:
  // Actor 0 is the prop and actor 1 the creature that serves as its attacker. With 100 hit points
  // the shares put the limits at 25 for stage 2 and 50 for stage 1. The six timers all differ, so
  // the timer alone tells a test which constant was read.
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescKind0, kDescCreature});
    a = actor(0);
    c = controller(0);
    desc = g.read(a, Actor::descriptor);
    g.write(a, Actor::position[0], 1.0f);
    g.write(a, Actor::position[1], 2.0f);
    g.write(a, Actor::position[2], 3.0f);
    g.write(a, Actor::floor, kFloor);
    g.write(c, C::max_hit_points, uint16_t{100});
    g.write(c, C::hit_points, uint16_t{100});
    g.write(desc, prop_desc::base_part, int8_t{3});
    g.write(desc, prop_desc::model_variant, uint16_t{5});
    prop_data::kStage2Share.set(g, 0.25f);
    prop_data::kStage1Share.set(g, 0.5f);
    prop_data::kStage2Timer78.set(g, 10.0f);
    prop_data::kStage2Timer77.set(g, 11.0f);
    prop_data::kStage2Timer.set(g, 12.0f);
    prop_data::kStage1Timer78.set(g, 20.0f);
    prop_data::kStage1Timer77.set(g, 21.0f);
    prop_data::kStage1Timer.set(g, 22.0f);
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    fake(sym::actor_spawn_object, [this](guest::Guest& g) {
      log.note("spawn " + hex(g.a0()) + " " + std::to_string(g.a1()) + " " + f(g.a2()) + " " + f(g.a3()) + " " +
               f(g.stack_arg(4)));
    });
    // The request word is read while the message is being sent, so a line ending in "request 1"
    // shows that it was written before the broadcast, not after.
    fake(sym::msg_broadcast, [this](guest::Guest& g) {
      log.note("msg " + hex(g.a0()) + " " + hex(g.a1()) + " " + std::to_string(g.a2()) + " " + f(g.stack_arg(4)) + " " +
               f(g.stack_arg(5)) + " " + f(g.stack_arg(6)) + " " + hex(g.stack_arg(7)) + " " + hex(g.stack_arg(8)) +
               " request " + std::to_string(game::screen::meter_data::request.get(g)));
    });
    fake(sym::mem_free, [this](guest::Guest& g) { log.note("free " + hex(g.a1())); });
    fake(sym::tri_clear_flag1000, [this](guest::Guest& g) { log.note("clear " + hex(g.a0())); });
    fake(sym::draw_queue_push, [this](uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights,
                                      uint32_t geometry, uint32_t segment2, int8_t group, int8_t colour) {
      std::string line = "push";
      for (uint32_t v : {model, matrix, segment1, lights, geometry, segment2, static_cast<uint32_t>(group),
                         static_cast<uint32_t>(colour)})
        line += " " + hex(v);
      log.note(line);
    });
    fake(sym::actor_set_state, [this](guest::Guest& g) { log.note("state " + std::to_string(g.a2())); });
    fake(sym::persist_bit_test, [this](guest::Guest& g) { g.set_v0(bit); });
    log.clear();
  }
  // The draw with no queueing.
  void draw(uint32_t queue = 0) {
    g.write(kRecord, DrawRecord::draw, queue);
    call_guest(g, sym::prop_damage_stage_draw, a, c, kRecord);
  }
  Strings lines_starting(const std::string& word) const {
    Strings out;
    for (const std::string& l : log.lines())
      if (l.rfind(word, 0) == 0) out.push_back(l);
    return out;
  }

  uint32_t a = 0, c = 0, desc = 0;
};

// Limits are inclusive: 51 points still give stage 0, 50 gives stage 1, 26 stays there and 25
// gives stage 2. The stage is added to base part 3, so stage 2 draws variant 5 and sets part mask
// 0x20.
TEST_F(PropsTest, StageFollowsTheHitPointsAndAThresholdGivesItsStage) {
  struct Case {
    uint16_t hp;
    int32_t stage;
  };
  for (const Case& k : {Case{100, 0}, Case{51, 0}, Case{50, 1}, Case{26, 1}, Case{25, 2}, Case{0, 2}}) {
    SCOPED_TRACE(k.hp);
    g.write(c, C::hit_points, k.hp);
    // Both marks are set so that the draw does not break the prop. A fresh break would start the
    // timer, and while that runs the previous part is shown instead of the current one.
    g.write(c, prop_words::stage1_done, 1u);
    g.write(c, prop_words::stage2_done, 1u);
    g.write(c, prop_words::stage_timer, 0.0f);
    draw();
    EXPECT_EQ(g.read(kRecord, DrawRecord::variant), 3 + k.stage);
    EXPECT_EQ(g.read(c, C::part_mask), 1u << (3 + k.stage));
  }
}

TEST_F(PropsTest, FullToZeroBreaksStraightIntoStage2Once) {
  g.write(a, Actor::flags, kActorCollides | kActorActive);
  g.write(c, C::hit_points, uint16_t{0});
  draw();
  EXPECT_EQ(g.read(c, prop_words::stage2_done), 1u);
  EXPECT_EQ(g.read(c, prop_words::stage1_done), 0u);
  EXPECT_EQ(g.read(a, Actor::flags), kActorActive);
  // The timer still holds its full starting value after the breaking draw, although the frame step
  // is 1; the countdown begins with a later draw.
  EXPECT_EQ(g.read(c, prop_words::stage_timer), 12.0f);
  EXPECT_EQ(log.lines(),
            (Strings{"spawn " + hex(a) + " 2005 1.000000 2.000000 3.000000",
                     "msg " + hex(a) + " " + hex(a) + " 12 1.000000 2.000000 3.000000 00DC00DC 00DC0320 request 1",
                     "clear " + hex(kFloor)}));
  log.clear();
  // The hit points are still 0 here, so the stage 2 mark is what keeps these draws from spawning
  // and broadcasting again.
  draw();
  draw();
  EXPECT_TRUE(lines_starting("spawn").empty());
  EXPECT_TRUE(lines_starting("msg").empty());
}

// Variants 78 and 77 have timers and message words of their own, while 5 takes the constants whose
// names carry no variant number. Hit points of 10 and 40 select stage 2 and stage 1.
TEST_F(PropsTest, EachVariantBreaksWithItsTimerAndParameters) {
  struct Case {
    uint16_t variant;
    int32_t stage;
    float timer;
    const char* words;
  };
  const Case cases[] = {
      {78, 2, 10.0f, "00640064 00640190"}, {77, 2, 11.0f, "00960096 00960258"}, {5, 2, 12.0f, "00DC00DC 00DC0320"},
      {78, 1, 20.0f, "00320032 0032012C"}, {77, 1, 21.0f, "005A005A 005A0190"}, {5, 1, 22.0f, "00780078 007801F4"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.variant) + " stage " + std::to_string(k.stage));
    g.write(desc, prop_desc::model_variant, k.variant);
    g.write(c, C::hit_points, static_cast<uint16_t>(k.stage == 2 ? 10 : 40));
    g.write(c, prop_words::stage1_done, 0u);
    g.write(c, prop_words::stage2_done, 0u);
    g.write(c, prop_words::stage_timer, 0.0f);
    // Cleared for each case, since a 1 left by the previous case would pass for this one's write.
    game::screen::meter_data::request.set(g, 0);
    log.clear();
    draw();
    EXPECT_EQ(g.read(c, prop_words::stage_timer), k.timer);
    EXPECT_EQ(lines_starting("spawn"),
              Strings{"spawn " + hex(a) + " " + std::to_string(2000 + k.variant) + " 1.000000 2.000000 3.000000"});
    EXPECT_EQ(lines_starting("msg"),
              Strings{"msg " + hex(a) + " " + hex(a) + " 12 1.000000 2.000000 3.000000 " + k.words + " request 1"});
    EXPECT_EQ(g.read(c, k.stage == 2 ? prop_words::stage2_done : prop_words::stage1_done), 1u);
    EXPECT_EQ(g.read(c, k.stage == 2 ? prop_words::stage1_done : prop_words::stage2_done), 0u);
    EXPECT_EQ(lines_starting("clear").size(), k.stage == 2 ? 1u : 0u);
  }
}

// The draw follows last_hitter to the attacker's controller, frees its route, zeroes the handle
// and adds the freed flag. The 0x40 already there must survive, so the flags word is added to and
// not overwritten.
TEST_F(PropsTest, AnActorThatBreaksItLosesItsRoute) {
  const uint32_t attacker = actor(1), ac = controller(1);
  g.write(c, C::last_hitter, attacker);
  g.write(ac, C::route_handle, kRoute);
  g.write(ac, C::flags, 0x40u);
  g.write(c, C::hit_points, uint16_t{0});
  draw();
  EXPECT_EQ(g.read(ac, C::flags), 0x40u | kControllerRouteFreed);
  EXPECT_EQ(g.read(ac, C::route_handle), 0u);
  EXPECT_EQ(lines_starting("free"), Strings{"free " + hex(kRoute)});

  // A record of another kind is left alone.
  g.write(attacker, Actor::kind, kRecordObject);
  g.write(ac, C::route_handle, kRoute);
  g.write(ac, C::flags, 0x40u);
  // With the mark still set the second draw would not break the prop at all, and an untouched
  // route would prove nothing about the attacker's kind.
  g.write(c, prop_words::stage2_done, 0u);
  log.clear();
  draw();
  EXPECT_EQ(g.read(ac, C::flags), 0x40u);
  EXPECT_EQ(g.read(ac, C::route_handle), kRoute);
  EXPECT_TRUE(lines_starting("free").empty());
}

// The first draw takes 1.5 to 0.5 and still shows part 3, the one before stage 1. The second would
// reach -0.5, is held at 0 and shows part 4. The countdown comes before the choice of part, so the
// switch falls on the very draw that reaches 0.
TEST_F(PropsTest, StageTimerStopsAtZeroAndShowsThePreviousPartWhileItRuns) {
  g.write(c, prop_words::stage1_done, 1u);
  g.write(c, prop_words::stage2_done, 1u);
  g.write(c, C::hit_points, uint16_t{40});  // stage 1
  g.write(c, prop_words::stage_timer, 1.5f);
  draw();
  EXPECT_EQ(g.read(c, prop_words::stage_timer), 0.5f);
  EXPECT_EQ(g.read(kRecord, DrawRecord::variant), 3);
  EXPECT_EQ(g.read(c, C::part_mask), 1u << 3);
  draw();
  EXPECT_EQ(g.read(c, prop_words::stage_timer), 0.0f);
  // A float compare treats -0.0 and 0.0 as equal; comparing the bits shows that the stored value
  // is positive zero.
  EXPECT_EQ(std::bit_cast<uint32_t>(g.read(c, prop_words::stage_timer)), 0u);
  EXPECT_EQ(g.read(kRecord, DrawRecord::variant), 4);
  EXPECT_EQ(g.read(c, C::part_mask), 1u << 4);
}

TEST_F(PropsTest, QueuesTheFramesSlotWithoutShadowAndOnlyWhenDrawn) {
  g.write(c, prop_words::stage1_done, 1u);
  g.write(c, prop_words::stage2_done, 1u);
  g.write(kRecord, DrawRecord::model, 0x80290000u);
  g.write(kRecord, DrawRecord::shadow, 1u);
  g.write(kRecord, DrawRecord::variant_override, 0xABCDu);
  g.write(a, Actor::node_matrices, 0x80291000u);
  g.write(a, Actor::flags, kActorLit | kActorActive);
  g.write(c, C::draw_param, uint8_t{7});
  for (uint32_t parity : {0u, 1u}) {
    game::kernel::words::frame_parity.set(g, parity);
    log.clear();
    draw(1);
    // The actor holds one light slot per frame parity, 24 bytes apart: parity 0 picks light_even
    // itself, parity 1 the slot 24 bytes on.
    const uint32_t slot = a + Actor::light_even + 24 * parity;
    EXPECT_EQ(log.lines(), Strings{"push 80290000 80291000 00000001 " + hex(slot) +
                                   " 20000000 00000000 00000003 "
                                   "00000007"});
    EXPECT_EQ(g.read(kRecord, DrawRecord::variant_override), 0xABCDu);
  }
  log.clear();
  draw(0);
  EXPECT_TRUE(log.lines().empty());
}

// Flag 0x1 lets ordinary hits hurt and 0x2 lets blasts hurt, independently of each other. From 100
// points a hit of 30 leaves 70, and one of 150 must leave 0: the field is an unsigned 16-bit
// value, so a plain subtraction would wrap to 65486. A state is requested only when the points run
// out, and kPropBreaksToState2 chooses state 2 over state 1.
TEST_F(PropsTest, HitHookHurtsByFlagsAndBreaksAtZero) {
  struct Case {
    uint32_t flags;
    bool blast_hurts, ordinary_hurts;
  };
  for (const Case& k :
       {Case{0x1, false, true}, Case{0x2, true, false}, Case{0x3, true, true}, Case{0x0, false, false}}) {
    for (bool blast : {false, true}) {
      for (bool breaks_to_2 : {false, true}) {
        for (int32_t damage : {30, 150}) {
          SCOPED_TRACE(std::to_string(k.flags) + (blast ? " blast " : " ordinary ") + std::to_string(damage));
          g.write(desc, prop_desc::flags, k.flags | (breaks_to_2 ? kPropBreaksToState2 : 0u));
          g.write(kHit, HitRecord::flags, blast ? kHitBlast | kHitLight : kHitLight);
          g.write(kHit, HitRecord::kind, damage);
          g.write(c, C::hit_points, uint16_t{100});
          log.clear();
          call_guest(g, sym::prop_hit_hook, a, c, kHit);
          const bool hurt = blast ? k.blast_hurts : k.ordinary_hurts;
          EXPECT_EQ(g.read(c, C::hit_points), hurt ? (damage > 100 ? 0 : 100 - damage) : 100);
          const bool dead = hurt && damage > 100;
          EXPECT_EQ(log.lines(), dead ? Strings{breaks_to_2 ? "state 2" : "state 1"} : Strings{});
        }
      }
    }
  }
}

TEST_F(PropsTest, SetUpsStartFromThePersistenceBit) {
  struct Case {
    uint32_t bit;
    int32_t running;
  };
  for (const Case& k : {Case{1, 0}, Case{1, 1}, Case{0, 0}, Case{2, 0}}) {
    SCOPED_TRACE(std::to_string(k.bit) + " running " + std::to_string(k.running));
    bit = k.bit;
    g.write(World::base, World::level_running, k.running);
    // Only a value of exactly 1 counts as a set bit; the case with 2 must behave like 0.
    const bool set = k.bit == 1;
    const uint32_t idle = set && k.running == 0 ? kActorSetUpIdle : 0u;

    g.write(a, Actor::flags, kActorInUse | kActorActive);
    log.clear();
    call_guest(g, sym::func_0024CBE0, a, c);
    EXPECT_EQ(g.read(c, C::tables), kBreakableTables);
    EXPECT_EQ(g.read(c, C::update_cb), sym::breakable_update);
    EXPECT_EQ(g.read(c, C::hit_hook), sym::prop_hit_hook);
    EXPECT_EQ(log.lines(), Strings{set ? "state 1" : "state 0"});
    // With the bit set, in-use goes and active stays, and the idle flag joins it only if
    // level_running is 0. With the bit clear the prop keeps in-use and gains collision.
    EXPECT_EQ(g.read(a, Actor::flags), set ? kActorActive | idle : kActorInUse | kActorActive | kActorCollides);

    g.write(a, Actor::flags, kActorInUse | kActorActive);
    g.write(c, prop_words::last_anim, 9);
    g.write(c, prop_words::rearm_on, 9u);
    log.clear();
    call_guest(g, sym::func_0024D144, a, c);
    EXPECT_EQ(g.read(c, C::tables), kTimedPropTables);
    EXPECT_EQ(g.read(c, C::update_cb), sym::func_0024D110);
    EXPECT_EQ(g.read(c, prop_words::last_anim), 0);
    EXPECT_EQ(g.read(c, prop_words::rearm_on), 0u);
    EXPECT_EQ(log.lines(), Strings{set ? "state 1" : "state 0"});
    // Unlike the set-up above, this one keeps in-use even when the bit is set and does not turn
    // collision on.
    EXPECT_EQ(g.read(a, Actor::flags), kActorInUse | kActorActive | idle);
  }
}

}  // namespace
