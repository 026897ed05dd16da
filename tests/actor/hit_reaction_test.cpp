// The creatures' hit hook, reaction animation choice, contact strikes and
// pain timers. The state change, the emitter stop, the alert, the sounds and
// lines and the random draws are fakes that note their calls; the resize
// doubling and the hit record routines are the real ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/actor/anim_selectors.h"
#include "game/actor/creature.h"
#include "game/actor/creature_reactions.h"
#include "game/actor/hit_records.h"
#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;
using Strings = std::vector<std::string>;

constexpr uint32_t kHit = 0x80310000;
constexpr uint32_t kPlayer = 0x80320000;
// As a signed 16-bit value this is -32477, the id expected in the noted sound.
constexpr uint16_t kHurtSound = 0x8123;  // sign-extends

// The hit-reaction tests' scene on the actor fixture holding it: a
// creature (a, c, desc its descriptor), another actor, and fakes of the
// routines a hit calls, the random draws taken from draws.
struct HitScene {
  // Only the reference is stored here, so a fixture can pass *this while it is still being
  // constructed.
  explicit HitScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  // Needs the fixture's own SetUp to have run first, since it builds into that memory and log. It
  // does not clear draws, so a case assigns its draws after this call.
  void set_up() {
    t.log.clear();
    actortest::write_angle_data(t.g);
    mathtest::write_trig_data(t.g);
    mathtest::write_acos_data(t.g);
    t.build({kDescCreature, kDescCreature});
    a = t.actor(0);
    c = t.controller(0);
    other = t.actor(1);
    desc = t.w.descriptors[0];
    t.g.write(a, Actor::type_id, uint16_t{1000});
    // Current and maximum hit points differ so that the score test can tell which one is paid out:
    // the award is 80, not 50.
    t.g.write(c, C::hit_points, uint16_t{50});
    t.g.write(c, C::max_hit_points, uint16_t{80});
    t.g.write(c, C::state, int8_t{3});
    t.g.write(c, C::loops, uint8_t{0});
    t.g.write(c, C::pain, uint8_t{0});
    // Bit 0x40 lies outside the hit kind bits and serves as a marker: later checks expect it to
    // survive when those bits are replaced.
    t.g.write(c, C::flags, 0x40u);
    t.g.write(desc, D::hurt_sound, kHurtSound);
    // The hurt sound needs a counter above 10, so 11 is the lowest value that lets it play.
    t.g.write(c, reaction::hurt_counter, int8_t{11});
    reaction_data::kScorePerHitPoint.set(t.g, 1.0f);
    reaction_data::kKnockHorizontal.set(t.g, 2.0f);
    reaction_data::kKnockVertical.set(t.g, 3.0f);
    t.g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style, uint8_t{0});
    // The attacker: another actor, player-controlled, owned by a Player.
    t.g.write(other, Actor::flags, kActorPlayerBody);
    t.g.write(other + Actor::controller, C::owner, kPlayer);
    t.g.write(kPlayer, game::player::Player::score, 1000u);
    // The attacker credited with score and cry comes from this field, not from the source in the
    // hit record, so hit() can leave the source at 0.
    t.g.write(c, C::last_hitter, other);
    for (uint32_t i = 0; i < 3; i++) {
      t.g.write(a, Actor::position[i], 0.0f);
      t.g.write(a, Actor::velocity[i], 0.0f);
    }
    // The fake also stores the new state, so code and checks that run after the change read it
    // from the controller as usual.
    t.fake(sym::actor_set_state, [this](guest::Guest& g) {
      t.log.note("state " + std::to_string(static_cast<int32_t>(g.a2())));
      g.write(g.a1(), C::state, static_cast<int8_t>(g.a2()));
    });
    t.fake(sym::actor_state_emitter_stop, [this](guest::Guest&) { t.log.note("emitter_stop"); });
    t.fake(sym::actor_alert_raise, [this](guest::Guest& g) {
      t.log.note("alert " + t.hex(g.a2()) + " " + std::to_string(static_cast<int32_t>(g.a3())));
    });
    t.fake(sym::sound_play_at, [this](guest::Guest& g) {
      // The owner is read from the stack at sp + 0x14, not from an argument register.
      t.log.note("sound " + std::to_string(static_cast<int32_t>(g.a0())) + " owner " + t.hex(g.u32(g.sp() + 0x14)));
    });
    t.fake(sym::voice_say_type_cry,
           [this](guest::Guest& g) { t.log.note("cry " + t.hex(g.a0()) + " " + t.hex(g.a1())); });
    // An empty queue gives 0, which counts as a draw below 500. A test that needs a blast to stay
    // a plain blast must therefore queue 500.
    t.fake(sym::rand_next, [this](guest::Guest& g) {
      const int32_t v = draws.empty() ? 0 : draws.front();
      if (!draws.empty()) draws.pop_front();
      g.set_v0(static_cast<uint32_t>(v));
    });
  }
  // Fills the record and then calls the hook directly with it, so the real record routine and the
  // real hook are tested together.
  void hit(int32_t damage, uint32_t flags = 0, uint32_t source = 0, float radius = 0.0f) {
    call_guest(t.g, sym::hit_record_fill, kHit, source, damage, radius, flags, 0u);
    call_guest(t.g, sym::creature_hit_hook, a, c, kHit);
  }
  // Keeps the noted calls that start with the prefix, in order, so a test can look at one kind of
  // call and ignore the rest.
  Strings lines(const std::string& prefix) const {
    Strings out;
    for (const std::string& l : t.log.lines())
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }

  uint32_t a = 0, c = 0, other = 0, desc = 0;
  std::deque<int32_t> draws;
};

class HitReactionTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  // Must stay declared ahead of the references below: members are initialised in declaration
  // order, and the references bind to fields of this object.
  HitScene scene{*this};
  decltype(HitScene::a)& a = scene.a;
  decltype(HitScene::c)& c = scene.c;
  decltype(HitScene::other)& other = scene.other;
  decltype(HitScene::desc)& desc = scene.desc;
  decltype(HitScene::draws)& draws = scene.draws;
};

TEST_F(HitReactionTest, HookCases) {
  using Setup = std::function<void()>;
  struct Case {
    const char* name;
    Setup setup;
    int32_t damage;
    uint32_t flags;
    uint16_t hit_points;
    // The order matters as well as the content: alert, then hurt sound, then either the death
    // (emitter stop, state 40) or the cry.
    Strings calls;  // every noted call, in order
  };
  // Makes a setup step that changes only the type id, for the rows where the type alone decides
  // about damage, alert or death.
  auto type = [this](uint16_t t) { return [this, t] { g.write(a, Actor::type_id, t); }; };
  auto none = [] {};
  // These strings are made once, before the loop sets the scene up again, so they rely on each
  // rebuild placing the creature at the same address.
  const std::string player = hex(kPlayer), self = hex(a), alert_pt = hex(creature_data::kAlertPoint);
  const std::string sound = "sound " + std::to_string(static_cast<int16_t>(kHurtSound)) + " owner " + self;
  const std::string cry = "cry " + player + " " + self;
  const std::string alert = "alert " + alert_pt + " 3";
  const Case cases[] = {
      {"ordinary hit", none, 10, 0, 40, {alert, sound, cry}},
      {"resized: damage doubles",
       [this] { g.write(a, Actor::effects, kEffectResize); },
       10,
       0,
       30,
       {alert, sound, cry}},
      {"larger damage leaves 0 and kills", none, 60, 0, 0, {alert, sound, "emitter_stop", "state 40"}},
      {"equal damage kills", none, 50, 0, 0, {alert, sound, "emitter_stop", "state 40"}},
      {"player type loses nothing", type(101), 60, 0, 50, {alert, sound, cry}},
      {"1201: no alert, no loss", type(1201), 60, 0, 50, {sound, cry}},
      {"1205", type(1205), 60, 0, 50, {sound, cry}},
      {"1206", type(1206), 60, 0, 50, {sound, cry}},
      {"2005", type(2005), 60, 0, 50, {sound, cry}},
      {"7300 loses but never dies", type(kTypeTarget), 60, 0, 0, {sound, cry}},
      {"group member raises no alert",
       [this] { g.write(c, behaviour_slots::ids[0], uint8_t{12}); },
       10,
       0,
       40,
       {sound, cry}},
      {"no hurt sound id", [this] { g.write(desc, D::hurt_sound, uint16_t{0}); }, 10, 0, 40, {alert, cry}},
      {"hurt counter at 10", [this] { g.write(c, reaction::hurt_counter, int8_t{10}); }, 10, 0, 40, {alert, cry}},
      {"state 47: no hurt sound", [this] { g.write(c, C::state, int8_t{47}); }, 10, 0, 40, {alert, cry}},
      {"loop count: no hurt sound", [this] { g.write(c, C::loops, uint8_t{1}); }, 10, 0, 40, {alert, cry}},
      {"loop count, but the hit kills",
       [this] { g.write(c, C::loops, uint8_t{1}); },
       50,
       0,
       0,
       {alert, sound, "emitter_stop", "state 40"}},
      {"state 47, but the hit kills",
       [this] { g.write(c, C::state, int8_t{47}); },
       50,
       0,
       0,
       {alert, sound, "emitter_stop", "state 40"}},
      {"loop count in state 18",
       [this] {
         // A nonzero loop count in state 18 or 19 sends the creature to state 4 in place of the
         // hurt sound. The row with state 18 and count 0 keeps the sound and the state.
         g.write(c, C::state, int8_t{18});
         g.write(c, C::loops, uint8_t{1});
       },
       10,
       0,
       40,
       {alert, "state 4", cry}},
      {"loop count in state 19",
       [this] {
         g.write(c, C::state, int8_t{19});
         g.write(c, C::loops, uint8_t{2});
       },
       10,
       0,
       40,
       {alert, "state 4", cry}},
      {"state 18 still playing", [this] { g.write(c, C::state, int8_t{18}); }, 10, 0, 40, {alert, sound, cry}},
      {"already dead", [this] { g.write(c, C::hit_points, uint16_t{0}); }, 10, 0, 0, {alert, sound}},
      {"option byte: no score, no line",
       [this] { g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style, uint8_t{1}); },
       10,
       0,
       40,
       {alert, sound}},
      {"attacker not player-controlled", [this] { g.write(other, Actor::flags, 0u); }, 10, 0, 40, {alert, sound}},
      {"attacker not an actor record",
       [this] { g.write(other, Actor::kind, kRecordObject); },
       10,
       0,
       40,
       {alert, sound}},
      {"no attacker", [this] { g.write(c, C::last_hitter, 0u); }, 10, 0, 40, {alert, sound}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The order is fresh scene first, then the row's change, so a row overrides the defaults and
    // nothing carries over from the row before.
    SetUp();
    k.setup();
    // Read after the row's setup, so the row that puts the counter at 10 expects to find 10 again
    // when no sound is played.
    const int8_t counter = g.read(c, reaction::hurt_counter);
    scene.hit(k.damage, k.flags);
    EXPECT_EQ(g.read(c, C::hit_points), k.hit_points);
    EXPECT_EQ(log.lines(), k.calls);
    const bool sounded = !scene.lines("sound").empty();
    EXPECT_EQ(g.read(c, reaction::hurt_counter), sounded ? 0 : counter) << "reset by the sound alone";
  }
}

