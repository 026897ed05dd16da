// Firing: ammunition cost, sound, pose, the launch check and the spawn; the
// launch offset of a type; the spawn point check of any actor; the voice of
// a hit by an object.
#include <gtest/gtest.h>

#include <bit>
#include <optional>

#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"
#include "game/records/player/player_records.h"
#include "game/records/player/weapon_data.h"
#include "tests/player/support/weapon_fixture.h"

namespace {

using game::actor::Actor;
using game::player::controller_of;
using game::player::Player;
using game::guest::call_guest;
using namespace playertest;
namespace wv = weapon_values;

struct Vec {
  float x, y, z;
};

// One player fires through recorded functions. The launch offset, the collision sweep and the
// spawn have host bodies here, so a test chooses the offset and the point where a sweep stops,
// then reads back what the firing code passed on.
class FiringTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  WeaponBench weapons{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    weapons.set_up();
    build_manager(1, {0});
    record(sym::player_weapon_remove, "player_weapon_remove", 3);
    // The result goes back through the address in the first argument, as three floats in a row.
    record(sym::projectile_launch_offset, "projectile_launch_offset", 6, [this](guest::Guest& tg) {
      tg.write_f32(tg.a0(), offset.x), tg.write_f32(tg.a0() + 4, offset.y), tg.write_f32(tg.a0() + 8, offset.z);
    });
    // collide_move: the body stops at the next scripted point (or the goal)
    // and answers its passes.
    record(sym::collide_move, "collide_move", 5, [this](guest::Guest& tg) {
      Vec to{std::bit_cast<float>(tg.a1()), std::bit_cast<float>(tg.a2()), std::bit_cast<float>(tg.a3())};
      uint32_t passes = 0;
      // Once the script runs out, a sweep reaches its goal and answers 0. Tests that script
      // nothing therefore see a clear launch.
      if (m_sweep < sweeps.size()) {
        if (sweeps[m_sweep].stop) to = *sweeps[m_sweep].stop;
        passes = sweeps[m_sweep].passes;
      }
      m_sweep++;
      const uint32_t a = tg.a0();
      // Must be read before the position is overwritten below: it is the height at which the
      // caller placed the body for this sweep.
      start_y.push_back(tg.f32(a + 8));
      tg.write_f32(a + 4, to.x), tg.write_f32(a + 8, to.y), tg.write_f32(a + 12, to.z);
      tg.set_v0(passes);
    });
    // Sampled during the spawn, because the firing code has put another value there by the time it
    // returns.
    record(sym::object_spawn, "object_spawn",
           [this](guest::Guest& tg) { scale_at_spawn = game::player::object_data::launch_speed_scale.get(tg); });
    // The tests describe weapon 2 with set_weapon(2, k), so this index has to agree with theirs.
    g.write(p, Player::weapon_in_hand, int16_t{2});
    // The launch point is taken from here. Three different values make a swapped axis show up.
    for (uint32_t i = 0; i < 3; i++) g.write(p, Player::last_position[i], 10.0f + static_cast<float>(i));
  }
  void fire(int32_t t) { call_guest(g, sym::player_fire_weapon, p, t); }
  // Nonzero passes mean that the sweep met something. Without a stop the body gets to its goal.
  struct Sweep {
    uint32_t passes;
    std::optional<Vec> stop;
  };
  // Also rewinds the sweep counter, so it has to come before each shot whose sweeps are scripted.
  void script(std::vector<Sweep> s) {
    sweeps = std::move(s);
    m_sweep = 0;
    start_y.clear();
  }
  std::vector<Sweep> sweeps;
  std::vector<float> start_y;  // the body's y as each sweep began
  Vec offset{0.0f, 0.0f, 0.0f};
  float scale_at_spawn = 0.0f;
  uint32_t p = player(0);

 private:
  size_t m_sweep = 0;
};

