// Pickups: the tables' lookup, the item handlers, the collection of a world
// item, the feedback, and the effect timers with the size pulse and tint.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/actor/world_item.h"
#include "game/behaviour/pickups.h"
#include "game/behaviour/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/screen/view.h"
#include "game/world/spawn_pools.h"
#include "lib/guest/numeric.h"
#include "tests/behaviour/support/messages.h"
#include "tests/behaviour/support/pickup_fixture.h"
#include "tests/support/data_image.h"

namespace {

using namespace game::behaviour;
using game::actor::Actor;
using game::actor::WorldItem;
using game::player::Player;
using game::guest::call_guest;
using V = std::vector<std::string>;

constexpr uint32_t kRefuse = behaviourtest::kHandlerBase, kAccept = kRefuse + 0x10, kAcceptToo = kRefuse + 0x20;

std::string hex(uint32_t v) { return behaviourtest::word_text('x', v); }

// The pickup tests' scene on the pickup fixture holding it: refusing and
// accepting handlers recorded, and a world item on its floor.
struct PickupScene {
  explicit PickupScene(behaviourtest::PickupTest& fixture) : fx(fixture) {}
  behaviourtest::PickupTest& fx;
  void set_up() {
    fx.rec.record(kRefuse, "refuse", "xx");
    fx.rec.record(kAccept, "accept", "xx");
    fx.rec.v0["accept"] = 7;
    fx.rec.record(kAcceptToo, "accept_too", "xx");
    fx.rec.v0["accept_too"] = 1;
    fx.g.write(fx.kItem, WorldItem::kind, game::actor::kRecordWorldItem);
    fx.g.write(fx.kItem, WorldItem::floor, fx.kItemFloor);
  }
  uint32_t take(uint32_t handler, uint32_t definition, size_t player = 0) {
    return call_guest<uint32_t>(fx.g, handler, fx.p(player), definition);
  }
  void frame(float step = 1.0f) {
    fx.g.write_f32(game::kernel::kFrameStep, step);
    call_guest(fx.g, sym::player_pickup_effects_update, fx.p());
  }
  void collect() { call_guest(fx.g, sym::pickup_try_collect, fx.p(), fx.kItem); }
  std::string flash(size_t player = 0) const { return "flash " + hex(fx.view(player)) + " 192 50 50 255 0 0 2"; }
};

class PickupsTest : public behaviourtest::PickupTest {
 protected:
  void SetUp() override {
    PickupTest::SetUp();
    scene.set_up();
  }
  PickupScene scene{*this};
};

TEST_F(PickupsTest, ATypeInNoTableOrRefusedByAllLeavesTheItemUntouched) {
  g.write(kItem, WorldItem::flags, uint16_t{0x2});
  types[kItem] = 4242;
  scene.collect();
  define(0, 3, 77, kRefuse);
  define(3, 0, 77, kRefuse);
  types[kItem] = 77;
  scene.collect();
  EXPECT_EQ(g.read(kItem, WorldItem::flags), 0x2u);
  EXPECT_EQ(lines(), (V{"type_id " + hex(kItem), "type_id " + hex(kItem),
                        "refuse " + hex(p()) + " " + hex(kItemTables[0].entry(3)),
                        "refuse " + hex(p()) + " " + hex(kItemTables[3].entry(0))}));
}

TEST_F(PickupsTest, ARefusalInTableAMovesOnToTheNextTablesNotToTheNextEntry) {
  const uint32_t first = define(0, 2, 77, kRefuse);
  define(0, 5, 77, kAcceptToo);
  const uint32_t c = define(2, 1, 77, kAccept);
  define(4, 0, 77, kAcceptToo);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::pickup_dispatch, p(), guest::unread, 77), 7u);
  EXPECT_EQ(lines(), (V{"refuse " + hex(p()) + " " + hex(first), "accept " + hex(p()) + " " + hex(c)}));
}