// With a source in the record, the alert is raised at the source's position; with none, the rows
// above expect the fixed alert point.
TEST_F(HitReactionTest, AlertFromTheSource) {
  scene.hit(10, 0, other);
  EXPECT_EQ(scene.lines("alert"), Strings{"alert " + hex(other + Actor::position.off) + " 3"});
}

// The first hit plays the sound and puts the counter back to 0. The second finds it no longer
// above 10 and stays silent, so one sound is noted in all.
TEST_F(HitReactionTest, HurtSoundResetsTheCounter) {
  g.write(c, reaction::hurt_counter, int8_t{40});
  scene.hit(1);
  EXPECT_EQ(g.read(c, reaction::hurt_counter), 0);
  scene.hit(1);
  EXPECT_EQ(scene.lines("sound").size(), 1u);
}

// Pain is a byte: 250 + 10 would wrap to 4 if it were not held at 255.
TEST_F(HitReactionTest, PainTopsAt255) {
  g.write(c, C::pain, uint8_t{250});
  scene.hit(10);
  EXPECT_EQ(g.read(c, C::pain), 255);
  scene.hit(1);
  EXPECT_EQ(g.read(c, C::pain), 255);
}

TEST_F(HitReactionTest, HitKinds) {
  // The draw is taken modulo 1000, and below 500 it turns a blast into its variant or a light hit
  // into a heavy one. The heavy result replaces the whole flag value, so the extra 0x5 is lost
  // with it.
  struct Case {
    uint32_t flags;
    std::vector<int32_t> draws;
    uint32_t result;
  };
  const Case cases[] = {
      {kHitBlast, {499}, kHitBlastVariant},
      {kHitBlast, {500}, kHitBlast},
      {kHitBlast, {1499}, kHitBlastVariant},  // modulo 1000
      {kHitLight, {499}, kHitHeavy},
      {kHitLight, {500}, kHitLight},
      {kHitLight | 0x5, {500}, kHitLight | 0x5},
      {kHitLight | 0x5, {0}, kHitHeavy},
      {kHitBlast | kHitLight, {500, 499}, kHitHeavy},    // the blast stays, then the light bit turns it heavy
      {kHitBlast | kHitLight, {499}, kHitBlastVariant},  // the variant has no light bit: one draw only
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    SetUp();
    // All hit kind bits are set beforehand, so the check on the controller's flags shows that the
    // new kind replaces the old bits and is not merely added to them.
    g.write(c, C::flags, 0x40u | kHitKindMask);
    draws.assign(k.draws.begin(), k.draws.end());
    scene.hit(1, k.flags);
    // An empty queue shows that the hook made at least as many draws as the row supplied.
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(g.read(kHit, HitRecord::flags), k.result);
    EXPECT_EQ(g.read(c, C::flags), 0x40u | k.result);
  }
}

