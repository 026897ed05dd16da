// The small creature state callbacks and skill routines; actor_set_state and
// the random draws are fakes at their guest addresses.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "game/actor/anim_selectors.h"
#include "game/actor/creature.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/sound/sound_data.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

// Calls single guest routines on one creature record and checks what they leave in it. The fakes
// write a line to a shared log for each state change or random draw, and states() filters that log
// down to the state ids. The state fake also stores the new id in the controller, so a routine
// that writes the state byte directly shows up as a changed byte with no logged call. The table
// test resets the record before each row and only then applies the row's own setup; the other
// tests set just the fields they need.
constexpr uint32_t kSpeaker = 0x80284000;

class CreatureCallbacksTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescCreature});
    a = actor();
    c = controller();
    desc = w.descriptors[0];
    // With a step of 1 a timer loses exactly 1 per call, which the expected timer values below
    // build on.
    g.write_f32(game::kernel::kFrameStep, 1.0f);
    fake(sym::actor_set_state, [this](guest::Guest& g) {
      log.note("set_state " + std::to_string(static_cast<int32_t>(g.a2())));
      // The controller keeps its state in a signed byte, so the id is narrowed here.
      g.write(g.a1(), C::state, static_cast<int8_t>(g.a2()));
    });
    fake(sym::rand_lerp, [this](guest::Guest& g) {
      log.note("rand_lerp " + std::to_string(g.fpr_f32(12)) + " " + std::to_string(g.fpr_f32(14)));
      // Returning the sum of the two bounds, not a value between them, lets a test see from the
      // result which pair was passed: 3 and 4 give 7.
      g.set_fpr_f32(0, g.fpr_f32(12) + g.fpr_f32(14));
    });
  }
  void run(uint32_t addr) { call_guest(g, addr, a, c); }
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    for (const std::string& l : log.lines())
      if (l.starts_with("set_state")) out.push_back(l.substr(10));
    return out;
  }

  uint32_t a = 0, c = 0, desc = 0;
};

using Strings = std::vector<std::string>;

