// Hit application: refusals, reach and falloff, hit zones, the HitRecord the
// hook receives, the attacker's effects and the push; and the nine handlers.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "game/behaviour/hits.h"
#include "game/behaviour/messages.h"
#include "game/behaviour/sym.h"
#include "game/math/mtx_build.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "tests/behaviour/support/hit_services.h"
#include "tests/behaviour/support/players.h"
#include "tests/math/support/data_image.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::behaviour;
using namespace game::actor;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using collision::CollisionResult;

constexpr uint32_t kId = 40;
constexpr uint32_t kObject = 0x80380000;      // a projectile (model object)
constexpr uint32_t kObjectType = 0x80380400;  // its object type record
constexpr uint32_t kView = 0x80381000;
// The target's radius is added to the hit's range, so an area hit reaches 5 + 15 = 20 from the
// target's position.
constexpr float kRadius = 5.0f, kRange = 15.0f;  // reach 20

// Values given to the game's constants.
constexpr float kLiftFromActor = 2.0f, kAwayY = 0.5f, kLiftAway = 3.0f, kZoneA = 0.5f, kZoneB = 0.25f;
// The constants differ within each pair, such as 200 and 300 for the two shake radii, so an
// expected value shows which one the code used.
constexpr float kTimer = 30.0f, kShakeR = 200.0f, kShakeS = 7.0f, kHeavyR = 300.0f, kHeavyS = 9.0f, kTurn = 0.5f;

// Packs the range into the upper half and the damage into the lower. Both pass through uint16_t
// first, because a negative damage would otherwise be sign-extended over the range. Range 15 and
// damage 100 give 0x000F0064.
uint32_t strength(int16_t range, int16_t damage) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(range)) << 16) | static_cast<uint16_t>(damage);
}
// One signed byte for the strength, then one for each axis. push_word(4, 1, 2, 3) is 0x04010203.
// The casts to uint8_t keep a negative component out of the bytes above it.
uint32_t push_word(int8_t s, int8_t x, int8_t y, int8_t z) {
  return (uint32_t{static_cast<uint8_t>(s)} << 24) | (uint32_t{static_cast<uint8_t>(x)} << 16) |
         (uint32_t{static_cast<uint8_t>(y)} << 8) | static_cast<uint8_t>(z);
}

// One set of arguments for the hit routine. Unless a test changes the style, a hit checks its
// reach, does not turn the target and carries kind 19.
struct Hit {
  uint32_t target, source;
  float origin[3];
  uint32_t strength, push;
  HitStyle style{1, 0, kHitKind19};
};

// Builds a small world of six actors, two players and one projectile, and sends hits through the
// game's own routine. The services stand in for what that routine calls and record hook calls,
// shakes and part queries. Tests compare those records with the fields the routine leaves in guest
// memory.
class HitApplyTest : public tftest::GuestTest {
 protected:
  // The order must match the descriptor list given to build_world, since these values index both
  // the actors and their descriptors. kTarget and kSecond12 share a descriptor kind, which the
  // refusal tests depend on.
  enum : uint32_t { kAttacker, kTarget, kBox, kTurret, kOther1, kSecond12 };

  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_trig_data(g);
    g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
    g.write_f32(game::math::mtx_build_data::kRotationYOne, 1.0f);
    using namespace hit_data;
    // With all scales at 1 and the turn at 0, damage and push reach the target as written in the
    // hit, and a test can work out its numbers from the arguments alone.
    for (auto k : {kRangeScale, kDamageScale, kPushScale, kPushAwayScale}) k.set(g, 1.0f);
    kPushTurn.set(g, 0.0f);
    kKind12LiftFromActor.set(g, kLiftFromActor);
    kPushAwayY.set(g, kAwayY);
    kKind12LiftAway.set(g, kLiftAway);
    kZoneFactorA.set(g, kZoneA);
    kZoneFactorB.set(g, kZoneB);
    kHitTimer.set(g, kTimer);
    kShakeRadius.set(g, kShakeR);
    kShakeStrength.set(g, kShakeS);
    kHeavyShakeRadius.set(g, kHeavyR);
    kHeavyShakeStrength.set(g, kHeavyS);
    kTurnScale.set(g, kTurn);
    // Starts with no collision recorded. Otherwise a projectile could count as a direct hit, which
    // changes both the zone lookup and the falloff.
    g.write(game::collision::kHomeResult, CollisionResult::part_index, collision::kNoHit);