// The cost depends on k and the fire kind. The first kind takes 1; with k = 5 the second takes 20
// and the third 25. The weapon is removed when a shot brings the count to 0 or below, and 20 - 25
// stays at -5 without clamping. A count already at 0 or less is not charged and removes nothing.
TEST_F(FiringTest, AmmunitionCost) {
  struct Case {
    int16_t k;
    int kind;  // 0..2: which fire kind, 3: no kind
    int16_t before, after;
    bool removed;
  };
  const Case cases[] = {{3, 1, 30, 20, false}, {2, 1, 30, 27, false}, {5, 1, 30, 10, false}, {5, 2, 30, 5, false},
                        {3, 0, 30, 29, false}, {1, 1, 30, 29, false}, {5, 0, 30, 29, false}, {3, 1, 10, 0, true},
                        {5, 2, 20, -5, true},  {2, 1, 0, 0, false},   {2, 1, -3, -3, false}, {3, 3, 30, 30, false}};
  for (const Case& c : cases) {
    log.clear();
    weapons.set_weapon(2, c.k);
    // Ammunition is counted by k and not by the index of the weapon in hand.
    g.write(p, Player::ammo[static_cast<uint32_t>(c.k)], c.before);
    // Types 21, 22 and 23 are the three fire kinds; 99 belongs to none of them and costs nothing.
    fire(c.kind < 3 ? 21 + c.kind : 99);
    EXPECT_EQ(g.read(p, Player::ammo[static_cast<uint32_t>(c.k)]), c.after) << c.k << " " << c.kind;
    const auto removes = calls_named("player_weapon_remove");
    if (c.removed)
      EXPECT_EQ(removes, std::vector<std::string>{"player_weapon_remove " + hex(p) + " " + hex(c.k) + " 00000001"});
    else
      EXPECT_TRUE(removes.empty()) << c.k << " " << c.kind;
    EXPECT_EQ(calls_named("object_spawn").size(), 1u) << "a shot goes out in every case";
  }
}

// With k = 6 types 21 and 23 share a sound, while with k = 5 each of the three types has its own.
// k = 1 is silent, and so is type 98, which is no fire kind.
TEST_F(FiringTest, Sound) {
  struct Case {
    int16_t k;
    int32_t t;
    int32_t sound;  // -1 none
  };
  const Case cases[] = {{6, 21, 410}, {6, 23, 410}, {5, 22, 417}, {5, 23, 418}, {5, 21, 424}, {1, 21, -1}, {6, 98, -1}};
  g.write(p, Actor::position[0], 1.0f);
  for (const Case& c : cases) {
    log.clear();
    weapons.set_weapon(2, c.k);
    // Refilled so that no row runs short: the dearest shot in the ammunition table takes 25.
    g.write(p, Player::ammo[static_cast<uint32_t>(c.k)], int16_t{50});
    fire(c.t);
    const auto sounds = calls_named("sound_play_at");
    if (c.sound < 0)
      EXPECT_TRUE(sounds.empty()) << c.t;
    else
      EXPECT_EQ(sounds, std::vector<std::string>{"sound_play_at " + hex(c.sound) + " " + hexf(1.0f) +
                                                 " 00000000 00000000 00000000 00000000"});
  }
}

// Animations 1, 2600 and 20 turn into the firing poses 4400, 4405 and 4420. In a row already at
// 4400 or 4405 the time goes back by 2, from 2.5 to 0.5 and from 2.0 to 0. Pose 4420 at 1.5 and
// animation 7 at 3.0 keep their time.
TEST_F(FiringTest, Pose) {
  struct Case {
    int32_t t, before;
    float time;
    int32_t after;
    float time_after;
  };
  const Case cases[] = {{21, 1, 0.0f, 4400, 0.0f},    {21, 2600, 0.0f, 4405, 0.0f}, {21, 20, 5.0f, 4420, 5.0f},
                        {21, 4400, 2.5f, 4400, 0.5f}, {21, 4405, 2.0f, 4405, 0.0f}, {21, 4420, 1.5f, 4420, 1.5f},
                        {21, 7, 3.0f, 7, 3.0f},       {98, 1, 3.0f, 1, 3.0f}};
  for (const Case& c : cases) {
    g.write(p, Player::animation, c.before);
    g.write_f32(p + Actor::anim, c.time);
    // Set beforehand to show that a fire kind clears it even where the animation stays, as with 7.
    // Type 98 has to leave it set.
    g.write(p, Actor::anim_looped, int16_t{1});
    fire(c.t);
    EXPECT_EQ(g.read(p, Player::animation), c.after) << c.before;
    EXPECT_EQ(g.f32(p + Actor::anim), c.time_after) << c.before;
    EXPECT_EQ(g.read(p, Actor::anim_looped), c.t == 98 ? 1 : 0) << c.before;
  }
}

// Both ends of the range are held, while their neighbours 99 and 113 go out. The log is not
// cleared between the steps, so the counts run on from 2 to 3.
TEST_F(FiringTest, CutsceneHoldsTypes100To112) {
  result["cutscene_playing"] = 1;
  for (int32_t t : {100, 105, 112}) fire(t);
  EXPECT_TRUE(calls_named("object_spawn").empty());
  for (int32_t t : {99, 113}) fire(t);
  EXPECT_EQ(calls_named("object_spawn").size(), 2u);
  result["cutscene_playing"] = 0;
  fire(105);
  EXPECT_EQ(calls_named("object_spawn").size(), 3u);
}

