// The behaviour families' level: creatures of the first level's kind whose
// behaviour ids pick their family's behaviour record (BehaviourTable) and
// state tables, which go on into every creature's table.
#include <stdexcept>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/alerts.h"
#include "game/records/actor/anim_step.h"
#include "game/records/actor/creature.h"
#include "game/records/actor/creature_reactions.h"
#include "game/records/actor/geometry.h"
#include "game/records/actor/level_objects.h"
#include "game/records/actor/props.h"
#include "game/records/behaviour/character_words.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/special_families.h"
#include "tools/testcart/actors_level.h"
#include "tools/testcart/actors_parts.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"

namespace testcart::actors {

namespace {

namespace lv = testcart::level;
using game::actor::ActorDescriptor;
using levelkit::Record;
namespace fm = families;

constexpr uint32_t kWalker = game::actor::mover_choice::kSolid;

// Followers and wanderers: a follower that has lost its leader wanders,
// standing where its wander takes it (state 11).
uint16_t wanderers(Cart& c) {
  namespace cd = game::behaviour::creature_data;
  const uint32_t wander = lv::state_table(c, 0, {{11, sym::wanderer_enter, sym::creature_hold, kWalker, lv::kAnimIdle}},
                                          game::actor::creature_data::kStateTable);
  behaviour(c, fm::kBehaviourWanderer, sym::follower_update, wander);
  behaviour(c, fm::kBehaviourFollower, sym::follower_update, wander);
  c.put(cd::kFollowDecay, 0.1f);
  c.put(cd::kWanderTimerLow, 30.0f), c.put(cd::kWanderTimerHigh, 60.0f);
  c.put(cd::kWanderOffsetLow, -50.0f), c.put(cd::kWanderOffsetHigh, 50.0f);
  c.put(cd::kEnterOffsetLow, -50.0f), c.put(cd::kEnterOffsetHigh, 50.0f);
  c.put(cd::kEnterSpeedLow, 2.0f), c.put(cd::kEnterSpeedHigh, 4.0f);
  c.put(cd::kEnterTurnLow, 0.1f), c.put(cd::kEnterTurnHigh, 0.2f);
  c.put(cd::kVaryLow, 0.8f), c.put(cd::kVaryHigh, 1.2f);
  return creature_with(c, fm::kBehaviourFollower);
}

// The arena boss and its device (their behaviour records' switch-in
// callbacks are their inits).
void boss_and_device(Cart& c, uint16_t& boss_desc, uint16_t& device_desc) {
  namespace bs = game::behaviour::families::boss;
  // Its clips are the idle one: it keeps to its start point (a walk moves by its root).
  using lv::kAnimIdle;
  const uint32_t next = game::actor::creature_data::kStateTable;
  const uint32_t boss = lv::state_table(c, 0,
                                        {{43, 0, sym::boss_anim_to_17_b, kWalker, kAnimIdle},
                                         {17, sym::boss_set_mode_1, sym::boss_anim_to_4_a, kWalker, kAnimIdle},
                                         {18, 0, sym::boss_state_track, kWalker, kAnimIdle},
                                         {4, 0, sym::boss_anim_to_55, kWalker, kAnimIdle},
                                         {55, sym::boss_aim_start, sym::boss_state_return, kWalker, kAnimIdle},
                                         {56, sym::boss_device_on, sym::boss_state_regen, kWalker, kAnimIdle},
                                         {58, sym::boss_device_off, sym::boss_anim_to_57, kWalker, kAnimIdle},
                                         {57, 0, sym::boss_anim_to_60, kWalker, kAnimIdle},
                                         {60, 0, sym::boss_anim_to_4_b, kWalker, kAnimIdle},
                                         {53, 0, sym::boss_anim_to_4_c, kWalker, kAnimIdle}},
                                        next);
  const uint32_t device = lv::state_table(c, 0, {{59, sym::boss_wake, sym::boss_nop, kWalker, kAnimIdle}}, next);
  behaviour(c, fm::kBehaviourBoss, sym::boss_health_watch, boss, sym::boss_init);
  behaviour(c, fm::kBehaviourDevice, sym::boss_device_step, device, sym::boss_device_init);
  // Every hit point counts as hurt and as badly hurt: it starts its loop at once.
  c.put(bs::kHurtFraction, 1.0f), c.put(bs::kPhase2Fraction, 1.0f);
  c.put(bs::kInitTurn, 0.1f), c.put(bs::kLimitA, 2.0f), c.put(bs::kLimitB, 4.0f);
  c.put(bs::kTrackTurn, 1.0f), c.put(bs::kReturnTurn, 1.0f), c.put(bs::kRegenTurn, 1.0f), c.put(bs::kReturnNear, 50.0f);
  c.put(bs::kRegenPeriod, 30.0f), c.put(bs::kMeter04, 1.0f), c.put(bs::kMeter14, 1.0f), c.put(bs::kMeter18, 1.0f);
  c.put(bs::kKnockY, 5.0f), c.put(bs::kKnockZ, 10.0f), c.put(bs::kKnockTurn, 0.0f);
  c.put(bs::kDeviceInitTime, 0.0f), c.put(bs::kDeviceOnTime, 5.0f), c.put(bs::kDeviceOffTime, 0.0f);
  c.put(bs::kStageTime, 10.0f);
  boss_desc = creature_with(c, fm::kBehaviourBoss);
  device_desc = creature_with(c, fm::kBehaviourDevice);
}

// The circling flyer: chasing (18 as chosen, and 4), biting (17) on touch,
// circling (7) and flying (6), all on the ground's walk; it stands and
// chooses (0, 11) as every creature.
uint16_t circling_flyer(Cart& c) {
  namespace fl = game::behaviour::families::flyer;
  constexpr uint32_t kTurnToGoal = 0x400;
  using lv::kAnimCreatureAttack, lv::kAnimCreatureWalk;
  const uint32_t table = lv::state_table(
      c, 0,
      {{18, 0, sym::flyer_state_chase, kWalker, kAnimCreatureWalk, 1.0f, 0, kTurnToGoal},
       {4, 0, sym::flyer_state_chase, kWalker, kAnimCreatureWalk, 1.0f, 0, kTurnToGoal},
       {17, 0, sym::flyer_state_chase, kWalker, kAnimCreatureAttack, 1.0f, 0, kTurnToGoal},
       {19, 0, sym::flyer_nop, kWalker, kAnimCreatureAttack},
       {7, sym::flyer_pick_circle_point, sym::flyer_state_circle, kWalker, kAnimCreatureWalk, 1.0f, 0, kTurnToGoal},
       {6, 0, sym::flyer_state_fly, kWalker, kAnimCreatureWalk, 1.0f, 0, kTurnToGoal}},
      game::actor::creature_data::kStateTable);
  behaviour(c, fm::kBehaviourCircler, 0, table, sym::flyer_init);
  for (const fl::CirclePick& k : {fl::kCircleStep, fl::kCircleEnter}) {
    const std::pair<uint32_t, float> values[] = {{k.r1, 150.0f}, {k.r2, 200.0f}, {k.r3, 0.0f},
                                                 {k.a4, 0.0f},   {k.a5, -1.0f},  {k.a6, 1.0f},
                                                 {k.h7, 0.5f},   {k.h8, 0.0f},   {k.h9, 0.0f}};
    for (const auto& [at, v] : values) c.put(guest::Global<float>{at}, v);
  }
  c.put(fl::kCircleRate, 0.1f), c.put(fl::kCircleSpeed, 4.0f), c.put(fl::kCircleTurn, 0.2f);
  c.put(fl::kRepickLow, 30.0f), c.put(fl::kRepickHigh, 60.0f);
  c.put(fl::kRepick1000Low, 30.0f), c.put(fl::kRepick1000High, 60.0f);
  c.put(fl::kCircleMinTime, 30.0f), c.put(fl::kCircleNear, 60.0f), c.put(fl::kCircleMaxTime, 90.0f);
  c.put(fl::kInitTurn, 0.2f), c.put(fl::kChaseRate, 0.1f), c.put(fl::kChaseSpeed, 4.0f), c.put(fl::kChaseTurn, 0.2f);
  c.put(fl::kEnterLow, 30.0f), c.put(fl::kEnterHigh, 60.0f);
  c.put(fl::kEnter1000Low, 30.0f), c.put(fl::kEnter1000High, 60.0f);
  c.put(fl::kFlySpeed, 4.0f), c.put(fl::kFlyTurn, 0.2f);
  Record d = lv::descriptor_fields(lv::kDescCreature);
  d.set(game::actor::creature_desc::behaviour_ids[0], fm::kBehaviourCircler);
  d.set(guest::Field<float>{0x48}, 150.0f);  // its bite's range
  return c.add_descriptor(d.bytes());
}

// The bumper: a creature of the first level's kind whose behaviour's
// switch-in puts in its touch hook.
uint16_t bumper(Cart& c) {
  namespace bp = game::behaviour::families::bumper;
  // A table of its own (no rows of its own) so that its switch-in runs.
  const uint32_t table = lv::state_table(c, 0, {}, game::actor::creature_data::kStateTable);
  behaviour(c, fm::kBehaviourBumper, 0, table, sym::bumper_init);
  c.put(bp::kPushY, 2.0f), c.put(bp::kPushZ, 10.0f), c.put(bp::kPushTurn, 0.0f);
  return creature_with(c, fm::kBehaviourBumper, false);
}

// The turret: kind 4 set up as a spinning object; its tracking (1, 65) and
// aimed (66) states aim at what it sees and slide it along its rail, which
// it patrols while it sees nothing. It moves as the platform does.
uint16_t turret(Cart& c) {
  namespace td = game::actor::turret_desc;
  namespace rl = game::actor::rail;
  constexpr uint32_t kFree = game::actor::kMoverSight;
  lv::kind_setup(c, game::actor::kDescTurret, sym::spinner_init);
  lv::state_table(c, game::actor::kSpinnerTables,
                  {{1, 0, sym::turret_track_until_aimed, kFree, lv::kAnimIdle},
                   {65, 0, sym::turret_track_until_aimed, kFree, lv::kAnimIdle},
                   {66, 0, sym::turret_track_while_aimed, kFree, lv::kAnimIdle},
                   {67, sym::func_0024BA0C, 0, kFree, lv::kAnimIdle}});
  namespace rd = game::actor::rail_data;
  c.put(rd::kPatrolEnd, 1.0f), c.put(rd::kMax, 1.0f);
  c.put(game::actor::prop_data::kSpinnerYawHalf, 0.5f);
  Record d(0xC0);
  d.set(ActorDescriptor::kind, game::actor::kDescTurret).set(ActorDescriptor::flags, lv::kDescActive);
  d.set(ActorDescriptor::hit_points, 50);
  d.set(game::actor::prop_desc::z_part, -1).set(game::actor::prop_desc::x_part, -1);
  d.set(td::turn_rate, 0.1f).set(td::yaw_limit, 10.0f).set(td::view_range, 400.0f).set(td::view_angle, 0.5f);
  d.set(td::fire_range, 300.0f).set(td::fire_angle, 0.2f);
  d.set(td::mode_in_view, game::actor::kRailFollow).set(td::mode_idle, game::actor::kRailPatrol);
  d.set(rl::rise, 0.0f)
      .set(rl::length, fm::kTurretRail)
      .set(rl::direction, 1.5707964f)
      .set(rl::speed, fm::kTurretRailSpeed);
  return c.add_descriptor(d.bytes());
}

// A collectable of the characters' behaviour: its switch-in puts in its
// touch hook, its per-frame step runs its timers, and its table binds the
// watch (4), the idle walk (3), the walk after a wall (7) and the greeting
// (62). Placed creatures start in every creature's state 0; a pooled one
// starts in 2 and goes on into 4 once its table is its behaviour's, so a
// spawner gives birth to it (a spawner of type 4022 names its children
// 1023).
void character(Cart& c, uint16_t& spawner_type, uint16_t& spawner_desc) {
  namespace cw = game::behaviour::character::data;
  using lv::kAnimCreatureWalk, lv::kAnimIdle;
  const uint32_t table =
      lv::state_table(c, 0,
                      {{4, sym::character_talk_timer_init, sym::character_watch_update, kWalker, kAnimIdle},
                       {3, 0, sym::character_idle_update, kWalker, kAnimCreatureWalk},
                       {7, 0, sym::character_walk_update, kWalker, kAnimCreatureWalk},
                       {62, 0, sym::character_greet_update, kWalker, kAnimIdle}},
                      game::actor::creature_data::kStateTable);
  behaviour(c, fm::kBehaviourCharacter, sym::character_timer_update, table, sym::collectable_init);
  c.put(cw::wall_time, 30.0f), c.put(cw::arrive_sq, 2500.0f), c.put(cw::talk_base, 60.0f);
  c.put(cw::tilt_decay, 0.1f), c.put(cw::talk_stagger, 10.0f), c.put(cw::first_talk_base, 60.0f);
  c.put(cw::walk_arrive, 50.0f), c.put(cw::walk_time, 120.0f), c.put(cw::greet_range_sq, 40000.0f);
  const uint16_t type = c.add_type(fm::kCharacterTypeId, lv::actor_type_data(lv::kTypeCreature));
  const uint16_t desc = creature_with(c, fm::kBehaviourCharacter);
  spawner_type = c.add_type(fm::kCharacterSpawnerTypeId, lv::actor_type_data(lv::kTypeDoor));
  spawner_desc = c.add_descriptor(spawner_descriptor(type, desc, 10.0f));
}

// The hovering wobbler, born of a spawner as the collectable is: its
// switch-in sets its spin and hover, its per-frame step hovers and spins,
// and its table waits (4, with 11 as every creature's), winds up (43) and
// rams (15) until its ram's clip has played.
void wobbler(Cart& c, uint16_t& spawner_type, uint16_t& spawner_desc) {
  namespace wb = game::behaviour::families::wobbler;
  using lv::kAnimCreatureAttack, lv::kAnimIdle;
  const uint32_t table =
      lv::state_table(c, 0,
                      {{4, 0, sym::wobbler_state_idle, kWalker, kAnimIdle},
                       {11, 0, sym::wobbler_state_idle, kWalker, kAnimIdle},
                       {43, 0, sym::wobbler_check_count, kWalker, kAnimIdle},
                       {15, 0, sym::creature_anim_end_return, kWalker, kAnimCreatureAttack},
                       {40, sym::wobbler_death_enter, sym::wobbler_state_dead, kWalker, lv::kAnimCreatureHurt}},
                      game::actor::creature_data::kStateTable);
  behaviour(c, fm::kBehaviourWobbler, sym::wobbler_hover_step, table, sym::wobbler_init);
  c.put(wb::kNearBelow, 5.0f), c.put(wb::kNearAbove, 5.0f), c.put(wb::kHoverRising, 40.0f);
  c.put(wb::kHoverFalling, 20.0f), c.put(wb::kHealthOne, 1.0f), c.put(wb::kSpinScale, 1.0f);
  for (uint32_t k = 0; k < 3; k++) {
    c.put(guest::Global<float>{wb::kSpinBase[k]}, 0.02f + 0.01f * static_cast<float>(k));
    c.put(guest::Global<float>{wb::kSpinHurt[k]}, 0.05f);
    c.put(guest::Global<float>{wb::kInitRate[k]}, 0.02f);
  }
  // Health thresholds a quarter apart; waits of 20 to 40 frame steps.
  for (uint32_t i = 0; i < std::size(wb::kHealthRows); i++) {
    const wb::HealthRow& row = wb::kHealthRows[i];
    if (row.threshold != 0) c.put(guest::Global<float>{row.threshold}, 0.25f * static_cast<float>(i + 1));
    if (!row.wait_low_zero) c.put(guest::Global<float>{row.wait_low}, 20.0f);
    c.put(guest::Global<float>{row.wait_high}, 40.0f);
  }
  c.put(wb::kInitWaitLow, 20.0f), c.put(wb::kInitWaitHigh, 40.0f), c.put(wb::kInitHover, 30.0f);
  c.put(wb::kDeadDelay, 30.0f);
  const uint16_t type = c.add_type(fm::kWobblerTypeId, lv::actor_type_data(lv::kTypeCreature));
  const uint16_t desc = creature_with(c, fm::kBehaviourWobbler);
  spawner_type = c.add_type(fm::kWobblerSpawnerTypeId, lv::actor_type_data(lv::kTypeDoor));
  spawner_desc = c.add_descriptor(spawner_descriptor(type, desc, 10.0f));
}

}  // namespace

void add_family_level(Cart& c) {
  std::vector<lv::Placement> p(fm::kSlotCount);
  p[fm::kSlotPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, fm::kPlayerStart};
  p[fm::kSlotWanderer] = {lv::kTypeCreature, lv::kTypeIds[lv::kTypeCreature], wanderers(c), fm::kWandererAt};
  uint16_t boss = 0, device = 0;
  boss_and_device(c, boss, device);
  const uint16_t boss_type = c.add_type(fm::kBossTypeId, lv::actor_type_data(lv::kTypeCreature));
  p[fm::kSlotBoss] = {boss_type, fm::kBossTypeId, boss, fm::kBossAt};
  p[fm::kSlotDevice] = {lv::kTypeCreature, lv::kTypeIds[lv::kTypeCreature], device, fm::kDeviceAt};
  const uint16_t flyer_type = c.add_type(fm::kFlyerTypeId, lv::actor_type_data(lv::kTypeCreature));
  p[fm::kSlotFlyer] = {flyer_type, fm::kFlyerTypeId, circling_flyer(c), fm::kFlyerAt};
  p[fm::kSlotBumper] = {lv::kTypeCreature, lv::kTypeIds[lv::kTypeCreature], bumper(c), fm::kBumperAt};
  const uint16_t turret_type = c.add_type(fm::kTurretTypeId, lv::actor_type_data(lv::kTypeDoor));
  p[fm::kSlotTurret] = {turret_type, fm::kTurretTypeId, turret(c), fm::kTurretAt};
  uint16_t character_spawner = 0, character_spawner_desc = 0;
  character(c, character_spawner, character_spawner_desc);
  p[fm::kSlotCharacterSpawner] = {character_spawner, fm::kCharacterSpawnerTypeId, character_spawner_desc,
                                  fm::kCharacterSpawnerAt};
  uint16_t wobbler_spawner = 0, wobbler_spawner_desc = 0;
  wobbler(c, wobbler_spawner, wobbler_spawner_desc);
  p[fm::kSlotWobblerSpawner] = {wobbler_spawner, fm::kWobblerSpawnerTypeId, wobbler_spawner_desc,
                                fm::kWobblerSpawnerAt};
  c.add_level_data(fm::kLevelId, lv::level_container(lv::placements_block(p), lv::events_block({}, {})),
                   lv::persistence({fm::kSlotCharacterSpawner, fm::kSlotWobblerSpawner}));
  c.add_start_point(fm::kLevelCode, lv::start_point(fm::kPlayerStart, lv::kPlayerHeading, fm::kLevelId));
  c.set_level_order(fm::kOrderIndex, fm::kLevelCode);
}

}  // namespace testcart::actors