TEST_F(HitReactionTest, ScoreInSinglePrecision) {
  g.write(kPlayer, game::player::Player::score, (1u << 24) + 1u);
  // At one point per hit point the award is 3. The creature still has 50 hit points, so the first
  // hit of 50 kills it.
  g.write(c, C::max_hit_points, uint16_t{3});
  scene.hit(50);
  // 2^24 + 1 reads as 2^24; plus 3 gives 2^24 + 4 (nearest even of + 3).
  EXPECT_EQ(g.read(kPlayer, game::player::Player::score), (1u << 24) + 4u);
  scene.hit(50);  // dead: no second award, no second state 40
  EXPECT_EQ(g.read(kPlayer, game::player::Player::score), (1u << 24) + 4u);
  EXPECT_EQ(scene.lines("state"), Strings{"state 40"});
}

TEST_F(HitReactionTest, ScoreOnKill) {
  scene.hit(50);
  // The kill pays the maximum hit points, 1000 + 80 * 1, not the damage done.
  EXPECT_EQ(g.read(kPlayer, game::player::Player::score), 1080u);
  // The scene is built again to bring the creature back to life and the score back to 1000 before
  // the play style is changed.
  SetUp();
  g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style, uint8_t{1});
  scene.hit(50);
  EXPECT_EQ(g.read(kPlayer, game::player::Player::score), 1000u);
}