// The offset is 0 and no sweep is scripted, so the shot starts at last_position, (10, 11, 12), and
// takes over the player's velocity. Type 21 prints as 15 hex.
TEST_F(FiringTest, SpawnArguments) {
  constexpr uint32_t kTarget = 0x80398100;
  g.write(p + Player::aim_marker, game::player::AimMarker::target, kTarget);
  for (uint32_t i = 0; i < 3; i++) g.write(p, Actor::velocity[i], 1.0f + static_cast<float>(i));
  const std::string q = hexf(0.5f) + " " + hexf(0.5f) + " " + hexf(0.5f) + " " + hexf(0.5f);
  const std::string v = hexf(1.0f) + " " + hexf(2.0f) + " " + hexf(3.0f);
  const std::string last = hexf(10.0f) + " " + hexf(11.0f) + " " + hexf(12.0f);
  for (bool alternative : {false, true}) {
    log.clear();
    // Flag 0x80 on the controller changes the last spawn argument from 1 to 3 and leaves the
    // others as they are.
    g.write(controller_of(p), game::actor::ActorStateController::flags, alternative ? 0x80u : 0u);
    // Written again in each round because a shot uses it up: it is in force during the spawn, and
    // afterwards both this field and launch_speed_scale hold kShotScaleAfter.
    g.write_f32(game::player::weapon_data::next_shot_scale.addr, wv::kNextShotScale);
    fire(21);
    EXPECT_EQ(calls_named("object_spawn"),
              std::vector<std::string>{"object_spawn " + hex(game::player::ObjectPool::base) + " " + hex(p) + " " +
                                       hex(p) + " 00000000 " + hex(kTarget) + " 00000015 " + v + " " + q + " " + last +
                                       " 00000000 FFFFFFFF " + hex(alternative ? 3 : 1)});
    EXPECT_EQ(scale_at_spawn, wv::kNextShotScale);
    EXPECT_EQ(game::player::object_data::launch_speed_scale.get(g), wv::kShotScaleAfter);
    // This field is read as a raw word, so the expected float is compared by its bits.
    EXPECT_EQ(game::player::weapon_data::next_shot_scale.get(g), std::bit_cast<uint32_t>(wv::kShotScaleAfter));
    const auto offsets = calls_named("projectile_launch_offset");
    ASSERT_EQ(offsets.size(), 1u);
    // The first argument is the address for the result, which the test does not fix, so the search
    // covers just the type and the rotation.
    EXPECT_NE(offsets[0].find(" 00000015 " + q), std::string::npos) << offsets[0];
  }
}

// The player's own body probes the way. The first sweep aims at the launch point (10, 11, 12), the
// second adds the offset to where the first stopped: (6, 7, 8) + (1, 2, 4) = (7, 9, 12). If either
// meets something, the shot starts at the first stop minus the offset, (5, 5, 4); otherwise it
// starts at the launch point.
TEST_F(FiringTest, LaunchCheck) {
  offset = {1.0f, 2.0f, 4.0f};
  fresult["actor_collision_height"] = 4.0f;
  g.write(p, Actor::collision_offset, 3.0f);
  for (uint32_t i = 0; i < 3; i++) g.write(p, Actor::position[i], 5.0f);
  g.write(p, Actor::floor, 0x80398200u);
  struct Case {
    const char* name;
    uint32_t h1, h2;
    Vec at;
  };
  // The first sweep stops at (6, 7, 8).
  const Case cases[] = {{"clear", 0, 0, {10.0f, 11.0f, 12.0f}},
                        {"first met the level", 1, 0, {5.0f, 5.0f, 4.0f}},
                        {"second met it", 0, 2, {5.0f, 5.0f, 4.0f}}};
  for (const Case& c : cases) {
    log.clear();
    script({{c.h1, Vec{6.0f, 7.0f, 8.0f}}, {c.h2, std::nullopt}});
    fire(21);
    const auto moves = calls_named("collide_move");
    ASSERT_EQ(moves.size(), 2u) << c.name;
    const std::string mover = hex(game::player::weapon_data::kLaunchMover);
    const std::string body = "collide_move " + hex(p) + " ";
    EXPECT_EQ(moves[0], body + hexf(10.0f) + " " + hexf(11.0f) + " " + hexf(12.0f) + " " + mover);
    EXPECT_EQ(moves[1], body + hexf(7.0f) + " " + hexf(9.0f) + " " + hexf(12.0f) + " " + mover);
    const std::string spawn = calls_named("object_spawn").at(0);
    // The two trailing words tie the match to the launch point, since the velocity's coordinates
    // stand earlier in the same call.
    EXPECT_NE(spawn.find(hexf(c.at.x) + " " + hexf(c.at.y) + " " + hexf(c.at.z) + " 00000000 FFFFFFFF"),
              std::string::npos)
        << c.name << ": " << spawn;
    // Raised by the collision height times the factor, then by the collision base.
    EXPECT_EQ(start_y.at(0), 5.0f + 4.0f * wv::kLaunchHeight + 3.0f) << c.name;
    // The recorded sweeps overwrite the position, so this fails unless the firing code puts the
    // body back.
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.read(p, Actor::position[i]), 5.0f) << c.name;
    EXPECT_EQ(g.read(p, Actor::floor), 0x80398200u) << c.name;
  }
}