TEST_F(PickupsTest, APooledItemGoesBackToItsPoolAndAPlacedOneFiresItsEvents) {
  define(1, 0, 77, kAccept);
  types[kItem] = 77;
  g.write(kItem, WorldItem::flags, game::actor::kItemPooled);
  scene.collect();
  EXPECT_TRUE(lines().empty()) << "a pooled item out of use is not looked at";
  g.write(kItem, game::world::PooledItem::pool_flags, game::world::kItemInUse);
  scene.collect();
  EXPECT_EQ(g.read(kItem, WorldItem::flags), game::actor::kItemPooled | game::actor::kItemTaken);
  EXPECT_EQ(lines().back(), "release " + hex(kItem));
  log.clear();
  g.write(kItem, WorldItem::flags, uint16_t{0x2});
  scene.collect();
  EXPECT_EQ(g.read(kItem, WorldItem::flags), 0x2u | game::actor::kItemTaken);
  EXPECT_EQ(lines(), (V{"type_id " + hex(kItem), "accept " + hex(p()) + " " + hex(kItemTables[1].entry(0)),
                        "persist " + hex(game::world::World::base) + " " + hex(kItem) + " 1",
                        "events " + hex(kItemFloor) + " 400"}));
}

TEST_F(PickupsTest, TheMeterFillsByStepsOrToTheTopAndRefusesWhenFull) {
  const uint32_t d = define(1, 0, kPickupMeter, sym::pickup_apply);
  const struct {
    int16_t before, after;
    uint32_t taken;
  } cases[] = {{75, 100, 1}, {76, 100, 1}, {50, 75, 1}, {0, 25, 1}, {100, 100, 0}, {120, 120, 0}};
  for (const auto& k : cases) {
    g.write(p(), Player::armor, k.before);
    EXPECT_EQ(scene.take(sym::pickup_apply, d), k.taken) << k.before;
    EXPECT_EQ(g.read(p(), Player::armor), k.after) << k.before;
  }
}

TEST_F(PickupsTest, HealthRisesToTheCapAndIsRefusedThere) {
  const uint32_t d = define(3, 0, 90, sym::pickup_health);
  g.write(d, ItemDefinition::amount, int16_t{20});
  g.write(d, ItemDefinition::health_cap, 100);
  const struct {
    int16_t before, after;
    uint32_t taken;
  } cases[] = {{100, 100, 0}, {120, 120, 0}, {95, 100, 1}, {50, 70, 1}};
  for (const auto& k : cases) {
    g.write(p(), Player::hit_points, k.before);
    EXPECT_EQ(scene.take(sym::pickup_health, d), k.taken) << k.before;
    EXPECT_EQ(g.read(p(), Player::hit_points), k.after) << k.before;
  }
}

TEST_F(PickupsTest, AmmoIsRefusedWhenFullAndClampedAtTheMaximum) {
  weapon(6, 2, 50);
  const uint32_t d = define(1, 0, 60, sym::pickup_ammo);
  g.write(d, ItemDefinition::ammo_index, int16_t{2});
  g.write(d, ItemDefinition::amount, int16_t{10});
  const struct {
    int16_t before, after;
    uint32_t taken;
  } cases[] = {{50, 50, 0}, {45, 50, 1}, {10, 20, 1}};
  for (const auto& k : cases) {
    set_ammo(0, 2, k.before);
    EXPECT_EQ(scene.take(sym::pickup_ammo, d), k.taken) << k.before;
    EXPECT_EQ(ammo(0, 2), k.after) << k.before;
  }
  g.write(d, ItemDefinition::ammo_index, int16_t{-1});
  EXPECT_EQ(scene.take(sym::pickup_ammo, d), 0u);
  g.write(d, ItemDefinition::ammo_index, int16_t{3});
  EXPECT_EQ(scene.take(sym::pickup_ammo, d), 0u) << "no weapon uses index 3";
}

TEST_F(PickupsTest, FeedbackFlashesThenShowsTheTextThenSaysTheLine) {
  const uint32_t d = define(3, 0, 90, sym::pickup_health);
  g.write(d, ItemDefinition::amount, int16_t{1});
  g.write(d, ItemDefinition::health_cap, 100);
  g.write(d, ItemDefinition::sound, int16_t{812});
  const uint32_t text = give_text(d);
  scene.take(sym::pickup_health, d, 1);
  EXPECT_EQ(lines(),
            (V{scene.flash(1), "text " + hex(game::screen::Screen::base) + " " + hex(view(1)) + " " + hex(text),
               "pickup_line " + hex(p(1)) + " " + hex(p(1)) + " 812"}));
  log.clear();
  call_guest(g, sym::pickup_feedback, p(), 0u, 0);
  EXPECT_EQ(lines(), V{scene.flash()});
}