TEST_F(CreatureCallbacksTest, StateCallbacks) {
  using Setup = std::function<void(guest::Guest&, uint32_t a, uint32_t c, uint32_t desc)>;
  // A row's setup runs after the common reset and may touch the actor, controller and descriptor;
  // states lists the ids expected in call order, empty when the routine must not change state.
  struct Case {
    const char* name;
    uint32_t addr;
    Setup setup;
    Strings states;
    std::function<void(guest::Guest&, uint32_t a, uint32_t c)> check;
  };
  // These helpers return closures that run later, from the table, so they capture their argument
  // by value.
  auto loops = [](uint8_t n) {
    return [n](guest::Guest& g, uint32_t, uint32_t c, uint32_t) { g.write(c, C::loops, n); };
  };
  auto timer = [](float t) {
    return [t](guest::Guest& g, uint32_t, uint32_t c, uint32_t) { g.write(c, C::behaviour_timer, t); };
  };
  auto mode_is = [](int8_t m) {
    return [m](guest::Guest& g, uint32_t, uint32_t c) { EXPECT_EQ(g.read(c, creature::mode), m); };
  };
  auto timer_is = [](float t) {
    return [t](guest::Guest& g, uint32_t, uint32_t c) { EXPECT_EQ(g.read(c, C::behaviour_timer), t); };
  };
  auto nothing = [](guest::Guest&, uint32_t, uint32_t) {};
  // The maxima show that a timer is capped before the step is taken off. From 10, routine a is
  // held to 3 and ends at 2, with no state change; routine b is held to 0.5, ends at -0.5 and
  // moves to state 11.
  creature_data::kTimerMaxA.set(g, 3.0f);
  creature_data::kTimerMaxB.set(g, 0.5f);
  creature_data::kAlertSetLevel.set(g, 42.0f);
  // A timer that lands exactly on 0 already changes the state: 1.0 ends at 0 and moves to 2, while
  // 1.5 leaves 0.5 and stays. A loops value of 0 means the animation is still playing; for
  // routines that don't wait for it, such as the speech row without a speaker, loops(0) merely
  // serves as an empty setup.
  const Case cases[] = {
      {"timer to 2 passes 0", sym::creature_timer_to_2, timer(1.0f), {"2"}, timer_is(0.0f)},
      {"timer to 2 passes below 0", sym::creature_timer_to_2, timer(0.25f), {"2"}, timer_is(-0.75f)},
      {"timer to 2 runs", sym::creature_timer_to_2, timer(1.5f), {}, timer_is(0.5f)},
      {"timer to 11 a, held to its maximum", sym::creature_timer_to_11_a, timer(10.0f), {}, timer_is(2.0f)},
      {"timer to 11 a passes 0", sym::creature_timer_to_11_a, timer(0.5f), {"11"}, timer_is(-0.5f)},
      {"timer to 11 b, held to its maximum", sym::creature_timer_to_11_b, timer(10.0f), {"11"}, timer_is(-0.5f)},
      {"mode 2 a, looped", sym::creature_enter_mode2_a, loops(1), {"4"}, mode_is(2)},
      {"mode 2 a, playing", sym::creature_enter_mode2_a, loops(0), {}, mode_is(2)},
      {"mode 2 b", sym::creature_enter_mode2_b, loops(2), {"4"}, mode_is(2)},
      {"mode 0 a, playing",
       sym::creature_enter_mode0_a,
       [](guest::Guest& g, uint32_t, uint32_t c, uint32_t) { g.write(c, creature::mode, 2); },
       {},
       mode_is(0)},
      {"mode 0 b, looped", sym::creature_enter_mode0_b, loops(1), {"4"}, mode_is(0)},
      {"done to 63", sym::creature_anim_done_to_63, loops(1), {"63"}, nothing},
      {"done to 63, playing", sym::creature_anim_done_to_63, loops(0), {}, nothing},
      {"recover, behaviour 12",
       sym::creature_anim_done_recover,
       [](guest::Guest& g, uint32_t, uint32_t c, uint32_t) {
         g.write(c, C::loops, 1);
         // Behaviour id 12 leads to state 48 and turns collision on. The next row differs only in
         // this id, 11, and gets state 11 with collision left off, so the id decides both.
         g.write(c, behaviour_slots::ids[0], 12);
       },
       {"48"},
       [](guest::Guest& g, uint32_t a, uint32_t) { EXPECT_TRUE(g.read(a, Actor::flags) & kActorCollides); }},
      {"recover, behaviour 11",
       sym::creature_anim_done_recover,
       [](guest::Guest& g, uint32_t, uint32_t c, uint32_t) {
         g.write(c, C::loops, 1);
         g.write(c, behaviour_slots::ids[0], 11);
       },
       {"11"},
       [](guest::Guest& g, uint32_t a, uint32_t) { EXPECT_FALSE(g.read(a, Actor::flags) & kActorCollides); }},
      {"recover, playing",
       sym::creature_anim_done_recover,
       loops(0),
       {},
       [](guest::Guest& g, uint32_t a, uint32_t) { EXPECT_FALSE(g.read(a, Actor::flags) & kActorCollides); }},
      {"speech, talking",
       sym::creature_wait_speech,
       [](guest::Guest& g, uint32_t a, uint32_t, uint32_t) {
         g.write(a, Actor::speaker, kSpeaker);
         g.write(kSpeaker, game::sound::VoiceSpeaker::state, game::sound::kSpeakerTalking);
       },
       {},
       nothing},
      {"speech ended",
       sym::creature_wait_speech,
       [](guest::Guest& g, uint32_t a, uint32_t, uint32_t) {
         g.write(a, Actor::speaker, kSpeaker);
         // A speaker that is still attached but no longer talking counts as finished, just like
         // having no speaker at all.
         g.write(kSpeaker, game::sound::VoiceSpeaker::state, 0);
       },
       {"4"},
       nothing},
      {"speech without a speaker", sym::creature_wait_speech, loops(0), {"4"}, nothing},
      {"speech ended, type 1017 raised",
       sym::creature_wait_speech,
       [](guest::Guest& g, uint32_t a, uint32_t c, uint32_t) {
         g.write(a, Actor::type_id, kType1017);
         // For type 1017 the raised flag picks the branch: with it the routine goes to state 51
         // and stores 4 in word_1ac, without it to state 4 with the word left at 0.
         g.write(c, C::creature_flags2, kCreatureFlag2Raised);
       },
       {"51"},
       [](guest::Guest& g, uint32_t, uint32_t c) { EXPECT_EQ(g.read(c, creature::word_1ac), 4u); }},
      {"speech ended, type 1017 lowered",
       sym::creature_wait_speech,
       [](guest::Guest& g, uint32_t a, uint32_t, uint32_t) { g.write(a, Actor::type_id, kType1017); },
       {"4"},
       [](guest::Guest& g, uint32_t, uint32_t c) { EXPECT_EQ(g.read(c, creature::word_1ac), 0u); }},
      {"leave, creature", sym::creature_leave_unless_fixed, loops(0), {"2"}, nothing},
      {"leave, fixed",
       sym::creature_leave_unless_fixed,
       [](guest::Guest& g, uint32_t, uint32_t, uint32_t d) { g.write(d, D::flags14, kCreatureFixed); },
       {},
       nothing},
      {"leave, kind 12",
       sym::creature_leave_unless_fixed,
       [](guest::Guest& g, uint32_t, uint32_t, uint32_t d) { g.write(d, D::kind, kDescCreature12); },
       {"2"},
       nothing},
      {"leave, a box",
       sym::creature_leave_unless_fixed,
       [](guest::Guest& g, uint32_t, uint32_t, uint32_t d) { g.write(d, D::kind, kDescBox); },
       {},
       nothing},
      {"alert set",
       sym::creature_alert_set,
       loops(0),
       {},
       [](guest::Guest& g, uint32_t, uint32_t c) { EXPECT_EQ(g.read(c, C::alert), 42.0f); }},
      {"drift clear",
       sym::creature_drift_clear,
       [](guest::Guest& g, uint32_t a, uint32_t c, uint32_t) {
         for (uint32_t i = 0; i < 3; i++) g.write(c, C::target_offset[i], 1.0f);
         // Sets root motion next to the active flag, because the check compares the whole word:
         // root motion must go and active must stay.
         g.write(a, Actor::flags, kActorActive | kActorRootMotion);
       },
       {},
       [](guest::Guest& g, uint32_t a, uint32_t c) {
         for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c, C::target_offset[i]), 0.0f);
         EXPECT_EQ(g.read(a, Actor::flags), kActorActive);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Collision is left out on purpose, so the recover rows can tell whether the routine switched
    // it on.
    const uint32_t before = kActorActive | kActorInUse;
    g.fill(c, 0, C::size);
    g.write(a, Actor::flags, before);
    g.write(a, Actor::type_id, 1000);
    g.write(a, Actor::speaker, 0);
    g.write(desc, D::kind, kDescCreature);
    g.write(desc, D::flags14, 0);
    g.write(c, C::state, 9);
    // Has to follow the resets above, or they would overwrite what the row sets.
    k.setup(g, a, c, desc);
    log.clear();
    run(k.addr);
    EXPECT_EQ(states(), k.states) << k.name;
    k.check(g, a, c);
  }
}