// Unlike FiringTest, this fixture does not record projectile_launch_offset, so the tests call the
// routine itself.
class LaunchOffsetTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  WeaponBench weapons{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    weapons.set_up();
  }
  // A type of id with offset words (x, y, z) and type flags.
  void add(int32_t id, uint32_t flags, uint32_t x, uint32_t y, uint32_t z) {
    const uint32_t t = objects.add_type(id);
    g.write(t, game::player::ObjectType::flags, flags);
    const uint32_t r = objects.sub(t, game::player::ObjectType::offsets.off);
    // The upper half of each word is the upper half of a float and the lower half a range:
    // 3F800000 is 1.0 without a range, and 00000001 is 0 with one.
    g.write_u32(r, x), g.write_u32(r + 4, y), g.write_u32(r + 8, z);
  }
  Vec offset_of(int32_t id, float qx, float qy, float qz, float qw) {
    // No case expects 99, so a result left unwritten is noticed, also for ids that have no type.
    for (uint32_t i = 0; i < 3; i++) g.write_f32(kOut + 4 * i, 99.0f);
    call_guest(g, sym::projectile_launch_offset, kOut, id, qx, qy, qz, qw);
    return {g.f32(kOut), g.f32(kOut + 4), g.f32(kOut + 8)};
  }
  static constexpr uint32_t kOut = 0x80398300;
};

// The half turn makes (1, 2, 3) into (-1, -2, 3). Types that attach or aim turn like the plain
// type 6, while the identity type keeps its offset. Ids 4 and 10 lie just outside the types added
// and give zeros.
TEST_F(LaunchOffsetTest, RotationByTypeFlags) {
  // Offset (1, 2, 3) without ranges: the high halves of 1, 2 and 3.
  constexpr uint32_t x = 0x3F800000, y = 0x40000000, z = 0x40400000;
  add(5, 0, 0, 0, 0);
  add(6, 0, x, y, z);
  add(7, game::player::kTypeIdentity, x, y, z);
  add(8, game::player::kTypeAttachParent, x, y, z);
  add(9, game::player::kTypeAim, x, y, z);
  objects.build_types();
  struct Case {
    int32_t id;
    Vec out;
  };
  // q a half turn about z.
  const Case cases[] = {{4, {0.0f, 0.0f, 0.0f}}, {5, {0.0f, 0.0f, 0.0f}},   {6, {-1.0f, -2.0f, 3.0f}},
                        {7, {1.0f, 2.0f, 3.0f}}, {8, {-1.0f, -2.0f, 3.0f}}, {9, {-1.0f, -2.0f, 3.0f}},
                        {10, {0.0f, 0.0f, 0.0f}}};
  for (const Case& c : cases) {
    const uint32_t before = objects.rand_state();
    const Vec o = offset_of(c.id, 0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(o.x, c.out.x) << c.id;
    EXPECT_EQ(o.y, c.out.y) << c.id;
    EXPECT_EQ(o.z, c.out.z) << c.id;
    EXPECT_EQ(objects.rand_state(), before) << c.id << ": ranges of 0 draw nothing";
  }
}

TEST_F(LaunchOffsetTest, RangesTakeThreeDraws) {
  add(5, game::player::kTypeIdentity, 0x00000001, 0x00000001, 0x00000001);
  objects.build_types();
  objects.set_rand_state(1234);
  // The host generator starts from the same seed and is advanced once per component. Equal states
  // show that the guest drew three times, no more and no less.
  HostRandom host(1234);
  offset_of(5, 0.0f, 0.0f, 0.0f, 1.0f);
  for (int i = 0; i < 3; i++) host.next();
  EXPECT_EQ(objects.rand_state(), host.state());
}

using SpawnPointTest = FiringTest;

// The answer joins the passes of both sweeps: 1 and 2 give 3. On a hit the point becomes the first
// stop minus the offset passed in, (6, 7, 8) - (1, 0, 0) = (5, 7, 8). If both are clear it keeps
// its value.
TEST_F(SpawnPointTest, ClearanceWritesThePointAndTellsAHit) {
  const uint32_t a = weapons.make_actor(0, 12, 5.0f, 5.0f, 5.0f);
  g.write(a, Actor::collision_offset, 1.0f);
  fresult["actor_collision_height"] = 8.0f;
  constexpr uint32_t kPoint = 0x80398400;
  struct Case {
    uint32_t h1, h2, v0;
    Vec at;
  };
  const Case cases[] = {{0, 0, 0, {10.0f, 11.0f, 12.0f}}, {2, 0, 2, {5.0f, 7.0f, 8.0f}}, {1, 2, 3, {5.0f, 7.0f, 8.0f}}};
  for (const Case& c : cases) {
    script({{c.h1, Vec{6.0f, 7.0f, 8.0f}}, {c.h2, std::nullopt}});
    // Set again in each round, since a hit overwrites the point in place.
    g.write_f32(kPoint, 10.0f), g.write_f32(kPoint + 4, 11.0f), g.write_f32(kPoint + 8, 12.0f);
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_spawn_point_clear, a, kPoint, 1.0f, 0.0f, 0.0f), c.v0);
    EXPECT_EQ(g.f32(kPoint), c.at.x) << c.v0;
    EXPECT_EQ(g.f32(kPoint + 4), c.at.y) << c.v0;
    EXPECT_EQ(g.f32(kPoint + 8), c.at.z) << c.v0;
    EXPECT_EQ(start_y.at(0), 5.0f + 8.0f * wv::kClearHeight + 1.0f);
    // The actor is moved for the sweeps and has to stand at its old height afterwards.
    EXPECT_EQ(g.read(a, Actor::position[1]), 5.0f);
  }
}