TEST_F(PickupsTest, TimedPickupsAddTimeAndSetTheirTintColours) {
  tftest::DataImageWriter w(g);
  w.put(pickup_data::kTime5101, 10.0f);
  w.put(pickup_data::kTime5103, 20.0f);
  w.put(pickup_data::kDoubleDamageTime, 30.0f);
  const struct {
    int16_t type;
    guest::Field<float> timer;
    float time;
    uint8_t c1[4], c2[4];
  } cases[] = {{kPickup5101, Player::effect_timers[0], 10.0f, {100, 0, 200, 40}, {50, 0, 100, 40}},
               {kPickup5103, Player::effect_timers[1], 20.0f, {200, 50, 255, 40}, {100, 25, 127, 40}},
               {kPickupDoubleDamage, Player::effect_timers[2], 30.0f, {100, 200, 200, 40}, {50, 100, 100, 40}}};
  for (const auto& k : cases) {
    const uint32_t d = define(1, 0, k.type, sym::pickup_apply);
    g.write(p(), Player::unk_ae8, uint8_t{9});
    g.write(p(), k.timer, 1.0f);
    EXPECT_EQ(scene.take(sym::pickup_apply, d), 1u);
    EXPECT_EQ(g.read(p(), k.timer), 1.0f + k.time) << "timers add up";
    EXPECT_EQ(g.read(p(), Player::unk_ae8), 0u);
    for (uint32_t i = 0; i < 4; i++) {
      EXPECT_EQ(g.read(p(), Player::tint_colour1[i]), k.c1[i]) << k.type << " " << i;
      EXPECT_EQ(g.read(p(), Player::tint_colour2[i]), k.c2[i]) << k.type << " " << i;
    }
  }
}

TEST_F(PickupsTest, TheCompanionPickupLeavesTheTintColoursAsTheyAre) {
  const uint32_t d = define(1, 0, kPickupCompanion, sym::pickup_apply);
  for (uint32_t i = 0; i < 4; i++) {
    g.write(p(), Player::tint_colour1[i], static_cast<uint8_t>(1 + i));
    g.write(p(), Player::tint_colour2[i], static_cast<uint8_t>(5 + i));
  }
  g.write(p(), Player::unk_ae8, uint8_t{9});
  EXPECT_EQ(scene.take(sym::pickup_apply, d), 0u) << "no companion spawned";
  EXPECT_EQ(lines(), V{"companion " + hex(p())});
  EXPECT_EQ(g.read(p(), Player::unk_ae8), 9u);
  rec.v0["companion"] = 1;
  EXPECT_EQ(scene.take(sym::pickup_apply, d), 1u);
  EXPECT_EQ(g.read(p(), Player::unk_ae8), 0u);
  EXPECT_EQ(lines().back(), scene.flash());
  for (uint32_t i = 0; i < 4; i++) {
    EXPECT_EQ(g.read(p(), Player::tint_colour1[i]), 1 + i);
    EXPECT_EQ(g.read(p(), Player::tint_colour2[i]), 5 + i);
  }
}

class PulseTest : public behaviourtest::PickupTest {
 protected:
  void SetUp() override {
    PickupTest::SetUp();
    scene.set_up();
    tftest::DataImageWriter w(g);
    w.put(pickup_data::kPulseTime, 3.0f);
    w.put(pickup_data::kPulsePhaseScale, 1.0f);
    w.put(pickup_data::kPulseAmplitude, 0.5f);
    w.put(pickup_data::kPulseBase, 1.0f);
    w.put(pickup_data::kPulsePhaseRate, 0.7f);
    w.put(pickup_data::kPulseSettled, 1e-4f);
    for (uint32_t i = 0; i < 3; i++) g.write(p(), Actor::scale[i], 2.0f);
    pulse = define(1, 0, kPickupPulse, sym::pickup_apply);
    fake(sym::sinf, [](guest::Guest& gg) { gg.set_fpr_f32(0, std::sin(gg.fpr_f32(12))); });
  }
  float scale(uint32_t i = 0) const { return g.read(p(), Actor::scale[i]); }
  uint32_t pulse = 0;
  PickupScene scene{*this};
};