    w = worldtest::build_world(g,
                               {kDescCreature, kDescCreature12, kDescBox, kDescTurret, kDescCreature, kDescCreature12});
    // Makes all six actors hittable and gives them an ordinary type, so a refusal or a push
    // exception can come only from what a test changes.
    for (uint32_t i = 0; i < 6; i++) {
      g.write(w.actor(i), Actor::flags, kActorCollides | kActorInUse | kActorActive);
      g.write(w.actor(i), Actor::type_id, 1000);
    }
    p = behaviourtest::build_players(g, 2, w.end).players;
    g.write(p[0], game::player::Player::view, kView);
    g.write(kObject, Actor::kind, kRecordObject);
    g.write(kObject, players::ObjectFields::type_id, 2000);
    g.write(kObject, players::ObjectFields::type, kObjectType);
    // The projectile belongs to kOther1, a third actor, so its owner is neither the usual target
    // nor the usual attacker.
    g.write(kObject, players::ObjectFields::source, a(kOther1));
    services.radius = kRadius;
  }
  // A fresh guest image, the services' records cleared.
  void fresh() {
    // Guest memory is rebuilt, but the services object lives outside it, so its lists are emptied
    // by hand. Apart from the radius, its settings, such as has_part, part_factor and angle, keep
    // their values. A test may set them once before its loop.
    SetUp();
    services.hooks.clear();
    services.shakes.clear();
    services.part_queries.clear();
  }
  uint32_t a(uint32_t i) const { return w.actor(i); }
  static uint32_t ctl(uint32_t actor) { return actor + Actor::controller; }

  // An area hit from 10 to the target's -x side at its height: inside reach.
  Hit near(uint32_t target, uint32_t source, int16_t damage = 100) const {
    const float x = g.read(target, Actor::position[0]) - 10.0f, z = g.read(target, Actor::position[2]);
    // The push word is strength 4 with direction (1, 2, 3), which gives velocities of 4, 8 and 12
    // before any lift.
    return Hit{target, source, {x, 5.0f, z}, strength(static_cast<int16_t>(kRange), damage), push_word(4, 1, 2, 3)};
  }
  // Passes the hit in the routine's own argument order, with the packed words unchanged and the
  // style split into its three parts.
  void apply(const Hit& h) {
    call_guest(g, sym::hit_apply, h.target, h.source, kId, h.origin[0], h.origin[1], h.origin[2], h.strength, h.push,
               h.style.area, h.style.turn, h.style.kind_bits);
  }
  std::vector<uint8_t> bytes(uint32_t at, uint32_t n) const {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < n; i++) out.push_back(g.u8(at + i));
    return out;
  }
  float velocity(uint32_t actor, uint32_t i) const { return g.read(actor, Actor::velocity[i]); }
  // Returns -1 when the hook did not run, and also when it ran more than once, so a doubled call
  // cannot pass as a single hit.
  int32_t hooked_damage() const {
    return services.hooks.size() == 1 ? static_cast<int32_t>(services.hooks[0].record[1]) : -1;
  }

  worldtest::BuiltWorld w;
  std::vector<uint32_t> p;
  behaviourtest::HitServices services{fakes};
};