TEST_F(SpawnPointTest, Type110HitMakesItsSourceSpeak) {
  constexpr uint32_t kObject = 0x80398500, kSource = 0x80398800;
  const uint32_t held = p + Player::held;
  // The player owns the held actor, yet the line is expected from kSource: the speaker is the
  // source of the object that hit.
  g.write(controller_of(held), game::actor::ActorStateController::owner, p);
  for (uint16_t type : {110, 111}) {
    log.clear();
    g.write(kObject, game::player::ObjectInstance::type_id, type);
    g.write(kObject, game::player::ObjectInstance::source, kSource);
    call_guest(g, sym::player_subactor_object_hit, guest::unread, guest::unread, kObject);
    if (type == 110)
      EXPECT_EQ(calls_named("voice_say_kind_line"),
                std::vector<std::string>{"voice_say_kind_line " + hex(kSource) + " 000003FF"});
    else
      EXPECT_TRUE(calls_named("voice_say_kind_line").empty());
  }
}

// Through the pool's own spawn: the shot becomes an object of the player
// bound to the locked target, at the launch point.
class FireIntoPoolTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  WeaponBench weapons{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    weapons.set_up();
  }
  // The constructor runs before SetUp, so object_spawn is already in the set when the base fixture
  // prepares itself.
  FireIntoPoolTest() { real.insert(sym::object_spawn); }
};

TEST_F(FireIntoPoolTest, TheLockedTargetReachesTheProjectile) {
  using O = game::player::ObjectInstance;
  build_manager(1, {0});
  const uint32_t p = player(0);
  g.write(p, Actor::kind, game::actor::kRecordActor);
  // No offset words are given to this type, so the object is expected at last_position itself.
  objects.add_type(21);
  objects.build_types();
  constexpr uint32_t kTarget = 0x80398100;
  g.write(p + Player::aim_marker, game::player::AimMarker::target, kTarget);
  g.write(p, Player::weapon_in_hand, int16_t{2});
  for (uint32_t i = 0; i < 3; i++) g.write(p, Player::last_position[i], 10.0f + static_cast<float>(i));
  call_guest(g, sym::player_fire_weapon, p, 21);
  const auto live = objects.active(0);
  // Has to end the test on failure, because the checks below use the first object.
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(g.read(live[0], O::target), kTarget);
  EXPECT_EQ(g.read(live[0], O::source), p);
  EXPECT_EQ(g.read(live[0], O::pos[0]), 10.0f);
  EXPECT_EQ(g.read(live[0], O::pos[2]), 12.0f);
}

}  // namespace