// The expected speeds fit a strength of damage / 256 in whole numbers, scaled by (radius -
// distance) / radius and then by the vertical factor 3. A hit of 512 gives 2 * 1 * 3 = 6 at
// distance 0 and 2 * 0.5 * 3 = 3 at half the radius, while 255 / 256 comes to 0.
TEST_F(HitReactionTest, Knockback) {
  struct Case {
    const char* name;
    int32_t damage;
    uint32_t flags;
    std::vector<int32_t> draws;
    float source_x;
    float radius;
    bool killing;
    // The start value 7 separates two outcomes: 7 means that the hit left the velocity alone, 0
    // that it wrote a push of no strength.
    float vy;  // from 7
  };
  // Source at (x, 0, 0), creature at the origin: d points along -x, yaw of
  // (-x, 0, 0) from the real vec3_yaw.
  const Case cases[] = {
      {"full strength at dist 0", 512, kHitBlast, {500}, 0.0f, 10.0f, true, 6.0f},
      {"half way", 512, kHitBlast, {500}, 5.0f, 10.0f, true, 3.0f},
      {"at the radius", 512, kHitBlast, {500}, 10.0f, 10.0f, true, 7.0f},
      {"damage under 256: vertical speed 0", 255, kHitBlast, {500}, 0.0f, 10.0f, true, 0.0f},
      {"blast variant throws nothing", 512, kHitBlast, {499}, 0.0f, 10.0f, true, 7.0f},
      {"not a killing hit", 512, kHitBlast, {500}, 0.0f, 10.0f, false, 7.0f},
      {"light hit", 512, 0, {}, 0.0f, 10.0f, true, 7.0f},
      {"no radius", 512, kHitBlast, {500}, 0.0f, 0.0f, true, 7.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    // With 5 hit points even the 255 hit kills; with 5000 the 512 hit does not, and only a killing
    // blast throws the creature.
    g.write(c, C::hit_points, static_cast<uint16_t>(k.killing ? 5 : 5000));
    g.write(a, Actor::velocity[1], 7.0f);
    g.write(other, Actor::position[0], k.source_x);
    g.write(other, Actor::position[1], 0.0f);
    g.write(other, Actor::position[2], 0.0f);
    draws.assign(k.draws.begin(), k.draws.end());
    scene.hit(k.damage, k.flags, other, k.radius);
    EXPECT_EQ(g.read(a, Actor::velocity[1]), k.vy);
    if (k.vy == 0.0f) {  // strength 0: the horizontal speed keeps its value
      EXPECT_EQ(g.read(a, Actor::velocity[0]), 0.0f);
      EXPECT_EQ(g.read(a, Actor::velocity[2]), 0.0f);
    }
  }
}

TEST_F(HitReactionTest, KnockbackDirection) {
  // Source off to +x and +z: the push leaves along the creature's side.
  g.write(c, C::hit_points, uint16_t{5});
  g.write(other, Actor::position[0], 3.0f);
  g.write(other, Actor::position[1], 0.0f);
  g.write(other, Actor::position[2], 4.0f);
  // A draw of 500 keeps the plain blast; the variant throws nothing.
  draws = {500};
  scene.hit(512, kHitBlast, other, 10.0f);
  // The source at (3, 0, 4) is 5 away, so the strength is (10 - 5) / 10 * 2 = 1, giving 3 upward
  // and 2 along the ground.
  const float s = (10.0f - 5.0f) / 10.0f * 2.0f;
  EXPECT_NEAR(g.read(a, Actor::velocity[1]), s * 3.0f, 1e-6f);
  const float vx = g.read(a, Actor::velocity[0]), vz = g.read(a, Actor::velocity[2]);
  // Compares squared lengths, so the check does not depend on how the push is split between x and
  // z; the tolerance allows for rounding in the sine and cosine.
  EXPECT_NEAR(vx * vx + vz * vz, (s * 2.0f) * (s * 2.0f), 1e-4f);
}

// The twelve wrappers are fakes returning distinct ids; actor_find_anim's fake
// lacks the ids in `missing`.
class ReactionPickTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    // The order carries meaning: four routines for each medium, in the order blast, heavy, light,
    // light variant. The id made below from the index depends on it.
    const uint32_t wrappers[12] = {sym::anim_pick_70_a, sym::func_002435B0,  sym::anim_pick_6a_a, sym::anim_pick_6c_a,
                                   sym::anim_pick_70_b, sym::func_002435F8,  sym::func_00243448,  sym::func_00243520,
                                   sym::anim_pick_70_c, sym::anim_pick_6e_a, sym::anim_pick_6a_b, sym::func_00243568};
    for (uint32_t i = 0; i < 12; i++) {
      const int32_t id =
          static_cast<int32_t>(100 * (i / 4) + 10 + i % 4);  // medium m: blast 10+100m, heavy 11, light 12, variant 13
      fake(wrappers[i], [id](guest::Guest& g) { g.set_v0(static_cast<uint32_t>(id)); });
    }
    // Answers ~0 for an animation that is not there and 0 for one that is. The id -1 also counts
    // as not there, which is what the medium 3 rows run into.
    fake(sym::actor_find_anim, [this](guest::Guest& g) {
      const int32_t id = static_cast<int32_t>(g.a1());
      g.set_v0(std::find(missing.begin(), missing.end(), id) != missing.end() || id == -1 ? ~0u : 0u);
    });
    // Each mask holds one five-bit field per medium, medium 0 in the lowest bits. 0x7FFF sets all
    // three fields, so no animation is held back unless a test clears a field.
    g.write(desc, desc_masks::m6c, uint16_t{0x7FFF});
    g.write(desc, desc_masks::m6e, uint16_t{0x7FFF});
    g.write(desc, desc_masks::m70, uint16_t{0x7FFF});
    g.write(c, creature::mode, int8_t{0});
    g.write(c, C::anim_id, int16_t{100});
  }
  // Rewrites the flags on each call, so a test can call it repeatedly without bits left over from
  // an earlier, demoted pick.
  int32_t pick(uint32_t hit_bits) {
    g.write(c, C::flags, 0x40u | hit_bits);
    return call_guest<int32_t>(g, sym::creature_reaction_anim_pick, a, c);
  }
  uint32_t bits() const { return g.read(c, C::flags) & kHitKindMask; }
  std::vector<int32_t> missing;
  HitScene scene{*this};
  decltype(HitScene::a)& a = scene.a;
  decltype(HitScene::c)& c = scene.c;
  decltype(HitScene::other)& other = scene.other;
  decltype(HitScene::desc)& desc = scene.desc;
};