TEST_F(CreatureCallbacksTest, EmptyCallbacksChangeNothing) {
  const uint32_t empties[] = {sym::state_cb_empty_a, sym::state_cb_empty_b, sym::state_cb_empty_c,
                              sym::state_cb_empty_d, sym::state_cb_empty_e, sym::state_cb_empty_f};
  // A nonzero state would reveal a callback that clears the byte.
  g.write(c, C::state, 9);
  for (const uint32_t e : empties) {
    run(e);
    EXPECT_EQ(g.read(c, C::state), 9);
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(CreatureCallbacksTest, SkillTimersUseTheRaisedSkill) {
  // The first two constants of each set multiply to 1 (0.5 x 2 and 0.25 x 4), so the timer comes
  // out as the raised skill plus the third: skill 100 is raised to 110 and gives 110 + 3 = 113.
  // Using the skill before the raise would give 103.
  const float k[2][3] = {{0.5f, 2.0f, 3.0f}, {0.25f, 4.0f, 1.0f}};
  for (int i = 0; i < 3; i++) {
    creature_data::kSkillTimerA[i].set(g, k[0][i]);
    creature_data::kSkillTimerB[i].set(g, k[1][i]);
  }
  struct Case {
    uint32_t addr;
    uint8_t skill;
    uint8_t raised;
    float timer;
  };
  // The raise adds 10 but stops at 255, and the timer follows the capped value: 250 becomes 255
  // and gives 258.
  const Case cases[] = {{sym::creature_skill_timer_a, 100, 110, 113.0f},
                        {sym::creature_skill_timer_a, 250, 255, 258.0f},
                        {sym::creature_skill_timer_b, 245, 255, 256.0f},
                        {sym::creature_skill_timer_b, 0, 10, 11.0f}};
  for (const Case& t : cases) {
    g.write(c, C::pain, t.skill);
    run(t.addr);
    EXPECT_EQ(g.read(c, C::pain), t.raised) << int{t.skill};
    EXPECT_EQ(g.read(c, C::behaviour_timer), t.timer) << int{t.skill};
  }
}

TEST_F(CreatureCallbacksTest, SkillRaiseLowerAndLerp) {
  struct Case {
    uint32_t addr;
    uint8_t skill;
    int32_t amount;
    uint8_t after;
  };
  // Both directions saturate instead of wrapping the byte: 200 + 56 would be 256, which wraps to
  // 0, but stays at 255, and 10 - 11 stays at 0.
  const Case cases[] = {{sym::creature_skill_raise, 200, 55, 255}, {sym::creature_skill_raise, 200, 56, 255},
                        {sym::creature_skill_raise, 10, 5, 15},    {sym::creature_skill_lower, 10, 10, 0},
                        {sym::creature_skill_lower, 10, 11, 0},    {sym::creature_skill_lower, 10, 3, 7}};
  for (const Case& t : cases) {
    g.write(c, C::pain, t.skill);
    // The actor argument is 0, since these routines work on the controller alone.
    call_guest(g, t.addr, 0u, c, t.amount);
    EXPECT_EQ(g.read(c, C::pain), t.after) << int{t.skill} << " " << t.amount;
  }
  creature_data::kSkillLerpScale.set(g, 0.01f);
  g.write(c, C::pain, 50);
  // 2 + (6 - 2) x (50 x 0.01)
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::creature_skill_lerp, guest::unread, c, 2.0f, 6.0f), 4.0f);
}