TEST_F(PulseTest, TakingThePulseAgainSavesThePulsedScale) {
  EXPECT_EQ(scene.take(sym::pickup_apply, pulse), 1u);
  EXPECT_EQ(g.read(p(), Player::base_scale[0]), 2.0f);
  scene.frame();
  scene.frame();
  const float pulsed = scale();
  EXPECT_NE(pulsed, 2.0f);
  EXPECT_EQ(g.read(p(), Player::protection_timer), 1.0f);
  scene.take(sym::pickup_apply, pulse);
  EXPECT_EQ(g.read(p(), Player::base_scale[0]), pulsed);
  EXPECT_EQ(g.read(p(), Player::pulse_phase), 0.0f);
  EXPECT_EQ(g.read(p(), Player::protection_timer), 4.0f);
}

TEST_F(PulseTest, TheEaseEndsExactlyOnTheSavedScale) {
  scene.take(sym::pickup_apply, pulse);
  for (uint32_t i = 0; i < 3; i++) g.write(p(), Actor::scale[i], 3.0f);
  g.write(p(), Player::protection_timer, 0.5f);
  scene.frame();
  EXPECT_EQ(scale(), 3.0f + (2.0f - 3.0f) * 0.3f);
  EXPECT_EQ(g.read(p(), Player::protection_timer), -0.5f) << "the timer stays below zero while easing";
  int frames = 1;
  while (g.read(p(), Player::protection_timer) != 0.0f && frames < 100) {
    scene.frame();
    frames++;
  }
  ASSERT_LT(frames, 100);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(scale(i), 2.0f);
  scene.frame();
  EXPECT_EQ(scale(), 2.0f) << "an ended pulse leaves the scale alone";
}

TEST_F(PickupsTest, TheTintRunsOnlyWithATimerFromTheFrameCounterAsUnsigned) {
  // The game's sine and cosine need their coefficients from the ROM's data.
  fake(sym::sinf, [](guest::Guest& gg) { gg.set_fpr_f32(0, std::sin(gg.fpr_f32(12))); });
  fake(sym::cosf, [](guest::Guest& gg) { gg.set_fpr_f32(0, std::cos(gg.fpr_f32(12))); });
  tftest::DataImageWriter w(g);
  w.put(pickup_data::kTintRate, 0.001f);
  w.put(pickup_data::kTintRateScale, 1.0f);
  const float wave[3][3] = {{0.5f, 2.0f, 0.25f}, {0.1f, 3.0f, 0.5f}, {0.2f, 1.0f, 1.0f}};
  for (int ch = 0; ch < 3; ch++)
    for (int k = 0; k < 3; k++) w.put(pickup_data::kTintWave[ch][k], wave[ch][k]);
  w.put(pickup_data::kTintAlpha, 100.0f);
  const uint8_t c1[3] = {200, 0, 200}, c2[3] = {100, 0, 100};
  for (uint32_t i = 0; i < 3; i++) {
    g.write(p(), Player::tint_colour1[i], c1[i]);
    g.write(p(), Player::tint_colour2[i], c2[i]);
    g.write(p(), Player::tint_rgb[i], uint8_t{7});
  }
  g.write(p(), Player::tint_alpha, uint8_t{7});
  game::kernel::words::mode_frame_count.set(g, 0xFFFFFFF0u);
  scene.frame();
  EXPECT_EQ(g.read(p(), Player::tint_on), 0u);
  EXPECT_EQ(g.read(p(), Player::tint_rgb[0]), 7u) << "no timer runs: the tint stays";
  EXPECT_EQ(g.read(p(), Player::tint_alpha), 7u);

  g.write(p(), Player::effect_timers[0], 5.0f);
  scene.frame();
  EXPECT_EQ(g.read(p(), Player::tint_on), 1u);
  EXPECT_EQ(g.read(p(), Player::effect_timers[0]), 4.0f);
  auto expected = [&](float n) {
    const float s = wave[0][0] + call_guest<float>(g, sym::sinf, n * 0.001f * 1.0f);
    std::vector<uint32_t> v;
    for (int ch = 0; ch < 3; ch++) {
      const float c = c1[ch] + (call_guest<float>(g, sym::cosf, (wave[ch][0] - s) * wave[ch][1]) + wave[ch][0]) *
                                   wave[ch][2] * (static_cast<float>(c2[ch]) - c1[ch]);
      v.push_back(static_cast<uint8_t>(guest::f32_to_u32(c)));
    }
    v.push_back(static_cast<uint8_t>(guest::f32_to_u32(s * 100.0f)));
    return v;
  };
  const std::vector<uint32_t> got = {g.read(p(), Player::tint_rgb[0]), g.read(p(), Player::tint_rgb[1]),
                                     g.read(p(), Player::tint_rgb[2]), g.read(p(), Player::tint_alpha)};
  EXPECT_EQ(got, expected(4294967280.0f));
  EXPECT_NE(got, expected(-16.0f)) << "the counter is not read as signed";

  g.write(p(), Player::effect_timers[0], 0.5f);
  scene.frame();
  EXPECT_EQ(g.read(p(), Player::effect_timers[0]), 0.0f);
  EXPECT_EQ(g.read(p(), Player::tint_on), 0u) << "a timer that runs out sets no tint";
}