TEST_F(ReactionPickTest, Stages) {
  // The pick falls from blast to heavy to light, and the controller's bits follow. With 10
  // missing, a blast gives 11 and heavy bits; with 11 missing too, the id stays 11 while the bits
  // drop to light.
  struct Case {
    const char* name;
    int8_t medium;
    uint32_t hit;
    std::vector<int32_t> missing;
    int32_t result;
    uint32_t bits;
  };
  const Case cases[] = {
      {"blast", 0, kHitBlast, {}, 10, kHitBlast},
      {"blast variant, medium 2", 2, kHitBlastVariant, {}, 210, kHitBlastVariant},
      {"no blast animation: heavy", 0, kHitBlast, {10}, 11, kHitHeavy},
      {"heavy, medium 1", 1, kHitHeavy, {}, 111, kHitHeavy},
      {"no heavy animation: the bits demoted, r kept", 0, kHitHeavy, {11}, 11, kHitLight},
      {"neither: heavy's id kept", 0, kHitBlast, {10, 11}, 11, kHitLight},
      {"light", 0, kHitLight, {}, 12, kHitLight},
      {"medium 3", 3, kHitLight, {}, -1, kHitLight},
      {"medium 3 blast", 3, kHitBlast, {}, -1, kHitLight},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    g.write(c, creature::mode, k.medium);
    // SetUp does not clear this list, so each row assigns its own, even when it is empty.
    missing = k.missing;
    EXPECT_EQ(pick(k.hit), k.result);
    EXPECT_EQ(bits(), k.bits);
    EXPECT_EQ(g.read(c, C::flags) & ~kHitKindMask, 0x40u);
  }
}

TEST_F(ReactionPickTest, BlastMaskOffFallsToHeavy) {
  // Animation 10 is available here, yet the blast still falls to heavy, because medium 0's field
  // in this mask is 0.
  g.write(desc, desc_masks::m70, uint16_t{0x03E0});  // medium 1's field only
  EXPECT_EQ(pick(kHitBlast), 11);
  EXPECT_EQ(bits(), kHitHeavy);
}

// The variant is picked while the current animation id is from 2000 to 2024, both ends included;
// 1999 and 2025 give the ordinary light reaction.
TEST_F(ReactionPickTest, LightVariantRange) {
  struct Case {
    int16_t anim;
    int32_t result;
  };
  const Case cases[] = {{1999, 12}, {2000, 13}, {2024, 13}, {2025, 12}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.anim);
    g.write(c, C::anim_id, k.anim);
    EXPECT_EQ(pick(kHitLight), k.result);
  }
  // Clears medium 0's five bits only. The id 2000 is in range, but without the mask the pick stays
  // at 12.
  g.write(desc, desc_masks::m6c, uint16_t{0x7FE0});
  g.write(c, C::anim_id, int16_t{2000});
  EXPECT_EQ(pick(kHitLight), 12);
}