// Each case breaks one rule, and the hit must then leave the target and the attacker unchanged
// byte for byte. Comparing whole records also catches a partial write made before the refusal.
TEST_F(HitApplyTest, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    // The set-up is a function because fresh() rebuilds guest memory before each case. Writes made
    // while the table was being built would be lost.
    std::function<Hit()> setup;
  };
  const Case cases[] = {
      {"an actor hitting itself", [&] { return near(a(kTarget), a(kTarget)); }},
      {"type 1004 against object 2099",
       [&] {
         g.write(a(kTarget), Actor::type_id, kTypeSparedByObjects);
         g.write(kObject, players::ObjectFields::type_id, kObjectTypeSparingA);
         return near(a(kTarget), kObject);
       }},
      {"type 1004 against object 2121",
       [&] {
         g.write(a(kTarget), Actor::type_id, kTypeSparedByObjects);
         g.write(kObject, players::ObjectFields::type_id, kObjectTypeSparingB);
         return near(a(kTarget), kObject);
       }},
      {"a target that cannot be hit",
       [&] {
         // Removes the colliding and active flags, leaving an actor that is in use but cannot be
         // hit.
         g.write(a(kTarget), Actor::flags, kActorInUse);
         return near(a(kTarget), a(kAttacker));
       }},
      {"the same descriptor kind", [&] { return near(a(kTarget), a(kSecond12)); }},
      {"a player hitting itself: the same kind", [&] { return near(p[0], p[0]); }},
      {"a box target of an actor", [&] { return near(a(kBox), a(kAttacker)); }},
      {"kind 6 target of an actor",
       [&] {
         g.write(w.descriptors[kOther1], ActorDescriptor::kind, kDescTrigger6);
         return near(a(kOther1), a(kAttacker));
       }},
      {"its own projectile sparing its owner",
       [&] {
         // Both parts are needed for the refusal: the target owns the projectile, and the object
         // type carries the sparing flag. The next test drops the flag and the hit lands.
         g.write(kObject, players::ObjectFields::source, a(kTarget));
         g.write_u32(kObjectType, players::kObjectTypeSparesOwner);
         return near(a(kTarget), kObject);
       }},
      {"an area hit beyond reach",
       [&] {
         Hit h = near(a(kTarget), a(kAttacker));
         // 10 + 10.5 = 20.5, just over the reach of 20.
         h.origin[0] -= 10.5f;
         return h;
       }},
  };
  for (const Case& c : cases) {
    fresh();
    const Hit h = c.setup();
    // The copies are taken after the case's own writes and before the hit, so the set-up itself is
    // not reported as a change.
    const std::vector<uint8_t> target = bytes(h.target, Actor::size), attacker = bytes(a(kAttacker), Actor::size);
    apply(h);
    EXPECT_EQ(bytes(h.target, Actor::size), target) << c.name;
    EXPECT_EQ(bytes(a(kAttacker), Actor::size), attacker) << c.name;
    EXPECT_TRUE(services.hooks.empty()) << c.name;
    services.hooks.clear();
  }
}

// The counterpart of the refusals: each case comes close to a rule without breaking it, and the
// hook must run exactly once.
TEST_F(HitApplyTest, HitsWithinReachAndTheSpecialSourcesGoThrough) {
  struct Case {
    const char* name;
    std::function<Hit()> setup;
  };
  const Case cases[] = {
      {"a player that cannot be hit otherwise",
       [&] {
         // Without the colliding flag an ordinary actor would be refused. The player flag is
         // enough to let the hit through.
         g.write(p[0], Actor::flags, kActorPlayer);
         return near(p[0], a(kAttacker));
       }},
      {"kinds 1, 4, 7, 11 and 12 by an actor", [&] { return near(a(kTurret), a(kAttacker)); }},
      {"its own projectile without the sparing flag",
       [&] {
         g.write(kObject, players::ObjectFields::source, a(kTarget));
         return near(a(kTarget), kObject);
       }},
      {"just at reach",
       [&] {
         Hit h = near(a(kTarget), a(kAttacker));
         // 10 + 10 = 20 equals the reach exactly, so the limit itself counts as inside.
         h.origin[0] -= 10.0f;
         return h;
       }},
      {"far away without the area test",
       [&] {
         Hit h = near(a(kTarget), a(kAttacker));
         h.origin[0] -= 1000.0f;
         // With the area test off the distance is not checked, and a hit from 1010 away lands.
         h.style.area = 0;
         return h;
       }},
  };
  for (const Case& c : cases) {
    fresh();
    apply(c.setup());
    EXPECT_EQ(services.hooks.size(), 1u) << c.name;
  }
}