TEST_F(PickupsTest, CharacterTokensMakeTheirSlotAvailableOnce) {
  const struct {
    int16_t type;
    int32_t slot;
  } cases[] = {{103, 0}, {101, 1}, {102, 2}, {104, 3}, {105, 0}};
  for (const auto& k : cases) {
    log.clear();
    active = {false, false, false, false};
    const uint32_t d = define(4, 0, k.type, sym::pickup_character_token);
    EXPECT_EQ(scene.take(sym::pickup_character_token, d), 1u) << k.type;
    EXPECT_EQ(lines(), (V{"set_active " + std::to_string(k.slot) + " 1", scene.flash(),
                          "character_line " + std::to_string(k.type) + " 1"}))
        << k.type;
    log.clear();
    EXPECT_EQ(scene.take(sym::pickup_character_token, d), 0u) << "already available";
    EXPECT_EQ(lines().size(), 1u);
  }
  separate_characters(true);
  log.clear();
  EXPECT_EQ(scene.take(sym::pickup_character_token, define(4, 0, 101, sym::pickup_character_token)), 0u);
  EXPECT_TRUE(lines().empty());
}

TEST_F(PickupsTest, TheWeaponForAmmoCountsAsTakenWhenCarriedAndRefusedWithoutRoom) {
  rec.record(sym::character_switch, "switch", "xx");
  rec.v0["switch"] = 1;
  const uint32_t d = define(3, 0, 61, sym::pickup_weapon_for_ammo);
  g.write(d, ItemDefinition::ammo_index, int16_t{4});
  carried[2] = {5204, -1};
  EXPECT_EQ(scene.take(sym::pickup_weapon_for_ammo, d), 1u);
  carried = {{{1, 2}, {3, 5}, {6, 7}, {8, 9}}};
  EXPECT_EQ(scene.take(sym::pickup_weapon_for_ammo, d), 0u);
  carried[3] = {8, -1};
  EXPECT_EQ(scene.take(sym::pickup_weapon_for_ammo, d), 1u);
  EXPECT_EQ(lines().back(), "switch " + hex(p()) + " " + hex(weapon_item(4)));
  separate_characters(true);
  log.clear();
  EXPECT_EQ(scene.take(sym::pickup_weapon_for_ammo, d), 1u);
  EXPECT_EQ(lines(), V{"switch " + hex(p()) + " " + hex(weapon_item(4))});
  g.write(d, ItemDefinition::ammo_index, int16_t{2});
  EXPECT_EQ(scene.take(sym::pickup_weapon_for_ammo, d), 0u);
}

TEST_F(PickupsTest, TheCannotCarryMessageIsKeyed) {
  tftest::DataImageWriter(g).put(pickup_data::kCannotCarryShown, 45.0f);
  call_guest(g, sym::pickup_show_cannot_carry, p(1));
  EXPECT_EQ(lines(),
            V{"keyed " + hex(game::screen::Screen::base) + " " + hex(view(1)) + " " + hex(kCannotCarry) + " 39030 45"});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::pickup_refuse, guest::unread, guest::unread), 0u);
}

}  // namespace