// For a turret the pick returns 0 before touching the flags, so the blast bits are not demoted.
TEST_F(ReactionPickTest, OtherKindsGiveZero) {
  g.write(desc, D::kind, kDescTurret);
  EXPECT_EQ(pick(kHitBlast), 0);
  EXPECT_EQ(g.read(c, C::flags), 0x40u | kHitBlast);
}

TEST_F(HitReactionTest, Contacts) {
  constexpr uint32_t kTouched = game::collision::kHomeResult;
  const uint32_t tc = controller(1);
  // The touched actor gets the real hit hook, so its loss of hit points shows that the contact
  // sent a full hit record through it.
  g.write(tc, C::hit_hook, sym::creature_hit_hook);
  g.write(tc, C::hit_points, uint16_t{50});
  g.write(other, Actor::type_id, uint16_t{1000});
  g.write(kTouched, game::collision::CollisionResult::object, other);
  // The bite: state 17 on its target.
  g.write(c, C::state, int8_t{17});
  g.write(c, C::steer_object, other);
  // With wall_floor set, the behaviour point is copied to the home point, apart from the bite
  // itself, which takes 2 hit points and ends in state 7.
  g.write(kTouched, game::collision::CollisionResult::wall_floor, 1u);
  for (uint32_t i = 0; i < 3; i++) g.write(c, C::behaviour_point[i], 5.0f + i);
  call_guest(g, sym::func_002494CC, a, c, guest::unread);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(c, C::home_point[i]), 5.0f + i);
  EXPECT_EQ(g.read(tc, C::hit_points), 48);
  EXPECT_EQ(scene.lines("state").back(), "state 7");
  // Not the target: only the copy.
  g.write(kTouched, game::collision::CollisionResult::wall_floor, 0u);
  // The point's x changes to 9 while wall_floor is 0, and the home point must keep its 5. With no
  // steer object there is no bite either, so the hit points stay at 48.
  g.write(c, C::behaviour_point[0], 9.0f);
  g.write(c, C::state, int8_t{17});
  g.write(c, C::steer_object, 0u);
  call_guest(g, sym::func_002494CC, a, c, guest::unread);
  EXPECT_EQ(g.read(c, C::home_point[0]), 5.0f);
  EXPECT_EQ(g.read(tc, C::hit_points), 48);
  // The strike: state 2, a touched actor record.
  g.write(c, C::state, int8_t{2});
  call_guest(g, sym::func_0024BF64, a, c);
  EXPECT_EQ(g.read(tc, C::hit_points), 43);
  EXPECT_EQ(scene.lines("state").back(), "state 0");
  g.write(c, C::state, int8_t{2});
  // The touched record stops being an actor, so there must be neither damage nor a state change:
  // the 2 written above stays.
  g.write(other, Actor::kind, kRecordObject);
  call_guest(g, sym::func_0024BF64, a, c);
  EXPECT_EQ(g.read(tc, C::hit_points), 43);
  EXPECT_EQ(g.read(c, C::state), 2);
}

TEST_F(HitReactionTest, ContactHitRecord) {
  uint32_t seen[5] = {};
  // Copies the record's five words while the hook call is running, so the checks below do not
  // depend on what the memory holds once the contact routine has returned.
  fake(sym::actor_call_hook, [&seen](guest::Guest& g) {
    for (uint32_t i = 0; i < 5; i++) seen[i] = g.u32(g.a2() + 4 * i);
  });
  g.write(game::collision::kHomeResult, game::collision::CollisionResult::object, other);
  g.write(c, C::state, int8_t{17});
  g.write(c, C::steer_object, other);
  call_guest(g, sym::func_002494CC, a, c, guest::unread);
  EXPECT_EQ(seen[0], a);
  EXPECT_EQ(seen[1], 2u);
  // Compared as raw bits, so even a difference in the last place of the float fails the test.
  EXPECT_EQ(seen[2], 0x41CCCCCCu);
  EXPECT_EQ(seen[3], kHitLight);
  EXPECT_EQ(seen[4], 0u);
}