// The results fit damage * (reach - distance) / distance. At 10 that is 100 * 10 / 10 = 100, at 5
// it is 100 * 15 / 5 = 300, and at 20 it is 0, so no hook runs. Distance 0 cannot be divided by
// and leaves the damage as it is.
TEST_F(HitApplyTest, ThePlayersFalloffScalesByTheDistanceLeft) {
  struct Case {
    const char* name;
    float dist;
    uint32_t kind_bits;
    bool player;
    int32_t damage;  // -1: no hook
  };
  const Case cases[] = {
      {"half reach", 10.0f, kHitKind21, true, 100},  {"quarter reach", 5.0f, kHitKind21, true, 300},
      {"at reach", 20.0f, kHitKind21, true, -1},     {"at distance 0: unscaled", 0.0f, kHitKind21, true, 100},
      {"another kind", 5.0f, kHitKind19, true, 100}, {"not a player", 5.0f, kHitKind21, false, 100},
  };
  for (const Case& c : cases) {
    fresh();
    // Without a part no zone factor applies, so the falloff is the one thing that can change the
    // damage. It is set again after each fresh().
    services.has_part = false;
    const uint32_t target = c.player ? p[0] : a(kTarget);
    Hit h = near(target, kObject);
    h.origin[0] = g.read(target, Actor::position[0]) - c.dist;
    h.style.kind_bits = c.kind_bits;
    apply(h);
    EXPECT_EQ(hooked_damage(), c.damage) << c.name;
  }
  fresh();
  services.has_part = false;
  // Any part index other than kNoHit marks a direct collision. At distance 5 the falloff would
  // give 300, so 100 shows that it was skipped.
  g.write(game::collision::kHomeResult, CollisionResult::part_index, 0);
  Hit h = near(p[0], kObject);
  h.style.kind_bits = kHitKind21;
  h.origin[0] = g.read(p[0], Actor::position[0]) - 5.0f;
  apply(h);
  EXPECT_EQ(hooked_damage(), 100) << "no falloff after a direct collision";
}

// The two zones have different factors, so the damage tells which was used: 25 from the collision
// result, 50 from the nearest part, 100 without a zone. The result counts only when the source is
// a projectile, the touched record is the target and a part was hit.
TEST_F(HitApplyTest, TheZoneComesFromTheCollisionOrTheNearestPart) {
  const uint32_t result_zone = game::collision::kHomeResult + CollisionResult::part_record;
  g.write(result_zone, collision::HitZone::factor, 0.25f);
  services.part_factor = 0.5f;
  struct Case {
    const char* name;
    bool object_source;
    uint32_t touched_is_target;
    int32_t hit_index;
    bool has_part;
    bool from_result;
    int32_t damage;
  };
  const Case cases[] = {
      {"a projectile's direct hit", true, true, 2, true, true, 25},
      {"a projectile touching another record", true, false, 2, true, false, 50},
      {"a projectile without a collision hit", true, true, -1, true, false, 50},
      {"an actor source", false, true, 2, true, false, 50},
      {"no part found", false, true, 2, false, false, 100},
  };
  for (const Case& c : cases) {
    services.hooks.clear();
    services.part_queries.clear();
    services.has_part = c.has_part;
    g.write(game::collision::kHomeResult, CollisionResult::object, c.touched_is_target ? a(kTarget) : a(kBox));
    g.write(game::collision::kHomeResult, CollisionResult::part_index, c.hit_index);
    Hit h = near(a(kTarget), c.object_source ? kObject : a(kAttacker));
    h.style.area = 0;
    apply(h);
    ASSERT_EQ(services.hooks.size(), 1u) << c.name;
    EXPECT_EQ(hooked_damage(), c.damage) << c.name;
    // The nearest part is not searched for when the collision already gives the zone.
    EXPECT_EQ(services.part_queries.size(), c.from_result ? 0u : 1u) << c.name;
    // The hook's record carries the address of the zone that was used, or 0 when no part was
    // found.
    const uint32_t zone = c.from_result ? result_zone : (c.has_part ? services.part_queries.at(0) : 0);
    EXPECT_EQ(services.hooks[0].record[4], zone) << c.name;
  }
}