TEST_F(CreatureCallbacksTest, ModeAllowedByTheDescriptorFields) {
  struct Case {
    const char* name;
    uint8_t ids[3];
    uint16_t fields;
    uint32_t allowed;
  };
  // The word holds a bit field for each id slot: 0x001F belongs to the first, 0x0200 lies in the
  // second and 0x4000 in the third. A mode is allowed when a slot has a nonzero id and its own
  // field has a bit set. With an id in the first slot only, 0x7FE0 is refused although the other
  // fields are full.
  const Case cases[] = {
      {"mode 0 field", {1, 0, 0}, 0x0001, 1},        {"mode 1 field", {0, 1, 0}, 0x0200, 1},
      {"mode 2 field", {0, 0, 1}, 0x4000, 1},        {"only id's field clear", {1, 0, 0}, 0x7FE0, 0},
      {"field without an id", {0, 1, 0}, 0x001F, 0}, {"no ids", {0, 0, 0}, 0x7FFF, 0},
  };
  for (const Case& k : cases) {
    for (uint32_t i = 0; i < 3; i++) g.write(c, behaviour_slots::ids[i], k.ids[i]);
    g.write(desc, desc_masks::m68, k.fields);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::creature_cond_mode_allowed, a, c), k.allowed) << k.name;
  }
}

TEST_F(CreatureCallbacksTest, UserByteAccessorsAreOneRoutine) {
  // The negative entries check sign extension: -2 is stored as 0xFE and must come back as -2, not
  // 254.
  const int8_t bytes[4] = {3, -2, 5, -1};
  for (uint32_t i = 0; i < 4; i++) g.write_u8(c + behaviour_slots::ids.off + i, static_cast<uint8_t>(bytes[i]));
  for (const uint32_t addr : {sym::actor_user_byte_get, sym::actor_user_byte_read})
    for (int32_t i = 0; i < 4; i++) EXPECT_EQ(call_guest<int32_t>(g, addr, 0u, c, i), bytes[i]);
}

TEST_F(CreatureCallbacksTest, DriftStartWritesTheStateByteOnly) {
  const float bounds[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
  for (int i = 0; i < 6; i++) creature_data::kDrift[i].set(g, bounds[i]);
  g.write(c, C::state, 4);
  // A nonzero time would expose a state change that also resets the clock.
  g.write(c, C::state_time, 12.0f);
  run(sym::creature_drift_start);
  EXPECT_EQ(g.read(c, C::state), 7);
  EXPECT_EQ(g.read(c, C::state_time), 12.0f);
  EXPECT_TRUE(states().empty()) << "no actor_set_state";
  EXPECT_EQ(g.read(c, C::after_move_cb), sym::creature_flyer_touch);
  // Comparing the whole log fixes the order of the draws and their bounds. The fake adds each
  // pair, so the three offsets must be 1 + 2 = 3, 3 + 4 = 7 and 5 + 6 = 11.
  EXPECT_EQ(log.lines(),
            (Strings{"rand_lerp 1.000000 2.000000", "rand_lerp 3.000000 4.000000", "rand_lerp 5.000000 6.000000"}));
  EXPECT_EQ(g.read(c, C::target_offset[0]), 3.0f);
  EXPECT_EQ(g.read(c, C::target_offset[1]), 7.0f);
  EXPECT_EQ(g.read(c, C::target_offset[2]), 11.0f);
}

}  // namespace