TEST_F(HitReactionTest, PainTimers) {
  // The timer is pain * 0.5 * 2 + 3, using the pain after its rise: pain 0 rises by 20 and gives
  // 23, and 236 is held at 255 and gives 258.
  reaction_data::kPainTimer[0].set(g, 0.5f);
  reaction_data::kPainTimer[1].set(g, 2.0f);
  reaction_data::kPainTimer[2].set(g, 3.0f);
  struct Case {
    uint8_t pain, after;
  };
  for (const Case& k : {Case{0, 20}, Case{235, 255}, Case{236, 255}, Case{255, 255}}) {
    g.write(c, C::pain, k.pain);
    call_guest(g, sym::func_00247E24, guest::unread, c);
    EXPECT_EQ(g.read(c, C::pain), k.after);
    EXPECT_EQ(g.read(c, C::behaviour_timer), static_cast<float>(k.after) + 3.0f);
  }
  reaction_data::kStagger[0].set(g, 0.25f);
  reaction_data::kStagger[1].set(g, 2.0f);
  reaction_data::kStagger[2].set(g, 1.0f);
  // Here the timer is 10 * 0.25 * 2 + 1 = 6. The call also clears flag 0x800000 on the controller
  // and root motion on the record, leaving the other bits in place.
  g.write(c, C::pain, uint8_t{10});
  g.write(c, C::flags, 0x800040u);
  g.write(a, Actor::flags, kActorRootMotion | kActorActive);
  call_guest(g, sym::func_002478A8, a, c);
  EXPECT_EQ(g.read(c, C::behaviour_timer), 6.0f);
  EXPECT_EQ(g.read(c, C::flags), 0x40u);
  EXPECT_EQ(g.read(a, Actor::flags), kActorActive);
}

TEST_F(HitReactionTest, ActionCooldown) {
  struct Case {
    const char* name;
    int8_t state;
    uint8_t mode;
    uint16_t type;
    uint32_t destination;
    float cooldown;
  };
  // Only states 18 and 19 set the cooldown. It is computed from pain, 2 * 0.5 * 4 + 1 = 5, unless
  // mode 2, type 2003 or destination 500 asks for a random one, seen here as 77.
  const Case cases[] = {
      {"state 18", 18, 0, 1000, 0, 2.0f * 0.5f * 4.0f + 1.0f},
      {"state 19, mode 2", 19, 2, 1000, 0, 77.0f},
      {"type 2003", 18, 0, 2003, 0, 77.0f},
      {"destination 500", 19, 0, 1000, 500, 77.0f},
      {"state 3", 3, 2, 2003, 500, -5.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    reaction_data::kCooldown[0].set(g, 0.5f);
    reaction_data::kCooldown[1].set(g, 4.0f);
    reaction_data::kCooldown[2].set(g, 1.0f);
    reaction_data::kCooldownHigh.set(g, 9.0f);
    // 77 from rand_lerp(0, 9) only.
    fake(sym::rand_lerp,
         [](guest::Guest& g) { g.set_fpr_f32(0, g.fpr_f32(12) == 0.0f && g.fpr_f32(14) == 9.0f ? 77.0f : -1.0f); });
    g.write(c, C::pain, uint8_t{2});
    // A negative start value that no row computes, so the state 3 row can show that the timer was
    // left alone though its mode, type and destination all match.
    g.write(c, creature::timer, -5.0f);
    g.write(c, C::state, k.state);
    g.write(c, behaviour_slots::ids[0], k.mode);
    g.write(a, Actor::type_id, k.type);
    g.write(game::world::World::base, game::world::World::destination_key, k.destination);
    g.write(c, C::flags, 0x800040u);
    call_guest(g, sym::func_002477E8, a, c);
    EXPECT_EQ(g.read(c, creature::timer), k.cooldown);
    // The bit 0x800000 is cleared in each row, including state 3, where the cooldown does not
    // change.
    EXPECT_EQ(g.read(c, C::flags), 0x40u);
  }
}

}  // namespace