// Selector 0 accepts the factor 0.5 and selector 1 accepts 0.25; any other pairing does no damage.
// In an accepted zone the factor serves as a key and not as a multiplier, so 100 stays 100 and
// does not become 50.
TEST_F(HitApplyTest, Type2004TakesDamageOnlyInItsAcceptedZoneAndUnscaled) {
  struct Case {
    int32_t selector;
    float factor;
    int32_t damage;
  };
  const Case cases[] = {{0, kZoneA, 100}, {0, kZoneB, -1}, {1, kZoneB, 100}, {1, kZoneA, -1}, {0, 1.0f, -1}};
  for (const Case& c : cases) {
    fresh();
    g.write(a(kTarget), Actor::type_id, kTypeZoneTarget);
    g.write(ctl(a(kTarget)), zone_target::zone_selector, c.selector);
    services.part_factor = c.factor;
    apply(near(a(kTarget), a(kAttacker)));
    EXPECT_EQ(hooked_damage(), c.damage) << c.selector << " " << c.factor;
  }
}

// Follows one hit through both sides: the words handed to the target's hook, the target's record
// of who hit it, and the mark on the attacker. The scale of 2 applies to the range, 15 * 2 = 30,
// and leaves the damage at 40.
TEST_F(HitApplyTest, TheRecordAndTheTargetsWordsAfterADamagingHit) {
  services.scale = 2.0f;
  Hit h = near(a(kTarget), a(kAttacker), 40);
  h.style.kind_bits = kHitKind22;
  apply(h);
  ASSERT_EQ(services.hooks.size(), 1u);
  const behaviourtest::HookCall& call = services.hooks[0];
  EXPECT_EQ(call.actor, a(kTarget));
  EXPECT_EQ(call.controller, ctl(a(kTarget)));
  EXPECT_EQ(call.record[0], a(kAttacker));
  EXPECT_EQ(call.record[1], 40u);
  EXPECT_EQ(std::bit_cast<float>(call.record[2]), kRange * 2.0f) << "range times the source's scale";
  EXPECT_EQ(call.record[3], kHitKind22);
  EXPECT_EQ(g.read(ctl(a(kTarget)), C::last_hitter), a(kAttacker));
  EXPECT_EQ(g.read(ctl(a(kTarget)), C::hit_marker), 1u);
  EXPECT_EQ(g.read(ctl(a(kTarget)), C::hit_flash_timer), kTimer);
  EXPECT_EQ(g.read(ctl(a(kAttacker)), C::flags) & kControllerLandedHit, kControllerLandedHit);
}

// Zero damage skips the hook, the target's hit marker and flash timer, and the attacker's
// landed-hit flag. The last hitter and the push do not depend on damage and are still written.
TEST_F(HitApplyTest, AHitWithoutDamageStillPushesAndMarksOnlyTheAttacker) {
  apply(near(a(kTarget), a(kAttacker), 0));
  EXPECT_TRUE(services.hooks.empty());
  EXPECT_EQ(g.read(ctl(a(kTarget)), C::last_hitter), a(kAttacker));
  EXPECT_EQ(g.read(ctl(a(kTarget)), C::hit_marker), 0u);
  EXPECT_EQ(g.read(ctl(a(kTarget)), C::hit_flash_timer), 0.0f);
  EXPECT_EQ(g.read(ctl(a(kAttacker)), C::flags) & kControllerLandedHit, 0u);
  EXPECT_EQ(velocity(a(kTarget), 0), 4.0f);
  // This target's upward push gets the lift factor: 4 * 2 = 8, times 2, gives 16. The two
  // horizontal parts stay at 4 and 12.
  EXPECT_EQ(velocity(a(kTarget), 1), 8.0f * kLiftFromActor);
  EXPECT_EQ(velocity(a(kTarget), 2), 12.0f);
}

