// The creatures' level: creatures of the first level's kind whose behaviour
// ids give them state tables of their own, each state naming the game's
// small state callbacks and animation selectors, so that what a creature
// does in a state is the game's own code: its actions and dodges, its
// timers, its aim, its turns toward a noise. Their tables go on into every
// creature's.
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/action_choice.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/anim_selectors.h"
#include "game/records/actor/anim_step.h"
#include "game/records/actor/creature.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/actor/creature_reactions.h"
#include "game/records/actor/geometry.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/creature_words.h"
#include "tools/testcart/actors_level.h"
#include "tools/testcart/actors_parts.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"

namespace testcart::actors {

namespace {

namespace lv = testcart::level;
namespace cr = creatures;
using game::actor::ActorDescriptor;
using levelkit::Blob;
using levelkit::Record;

constexpr uint32_t kWalker = game::actor::mover_choice::kSolid;
constexpr uint32_t kTurnToGoal = 0x400;
constexpr uint32_t kNext = game::actor::creature_data::kStateTable;
// A swimmer's rows: its idle check (and so its mode) holds while its clips blend.
constexpr uint32_t kSwimming = game::actor::kEntryIdleWhileHeld;

// Every mask word of a creature's descriptor carries the tables' bit in
// the ground's field; `words` are the chance words among them that are
// meant (the others stay 0, so that their actions are never chosen).
Record gallery_fields(uint8_t id, std::initializer_list<guest::Field<uint16_t>> words) {
  namespace dm = game::actor::desc_masks;
  Record d = creature_fields(id, false);
  for (auto w : {dm::m58, dm::m5a, dm::m68, dm::m6a, dm::m6c, dm::m6e, dm::m70}) d.set(w, uint16_t{kAnimMaskBit});
  for (auto w : {dm::m5c, dm::m5e, dm::m60, dm::m62, dm::m64, dm::m66}) d.set(w, uint16_t{0});
  for (auto w : words) d.set(w, uint16_t{kAnimMaskBit});
  d.set(dm::m72, int16_t{kAnimMaskBit}).set(dm::m74, int16_t{kAnimMaskBit});
  return d;
}

// What the gallery's creatures share, before every creature's table: a
// creature that has landed a hit holds (20) before it goes on, or (21)
// turns toward the noise it heard last.
uint32_t add_tail(Cart& c) {
  return lv::state_table(c, 0,
                         {{20, 0, sym::func_00246084, kWalker, sym::anim_pick_72_a},
                          {21, 0, sym::func_002475A8, kWalker, sym::anim_pick_72_b}},
                         kNext);
}

// The skirmisher: three actions chosen by their distances (15 within
// reach, 16 and 17 at their preferred distances), each timed by the
// creature's skill, and a dodge to either side of a player who faces it.
uint16_t skirmisher(Cart& c, uint32_t tail) {
  namespace ct = game::actor::creature_tuning;
  const uint32_t table =
      lv::state_table(c, 0,
                      {{0, 0, sym::creature_hold, kWalker, sym::anim_pick_58_a},
                       {11, sym::creature_alert_set, sym::creature_hold, kWalker, sym::anim_pick_58_b},
                       {4, 0, sym::creature_pursue, kWalker, sym::anim_pick_5a_a, 1.0f, 0, kTurnToGoal},
                       {6, 0, sym::creature_pursue, kWalker, sym::anim_pick_5a_b},
                       {15, sym::creature_skill_timer_a, sym::creature_timer_to_11_a, kWalker, sym::anim_pick_5e_a},
                       {16, sym::creature_skill_timer_b, sym::creature_timer_to_11_b, kWalker, sym::anim_pick_60_a},
                       {17, sym::func_00247E24, sym::func_00247E74, kWalker, sym::anim_pick_62_a},
                       {9, 0, sym::creature_dodge_hold, kWalker, sym::anim_pick_5c_a},
                       {10, 0, sym::creature_dodge_hold, kWalker, sym::anim_pick_5c_b},
                       {13, sym::state_cb_empty_a, sym::func_00247908, kWalker, sym::anim_pick_74_a}},
                      tail);
  behaviour(c, cr::kBehaviourSkirmisher, 0, table);
  Record d = gallery_fields(cr::kBehaviourSkirmisher, {ct::evade_chance, ct::chance15, ct::chance16, ct::chance17});
  d.set(ct::reach15, cr::kSkirmishReach).set(ct::preferred16, cr::kSkirmishNear).set(ct::preferred17, cr::kSkirmishFar);
  return c.add_descriptor(d.bytes());
}

// The brute: it approaches (18) and strikes (19) once each clip has
// played, a cooldown and a stagger timer set as it starts them; it faces
// its target between them and looks at a noise when alerted.
uint16_t brute(Cart& c, uint32_t tail) {
  namespace ct = game::actor::creature_tuning;
  const uint32_t table =
      lv::state_table(c, 0,
                      {{0, 0, sym::creature_hold, kWalker, sym::func_00242CB8},
                       {11, 0, sym::creature_face_target, kWalker, sym::anim_pick_68_a},
                       {4, 0, sym::creature_pursue_by_kind, kWalker, sym::anim_pick_5a_c, 1.0f, 0, kTurnToGoal},
                       {6, 0, sym::creature_pursue, kWalker, sym::anim_pick_5a_d},
                       {18, sym::func_002477E8, sym::func_00247908, kWalker, sym::anim_pick_64_a},
                       {19, sym::func_002478A8, sym::func_00247A70, kWalker, sym::func_00243328},
                       {13, sym::creature_drift_clear, sym::creature_alert_update, kWalker, sym::anim_pick_74_b}},
                      tail);
  behaviour(c, cr::kBehaviourBrute, 0, table);
  Record d = gallery_fields(cr::kBehaviourBrute, {ct::chance18, ct::chance19, ct::chance15, ct::chance16});
  d.set(ct::reach15, 0.0f).set(ct::preferred16, 0.0f);  // 15 and 16 only give the hold its choice of clips
  d.set(ct::reach18, cr::kBruteNotice).set(ct::least18, cr::kBruteReach).set(ct::reach19, cr::kBruteReach);
  return c.add_descriptor(d.bytes());
}

// The sniper: between holds it takes aim after a random delay; in aim
// (18) when the player stands in its cone, else it turns (49), then
// recovers (48).
uint16_t sniper(Cart& c, uint32_t tail) {
  namespace ct = game::actor::creature_tuning;
  const uint32_t table =
      lv::state_table(c, 0,
                      {{0, 0, sym::creature_hold, kWalker, sym::anim_pick_74_c},
                       {11, sym::func_002481BC, sym::creature_aim_attack, kWalker, sym::anim_pick_68_b},
                       {49, sym::func_00249820, sym::creature_aim_attack, kWalker, sym::anim_pick_70_a},
                       {48, sym::func_00247ED0, sym::func_00247F90, kWalker, sym::anim_pick_70_b},
                       {18, sym::func_00247F6C, sym::func_0024B044, kWalker, sym::anim_pick_64_b}},
                      tail);
  behaviour(c, cr::kBehaviourSniper, 0, table);
  Record d = gallery_fields(cr::kBehaviourSniper, {});
  d.set(game::actor::creature_desc::aim_range, cr::kSniperRange);
  return c.add_descriptor(d.bytes());
}

// The amphibian: one behaviour (4) in all three modes. On the ground it
// chases and, now and then while it roams, takes to the air (29); in the
// air it pursues and dives (17), bites what it dives into (7) and lands
// again (31); in the liquid (30 from the ground, 32 from the air) it
// swims, closes in on its prey and rests by it (7, 25), and it walks out
// again (33). Outside the air its body levels out every frame.
uint16_t amphibian(Cart& c, uint32_t tail) {
  namespace ct = game::actor::creature_tuning;
  const uint32_t ground =
      lv::state_table(c, 0,
                      {{0, sym::creature_alert_set, sym::creature_hold, kWalker, sym::anim_pick_by_mode},
                       {11, sym::creature_alert_set, sym::creature_hold, kWalker, sym::anim_pick_one_of_three_a},
                       {13, 0, sym::func_00247908, kWalker, sym::anim_pick_one_of_three_b},
                       {4, 0, sym::creature_pursue, kWalker, sym::anim_pick_5a_g, 1.0f, 0, kTurnToGoal},
                       {6, 0, sym::creature_pursue, kWalker, sym::func_00242A78},
                       {18, 0, sym::creature_pursue, kWalker, sym::func_00242AC0, 1.0f, 0, kTurnToGoal},
                       {29, 0, sym::func_00247A98, kWalker, sym::func_00242B08},
                       {30, 0, sym::creature_enter_mode2_a, kWalker, sym::func_00242B50}},
                      tail);
  const uint32_t air = lv::state_table(c, 0,
                                       {{4, sym::func_0024958C, sym::flyer_pursue_update, kWalker, sym::func_00242F80},
                                        {17, sym::func_00248AD8, sym::func_00249600, kWalker, sym::func_00243010},
                                        {7, 0, sym::func_00248D30, kWalker, sym::func_00243058},
                                        {31, 0, sym::creature_enter_mode0_a, kWalker, sym::func_002430E8},
                                        {32, 0, sym::creature_enter_mode2_b, kWalker, sym::func_00243370}},
                                       ground);
  const uint32_t water = lv::state_table(
      c, 0,
      {{4, sym::creature_alert_set, sym::creature_swim_cruise, kWalker, sym::func_002433B8, 1.0f, 0, kSwimming},
       {7, sym::creature_swim_pick_spot, sym::creature_swim_cruise, kWalker, sym::func_002437F0, 1.0f, 0, kSwimming},
       {25, sym::creature_swim_rest_timer, sym::creature_swim_rest, kWalker, sym::func_00243838, 1.0f, 0, kSwimming},
       {33, 0, sym::creature_enter_mode0_b, kWalker, sym::func_002438C8, 1.0f, 0, kSwimming}},
      ground);
  behaviour_modes(c, cr::kBehaviourAmphibian, sym::func_00248B54, {ground, air, water});
  Record d = gallery_fields(cr::kBehaviourAmphibian, {ct::chance18});
  for (uint32_t m = 1; m < 3; m++) d.set(game::actor::creature_desc::behaviour_ids[m], cr::kBehaviourAmphibian);
  d.set(ct::chance17, uint16_t{0x20});  // the dive, in the air's field
  d.set(ct::reach18, cr::kAmphibianNotice).set(ct::least18, 80.0f).set(ct::preferred17, 150.0f);
  return c.add_descriptor(d.bytes());
}

// The lunger: a swimmer alone (its only behaviour is the liquid's, 5); it
// cruises with pulsing strokes and lunges (17) at prey within its reach,
// rests by it and cruises on (7).
uint16_t lunger(Cart& c, uint32_t tail, uint32_t ground) {
  const uint32_t water = lv::state_table(
      c, 0,
      {{0, sym::creature_alert_set, sym::creature_swim_cruise, kWalker, sym::func_00243910, 1.0f, 0, kSwimming},
       {11, 0, sym::creature_swim_cruise, kWalker, sym::func_00243958, 1.0f, 0, kSwimming},
       {4, sym::creature_alert_set, sym::creature_swim_cruise, kWalker, sym::func_002439A0, 1.0f, 0, kSwimming},
       {17, sym::creature_swim_rest_timer, sym::creature_swim_rest_flagged, kWalker, sym::func_002439E8, 1.0f, 0,
        kSwimming},
       {7, 0, sym::creature_swim_cruise, kWalker, sym::func_00243A30, 1.0f, 0, kSwimming},
       {13, 0, sym::creature_swim_cruise, kWalker, sym::func_002429D8, 1.0f, 0, kSwimming}},
      tail);
  behaviour_modes(c, cr::kBehaviourLunger, 0, {ground, 0, water});
  Record d = gallery_fields(0, {});
  d.set(game::actor::creature_desc::behaviour_ids[2], cr::kBehaviourLunger);
  d.set(game::actor::creature_desc::lunge_reach, cr::kLungeReach);
  return c.add_descriptor(d.bytes());
}

// The relay: a calm creature whose states hand it on by themselves, with
// no player near: from its start (0) to the idle (11) at once (no speaker
// talks), from there on its clip's loop to 63, on to 4 (none of its modes
// calls first), on its loop to 65, out of which it leaves (2) and drifts, its state byte 7
// while it keeps the leave's row, starting afresh whenever its timer runs out.
// It shares the lunger's behaviour id, whose ground table the lunger never
// uses (it has no ground behaviour).
uint32_t relay_table(Cart& c, uint32_t tail) {
  return lv::state_table(c, 0,
                         {{0, sym::func_00246B18, sym::creature_wait_speech, kWalker, sym::anim_pick_58_a},
                          {11, sym::creature_drift_clear, sym::creature_anim_done_to_63, kWalker, sym::anim_pick_72_a},
                          {63, sym::state_cb_empty_b, sym::func_00246B7C, kWalker, sym::anim_pick_74_b},
                          {4, sym::state_cb_empty_c, sym::func_0024B95C, kWalker, sym::anim_pick_5a_b},
                          {65, sym::state_cb_empty_d, sym::creature_leave_unless_fixed, kWalker, sym::anim_pick_5a_c},
                          {2, sym::creature_drift_start, sym::creature_timer_to_2, kWalker, sym::anim_pick_5a_d}},
                         tail);
}

uint16_t relay(Cart& c) {
  Record d = gallery_fields(cr::kBehaviourLunger, {});
  d.set(ActorDescriptor::flags14, lv::kCreatureCalmStart);
  return c.add_descriptor(d.bytes());
}

// Kind-12 creatures: set up by the actor system's creature set-up, which
// shows a placed one unless it was killed before (0) and counts it among
// the level's; the behaviour's per-frame reaction step takes it to its hurt
// states (43 when struck below its hurt fraction, 44 when struck further),
// whose clips the hit's kind picks, and makes its attack decision (41) while
// it is in the active area.
Record kind12_fields(uint8_t id) {
  namespace cd = game::behaviour::creature::desc;
  Record d = gallery_fields(id, {});
  d.set(ActorDescriptor::kind, game::actor::kDescCreature12);
  d.set(cd::hurt_fraction, 0.9f).set(cd::low_fraction, 0.1f);
  d.set(cd::cap2, int8_t{1}).set(cd::cap1, int8_t{1}).set(cd::max_children, cr::kHatcherSpits);
  return d;
}

// The guardian stands by the brute, whose strikes at a player hurt it too
// (it is of another kind): it flinches, then dies (40) counted and rises
// away (47).
uint16_t guardian(Cart& c, uint32_t tail) {
  const uint32_t table =
      lv::state_table(c, 0,
                      {{0, sym::creature_appear_00247170, sym::creature_hold, kWalker, sym::anim_pick_58_or7},
                       {11, 0, sym::creature_hold, kWalker, sym::func_00242830},
                       {43, 0, sym::creature_anim_end_next, kWalker, sym::creature_reaction_anim_pick},
                       {44, 0, sym::creature_anim_end_next, kWalker, sym::creature_reaction_anim_pick},
                       {40, sym::creature_die_counted, sym::creature_dead_wait, kWalker, sym::anim_pick_6a_a},
                       {47, 0, sym::creature_rise_vanish, kWalker, sym::anim_pick_6a_b}},
                      tail);
  behaviour(c, cr::kBehaviourGuardian, sym::creature_react_update, table);
  Record d = kind12_fields(cr::kBehaviourGuardian);
  d.set(ActorDescriptor::hit_points, cr::kGuardianHitPoints);
  d.set(game::behaviour::creature::desc::attack_flags, 0u);  // no attack: its set-up leaves it no budget
  return c.add_descriptor(d.bytes());
}

// The hatcher: its attack (41) spits a model object (its births are
// objects; its set-up leaves it no budget, which its attack flags allow),
// then waits for its clip (creature_anim_end_next) and holds; at most
// kHatcherSpits of its spits fly at once (its most live children).
uint16_t hatcher(Cart& c, uint32_t tail) {
  namespace cd = game::behaviour::creature::desc;
  const uint32_t table =
      lv::state_table(c, 0,
                      {{0, sym::creature_appear_00247170, sym::creature_hold, kWalker, sym::anim_pick_5c_c},
                       {11, 0, sym::creature_hold, kWalker, sym::func_002428A4},
                       {41, sym::creature_object_spawn, sym::creature_anim_end_next, kWalker, sym::anim_pick_62_b}},
                      tail);
  behaviour(c, cr::kBehaviourHatcher, sym::creature_react_update, table);
  Record d = kind12_fields(cr::kBehaviourHatcher);
  d.set(cd::birth_mode, 1).set(cd::object_type, static_cast<int16_t>(cr::kSpitObject));
  d.set(cd::attack_flags, game::behaviour::creature::kAttackEmptyBudget);
  return c.add_descriptor(d.bytes());
}

void gallery_constants(Cart& c) {
  namespace ad = game::actor::action_data;
  namespace cd = game::actor::creature_data;
  namespace rd = game::actor::reaction_data;
  namespace gd = game::actor::ground_data;
  namespace sd = game::actor::steer_data;
  namespace fd = game::actor::flyer_data;
  c.put(ad::kTolerance16, 40.0f), c.put(ad::kTolerance17, 40.0f);
  // The dodge: a chance in 10000 a frame of 500 plus 2000 times the pain's share of 255, squared.
  c.put(ad::kEvadeE0, 1.0f / 255.0f), c.put(ad::kEvadeE1, 2000.0f), c.put(ad::kEvadeE2, 500.0f);
  c.put(sd::kDodgeLinger, 20.0f);
  // Skill-timed actions: 20 frame steps plus a sixth of the skill's share of 255 ...
  for (const auto& k : {cd::kSkillTimerA, cd::kSkillTimerB})
    c.put(k[0], 1.0f / 255.0f), c.put(k[1], 30.0f), c.put(k[2], 20.0f);
  c.put(cd::kTimerMaxA, 60.0f), c.put(cd::kTimerMaxB, 60.0f), c.put(gd::kTimerCap, 60.0f);
  for (const auto& k : {rd::kCooldown, rd::kStagger, rd::kPainTimer})
    c.put(k[0], 1.0f / 255.0f), c.put(k[1], 30.0f), c.put(k[2], 20.0f);
  c.put(rd::kCooldownHigh, 60.0f);
  c.put(gd::kWaitLow, 20.0f), c.put(gd::kWaitHigh, 40.0f);
  c.put(sd::kTurnRate, 0.1f), c.put(sd::kTurnRateBoost, 1.0f), c.put(sd::kAlertTurn, 0.1f),
      c.put(sd::kAlertTurnBoost, 1.0f);
  c.put(sd::kAimDelayMax, 30.0f), c.put(fd::kFleeWaitHigh, 30.0f), c.put(fd::kFleeSize, 40.0f);
  c.put(cd::kAlertThreshold, 0.5f), c.put(cd::kAlertSetLevel, 300.0f);
  // A drift of 20 to 40 along each axis.
  for (uint32_t i = 0; i < 3; i++) c.put(cd::kDrift[2 * i], 20.0f), c.put(cd::kDrift[2 * i + 1], 40.0f);
  // Badly hurt (44) halfway between the hurt and the low-health fractions.
  c.put(game::behaviour::creature_data::kMidThreshold, 0.5f);
  // An aim's cone: its half-angle as given, the eye at four fifths of the height.
  namespace gq = game::actor::geometry_data;
  c.put(gq::kAimEyeShare, 0.8f), c.put(gq::kAimYawFactor, 1.0f), c.put(gq::kAimPitchFactor, 1.0f);
  // A threat: another body whose forward probe (100 long) passes within the half-angle given.
  c.put(gq::kThreatHeightShare, 0.8f), c.put(gq::kThreatAngleUpper, 1.0f), c.put(gq::kThreatAngleLower, -1.0f);
  c.put(gq::kThreatProbeUpper, 1.0f), c.put(gq::kThreatProbeLower, -1.0f);
  c.put(gq::kThreatProbeLength, 100.0f), c.put(gq::kThreatConeFactor, 1.0f);
  for (const auto& t : {gd::kJumpTurn, gd::kNoiseTurn, gd::kCarryTurn, gd::kSteerTurn})
    c.put(t.base, 0.1f), c.put(t.base_1009, 0.1f), c.put(t.slow, 1.0f);
  c.put(gd::kCarryTurnLast, 1.0f), c.put(gd::kEvadeAbove, 1000.0f);
  // Flight: pitch and bank with the climb and the turn, within a quarter turn.
  c.put(fd::kPitchScale, 0.05f), c.put(fd::kPitchHigh, 0.5f), c.put(fd::kPitchLow, -0.5f);
  c.put(fd::kBankScale, 1.0f), c.put(fd::kBankHigh, 0.5f), c.put(fd::kBankLow, -0.5f);
  c.put(fd::kClimbScale, 0.5f), c.put(fd::kClimbHigh, 4.0f), c.put(fd::kClimbLow, -4.0f);
  c.put(fd::kRetargetWait, 60.0f), c.put(fd::kLevelRate, 0.05f);
  c.put(fd::kEnterWanderLow, -20.0f), c.put(fd::kEnterWanderHigh, 20.0f);
  c.put(fd::kChaseNear, 60.0f), c.put(fd::kChaseLate, 90.0f);
  c.put(fd::kEnterTime, 20.0f), c.put(fd::kEnterTurn, 0.1f);
  c.put(fd::kDiveRate, 0.05f), c.put(fd::kDiveTurn, 0.2f), c.put(fd::kDiveBeat, 1.5f);
  c.put(fd::kDiveHigh, 4.0f), c.put(fd::kDiveLow, -6.0f), c.put(fd::kDiveAfter, 10.0f);
  c.put(fd::kDiveNear, 80.0f), c.put(fd::kDiveLate, 60.0f);
  // Swimming: strokes about once a second, a bob of 10 about its depth.
  namespace sw = game::actor::swim_data;
  c.put(sw::kOwnerSpeed, 1.0f), c.put(sw::kOwnerTurn, 0.1f), c.put(sw::kPreySpeed, 1.2f), c.put(sw::kPreyTurn, 0.15f);
  c.put(sw::kStrokeFrequency, 0.1f), c.put(sw::kStrokeOffset, 1.0f), c.put(sw::kStrokeAmplitude, 0.4f);
  c.put(sw::kTurnStrokeBase, 0.05f), c.put(sw::kTurnStrokeAmplitude, 0.05f), c.put(sw::kStrokeApproach, 0.05f);
  c.put(sw::kBobFrequency, 0.05f), c.put(sw::kBobAmplitude, 10.0f);
  c.put(sw::kCruiseClimbMax, 3.0f), c.put(sw::kCruiseClimbMin, -3.0f), c.put(sw::kCruiseGuard, 20.0f);
  c.put(sw::kBiteReach, 150.0f), c.put(sw::kBiteLeft, 0.5f), c.put(sw::kBiteRight, 0.5f);
  c.put(sw::kSpotRadiusLow, 60.0f), c.put(sw::kSpotRadiusHigh, 120.0f), c.put(sw::kSpotRadiusAdd, 0.0f);
  c.put(sw::kSpotAngleLow, -1.0f), c.put(sw::kSpotAngleHigh, 1.0f), c.put(sw::kSpotAngleAdd, 0.0f);
  c.put(sw::kBaseLow, -20.0f), c.put(sw::kBaseHigh, 20.0f), c.put(sw::kBaseWeight, 0.5f);
  c.put(sw::kRestLongest, 40.0f), c.put(sw::kRestSpeed, 0.5f), c.put(sw::kRestSpeedFlagged, 0.3f);
}

}  // namespace

lv::Placement add_creature_level(Cart& c) {
  gallery_constants(c);
  const uint32_t tail = add_tail(c);
  lv::kind_setup(c, game::actor::kDescCreature12, sym::creature_init_00244724);
  std::vector<lv::Placement> p(cr::kSlotCount);
  p[cr::kSlotPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, cr::kPlayerStart};
  const Blob model = lv::creature_type_data_with({{cr::kAnimLook, 8},
                                                  {cr::kAnimFlinchLight, 6},
                                                  {cr::kAnimLeap, 12},
                                                  {cr::kAnimTaunt, 10},
                                                  {cr::kAnimDodge, 10},
                                                  {cr::kAnimCarry, 20}});
  const uint16_t creature = c.add_type(cr::kGalleryTypeId, model), creature_id = cr::kGalleryTypeId;
  const uint16_t guardian_type = c.add_type(cr::kGuardianTypeId, model);
  p[cr::kSlotSkirmisher] = {creature, creature_id, skirmisher(c, tail), cr::kSkirmisherAt};
  p[cr::kSlotBrute] = {creature, creature_id, brute(c, tail), cr::kBruteAt};
  p[cr::kSlotSniper] = {creature, creature_id, sniper(c, tail), cr::kSniperAt};
  p[cr::kSlotAmphibian] = {creature, creature_id, amphibian(c, tail), cr::kAmphibianAt};
  p[cr::kSlotLunger] = {creature, creature_id, lunger(c, tail, relay_table(c, tail)), cr::kLungerAt};
  p[cr::kSlotGuardian] = {guardian_type, cr::kGuardianTypeId, guardian(c, tail), cr::kGuardianAt};
  p[cr::kSlotHatcher] = {creature, creature_id, hatcher(c, tail), cr::kHatcherAt};
  c.add_level_data(cr::kLevelId, lv::level_container(lv::placements_block(p), lv::events_block({}, {})),
                   lv::persistence({}));
  c.add_start_point(cr::kLevelCode, lv::start_point(cr::kPlayerStart, lv::kPlayerHeading, cr::kLevelId));
  c.set_level_order(cr::kOrderIndex, cr::kLevelCode);
  return {creature, creature_id, relay(c), events::kAt[events::kSlotRelay]};
}

}  // namespace testcart::actors