TEST_F(HitApplyTest, TheLastAttackerIsTheProjectileOwnerOrTheSourceActor) {
  apply(near(a(kTarget), kObject));
  EXPECT_EQ(g.read(ctl(a(kTarget)), C::last_hitter), a(kOther1));
  // An ownerless projectile must overwrite the earlier hitter with 0, so the first owner does not
  // keep credit for the second hit.
  g.write(kObject, players::ObjectFields::source, 0u);
  apply(near(a(kTarget), kObject));
  EXPECT_EQ(g.read(ctl(a(kTarget)), C::last_hitter), 0u);
  EXPECT_EQ(g.read(ctl(a(kOther1)), C::flags) & kControllerLandedHit, 0u) << "only a source actor is marked";
}

// The doubling depends on the projectile's owner at the time of the hit. In the last step the
// player's timer is still running, but another actor owns the projectile and the damage returns to
// 30.
TEST_F(HitApplyTest, APlayersProjectileHitsTwiceAsHardWhileItsTimerRuns) {
  g.write(kObject, players::ObjectFields::source, p[1]);
  apply(near(a(kTarget), kObject, 30));
  EXPECT_EQ(hooked_damage(), 30);
  services.hooks.clear();
  g.write(p[1], game::player::Player::effect_timers[2], 2.5f);
  apply(near(a(kTarget), kObject, 30));
  EXPECT_EQ(hooked_damage(), 60);
  services.hooks.clear();
  g.write(kObject, players::ObjectFields::source, a(kOther1));
  apply(near(a(kTarget), kObject, 30));
  EXPECT_EQ(hooked_damage(), 30) << "not for another owner";
}

// The heavy flag replaces the push with a straight upward one, while the shake flag leaves it
// alone. With both set the push is the heavy one and the shake takes its values from the shake
// flag. A creature is pushed too, with its lift factor applied, but no view shakes.
TEST_F(HitApplyTest, AttackFlagsPushUpAndShakeAHitPlayersView) {
  struct Case {
    const char* name;
    uint32_t attack;
    uint32_t target_is_player;
    float velocity[3];
    bool shakes;
    float strength[3];
    float radius;
  };
  const Case cases[] = {
      {"heavy", kEntryAttackHeavy, true, {0.0f, 175.0f, 0.0f}, true, {kHeavyS, 50.0f, kHeavyS}, kHeavyR},
      {"shake", kEntryAttackShake, true, {4.0f, 8.0f, 12.0f}, true, {kShakeS, 100.0f, kShakeS}, kShakeR},
      {"both: the shake's",
       kEntryAttackShake | kEntryAttackHeavy,
       true,
       {0.0f, 175.0f, 0.0f},
       true,
       {kShakeS, 100.0f, kShakeS},
       kShakeR},
      {"heavy on a creature", kEntryAttackHeavy, false, {0.0f, 175.0f * kLiftFromActor, 0.0f}, false, {}, 0},
  };
  for (const Case& c : cases) {
    fresh();
    // The attack flags are read from the attacker's controller, not from the hit's arguments.
    g.write(ctl(a(kAttacker)), C::entry_flags, c.attack);
    const uint32_t target = c.target_is_player ? p[0] : a(kTarget);
    const Hit h = near(target, a(kAttacker));
    apply(h);
    for (uint32_t i = 0; i < 3; i++) EXPECT_FLOAT_EQ(velocity(target, i), c.velocity[i]) << c.name << " " << i;
    ASSERT_EQ(services.shakes.size(), c.shakes ? 1u : 0u) << c.name;
    if (!c.shakes) continue;
    const behaviourtest::ShakeCall& s = services.shakes[0];
    EXPECT_EQ(s.view, kView) << c.name;
    for (uint32_t i = 0; i < 3; i++) {
      EXPECT_EQ(s.strength[i], c.strength[i]) << c.name;
      // The shake starts at the hit's origin, not at the position of the attacker or the player.
      EXPECT_EQ(s.origin[i], h.origin[i]) << c.name;
    }
    EXPECT_EQ(s.radius, c.radius) << c.name;
    EXPECT_EQ(s.state, kShakeChannelState) << c.name;
    services.shakes.clear();
  }
}

// The faked angle is 0.8 and the turn scale 0.5, so one hit turns the heading from 1.0 to 1.4. The
// three hits share one image: the last must leave 1.4 in place, because its source is a
// projectile.
TEST_F(HitApplyTest, TheTargetTurnsTowardASourceActorOnlyWhenAsked) {
  services.angle = 0.8f;
  g.write(a(kTarget), Actor::heading, 1.0f);
  Hit h = near(a(kTarget), a(kAttacker));
  h.style.turn = 0;
  apply(h);
  EXPECT_EQ(g.read(a(kTarget), Actor::heading), 1.0f);
  h.style.turn = 1;
  apply(h);
  EXPECT_FLOAT_EQ(g.read(a(kTarget), Actor::heading), 1.0f + 0.8f * kTurn);
  h = near(a(kTarget), kObject);
  h.style.turn = 1;
  apply(h);
  EXPECT_FLOAT_EQ(g.read(a(kTarget), Actor::heading), 1.0f + 0.8f * kTurn) << "not toward a projectile";
}

// Without a source actor the direction runs from the origin to the target, and only the strength 4
// of the push word is used. The upward part is 4 * 0.5 = 2 for the turret and gets a further
// factor 3, giving 6, for the first target.
TEST_F(HitApplyTest, APushAwayFromTheOriginWithoutASourceActor) {
  apply(near(a(kTarget), kObject));  // origin 10 to -x: pushed along +x
  EXPECT_FLOAT_EQ(velocity(a(kTarget), 0), 4.0f);
  EXPECT_FLOAT_EQ(velocity(a(kTarget), 1), 4.0f * kAwayY * kLiftAway);
  EXPECT_FLOAT_EQ(velocity(a(kTarget), 2), 0.0f);
  apply(near(a(kTurret), kObject));
  EXPECT_FLOAT_EQ(velocity(a(kTurret), 1), 4.0f * kAwayY);
}

TEST_F(HitApplyTest, ThePushExceptionsByTypeAndKind) {
  struct Case {
    const char* name;
    uint16_t type;
    uint32_t target;  // index
    uint32_t source;  // 0 for the projectile, else actor index + 1
    uint16_t source_type;
    bool pushed;
  };
  std::vector<Case> cases;
  for (const uint16_t type : kTypesNeverPushed) cases.push_back({"never pushed", type, kTarget, kObject, 1000, false});
  cases.push_back({"a box", 1000, kBox, kObject, 1000, false});
  cases.push_back({"1206 by a 1017 actor", kTypePushedOnlyBy, kTarget, kAttacker + 1, kTypePusher, true});
  cases.push_back({"1206 by another actor", kTypePushedOnlyBy, kTarget, kAttacker + 1, 1000, false});
  // The projectile is given the pusher's type number as well, so the number alone must not be
  // enough: the source has to be an actor.
  cases.push_back({"1206 by a projectile", kTypePushedOnlyBy, kTarget, kObject, kTypePusher, false});
  cases.push_back({"an ordinary type", 1000, kTarget, kObject, 1000, true});
  for (const Case& c : cases) {
    fresh();
    services.has_part = false;
    g.write(a(c.target), Actor::type_id, c.type);
    // kObject stands for the projectile itself. Any other value is an actor index plus 1, so
    // kAttacker + 1 leads back to actor 0.
    const uint32_t source = c.source == kObject ? kObject : a(c.source - 1);
    g.write(source, Actor::type_id, c.source_type);
    apply(near(a(c.target), source));
    // Checking the x part is enough, since both kinds of push give it a nonzero value here.
    EXPECT_EQ(velocity(a(c.target), 0) != 0.0f, c.pushed) << c.name << " " << c.type;
    // Type 2004 takes damage only in a matching zone, and no part is found in this test, so its
    // hook is not expected to run.
    if (c.type != kTypeZoneTarget) {
      EXPECT_EQ(services.hooks.size(), 1u) << "the hook still runs: " << c.name;
    }
  }
}

// Each handler is told apart by what its hit leaves behind: the kind in the hook's record, the
// heading after the turn, and whether a distant hit is refused.
TEST_F(HitApplyTest, TheNineHandlersAddTheirAreaTurnAndKind) {
  struct Case {
    uint32_t handler;
    HitStyle style;
  };
  const Case cases[] = {
      {sym::msg_hit_direct_k19, {0, 0, kHitKind19}},    {sym::msg_hit_area_k19, {1, 0, kHitKind19}},
      {sym::msg_hit_area_turn_k19, {1, 1, kHitKind19}}, {sym::msg_hit_area_k20, {1, 0, kHitKind20}},
      {sym::msg_hit_area_turn_k20, {1, 1, kHitKind20}}, {sym::msg_hit_area_k21, {1, 0, kHitKind21}},
      {sym::msg_hit_area_turn_k21, {1, 1, kHitKind21}}, {sym::msg_hit_area_k22, {1, 0, kHitKind22}},
      {sym::msg_hit_area_turn_k22, {1, 1, kHitKind22}},
  };
  services.angle = 1.0f;
  for (const Case& c : cases) {
    fresh();
    Hit h = near(a(kTarget), a(kAttacker));
    // The payload holds five words: the origin as raw float bits, then the packed strength and
    // push. bit_cast keeps the bits, where a plain conversion would round the coordinates to
    // integers.
    const Payload payload{std::bit_cast<uint32_t>(h.origin[0]), std::bit_cast<uint32_t>(h.origin[1]),
                          std::bit_cast<uint32_t>(h.origin[2]), h.strength, h.push};
    const Message m{a(kTarget), a(kAttacker), kId, payload};
    call_handler(g, c.handler, m);
    ASSERT_EQ(services.hooks.size(), 1u) << std::hex << c.handler;
    EXPECT_EQ(services.hooks[0].record[3], c.style.kind_bits) << std::hex << c.handler;
    EXPECT_EQ(g.read(a(kTarget), Actor::heading), c.style.turn ? kTurn : 0.0f) << std::hex << c.handler;

    // The second message differs only in an origin 1000 further away. A handler with the area test
    // must refuse it and the direct one must let it through. The list is emptied first, so the
    // count belongs to this message alone.
    services.hooks.clear();
    Message far = m;
    far.payload[0] = std::bit_cast<uint32_t>(h.origin[0] - 1000.0f);
    call_handler(g, c.handler, far);
    EXPECT_EQ(services.hooks.size(), c.style.area ? 0u : 1u) << "area " << std::hex << c.handler;
  }
}

// The check on the record's kind belongs to the direct handler and not to the shared hit routine.
// The same message changes nothing through the direct handler and lands through an area handler.
TEST_F(HitApplyTest, TheDirectHandlerHitsActorsOnly) {
  g.write(a(kTarget), Actor::kind, kRecordWorldItem);
  const Hit h = near(a(kTarget), a(kAttacker));
  const Message m{a(kTarget),
                  a(kAttacker),
                  kId,
                  {std::bit_cast<uint32_t>(h.origin[0]), std::bit_cast<uint32_t>(h.origin[1]),
                   std::bit_cast<uint32_t>(h.origin[2]), h.strength, h.push}};
  // Taken after the kind was changed, so the comparison covers only what the handler does.
  const std::vector<uint8_t> before = bytes(a(kTarget), Actor::size);
  call_handler(g, sym::msg_hit_direct_k19, m);
  EXPECT_TRUE(services.hooks.empty());
  EXPECT_EQ(bytes(a(kTarget), Actor::size), before);
  call_handler(g, sym::msg_hit_area_k19, m);
  EXPECT_EQ(services.hooks.size(), 1u) << "the area handlers take any record";
}

}  // namespace
