// The data image's records that the level's code reads: the world's
// constants and tables (level order, transitions, placement-event handler
// tables), the actor kinds' set-up records and the objects' state tables,
// and the constants of the collision mesh, the model instances and the
// actor set-up. Values are this cartridge's choices; the formats are the
// game's.
#include "tools/testcart/level_tables.h"

#include <cmath>

#include "game/actor/actor_init.h"
#include "game/actor/creature.h"
#include "game/actor/props.h"
#include "game/actor/stateful_objects.h"
#include "game/actor/sym.h"
#include "game/behaviour/hits.h"
#include "game/behaviour/messages.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/frontend/cutscene.h"
#include "game/records/actor/controller.h"
#include "game/records/actor/pose.h"
#include "game/records/world/light_sample.h"
#include "game/render/lights.h"
#include <tuple>
#include "game/actor/anim_step.h"
#include "game/actor/floor_queries.h"
#include "game/actor/geometry.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/records/player/object_data.h"
#include "game/records/world/world.h"
#include "game/world/cells.h"
#include "game/world/level_lifecycle.h"
#include "game/world/level_lights.h"
#include "game/world/model_instance.h"
#include "game/world/placement_event.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "tools/testcart/collision_data.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/state_tables.h"

namespace testcart::level {

namespace {

using game::actor::ActorStateEntry;
using game::actor::ActorStateTable;
using guest::Global;

void object_tables(Cart& c) {
  // The switch: on (0) and off (1), each with its clip.
  state_table(c, game::actor::kSwitchTables,
              {{0, sym::switch_on_enter, sym::switch_on_step, 0, kAnimOn},
               {1, sym::switch_off_enter, sym::switch_off_step, 0, kAnimOff}});
  // The door: closed (0) and open (1); the descriptor names both clips.
  state_table(c, game::actor::kTimedPropTables,
              {{0, sym::gate_close, 0, 0, sym::gate_anim_closed},
               {1, sym::func_0024D2B0, sym::gate_open_step, 0, sym::func_0024D268}});
  // The creature: it holds (0, 11) facing what it sees; the approach (18)
  // walks toward the player it chose, the strike (19) swings at it up close.
  constexpr uint32_t kTurnToGoal = 0x400;
  constexpr uint32_t kWalker = game::actor::mover_choice::kSolid;  // also the route kind of its searches
  state_table(c, game::actor::creature_data::kStateTable,
              {{0, 0, sym::creature_hold, kWalker, kAnimIdle},
               {6, 0, sym::creature_pursue, kWalker, kAnimIdle},
               {11, 0, sym::creature_hold, kWalker, kAnimIdle},
               {4, 0, sym::creature_pursue, kWalker, kAnimCreatureWalk, 1.0f, 0, kTurnToGoal},
               {13, 0, sym::creature_face_alert_point, kWalker, kAnimIdle},
               {18, 0, sym::creature_pursue, kWalker, kAnimCreatureWalk, 1.0f, 0, kTurnToGoal},
               {19, 0, sym::creature_hold, kWalker, kAnimCreatureAttack},
               // A pooled creature (2) starts to hunt once its idle clip has played.
               {2, 0, sym::creature_anim_end_return, kWalker, kAnimIdle},
               // Killed (40): it plays its hurt clip once, lingers, then
               // squashes flat (47) and leaves play.
               {40, sym::creature_die, sym::creature_dead_wait, kWalker, kAnimCreatureHurt},
               {47, 0, sym::creature_squash_vanish, kWalker, kAnimCreatureHurt}});
  // The trigger: waiting (0); entered (1) fires its events once.
  state_table(c, game::actor::kScriptedPropTables, {{0}, {1, sym::func_0024A75C}});
}

void kinds(Cart& c) {
  const std::pair<int32_t, uint32_t> setups[] = {
      {kDescKindDoor, sym::func_0024D144},
      {game::actor::kDescCreature, sym::creature_init},
      {game::actor::kDescTrigger10, sym::prop_init},
      {kDescKindSwitch, sym::switch_init},
  };
  for (const auto& [kind, setup] : setups) kind_setup(c, kind, setup);
}

// --- placement events ---

void event_handlers(Cart& c) {
  std::vector<std::pair<uint32_t, uint32_t>> plain(kPlainActionEnd, {sym::func_0021BC80, sym::event_nop});
  plain.push_back({sym::event_set_end_request, sym::event_set_end_request});
  event_table(c, kEventTypePlain, plain);
  event_table(c, kEventTypeSwitch,
              {{sym::func_0024C9D4, sym::func_0024CA14},
               {sym::func_0024CA44, sym::func_0024A990},
               {sym::switch_turn_off, sym::switch_persist_record_off}});
  event_table(c, kEventTypeGate,
              {{sym::func_0024D3A8, sym::func_0024D714},
               {sym::func_0024D35C, sym::func_0024D378},
               {sym::func_0024D3A8, sym::gate_persist_record_off}});
}

// --- messages and hits ---

// The creature's strike reaches what stands near it: an area hit, broadcast
// to the actors about and the players; ranges and damages as the message
// gives them, pushes a tenth of their strength.
void hits(Cart& c) {
  namespace b = game::behaviour;
  namespace hd = game::behaviour::hit_data;
  const uint32_t e = b::message_entry(kMessageStrike);
  c.put(e, b::MessageEntry::handler, sym::msg_hit_area_k19);
  c.put(e, b::MessageEntry::flags, b::kMessageBroadcast);
  c.put(hd::kRangeScale, 1.0f), c.put(hd::kDamageScale, 1.0f), c.put(hd::kPushScale, 0.1f);
  c.put(hd::kPushAwayScale, 1.0f), c.put(hd::kPushAwayY, 0.2f), c.put(hd::kHitTimer, 15.0f);
  c.put(hd::kZoneFactorA, 1.0f), c.put(hd::kZoneFactorB, 1.0f);
}

// --- the world's constants ---

void world_constants(Cart& c) {
  namespace lc = game::world::lifecycle_data;
  namespace wf = game::world::frame_data;
  namespace id = game::world::instance_data;
  namespace sp = game::world::pool_data;
  c.put(lc::kSpinQuatW, 1.0f);
  c.put(Global<float>{game::world::level_lights::kDirectionScale}, 127.0f);
  c.put(lc::kAngleMax, 3.1415f);
  c.put(lc::kAngleMin, -3.1415f);
  c.put(lc::kAngleToLevelUnits, 32767.0f / 3.1415927f);
  c.put(wf::kSpinRate, 0.05f);
  c.put(wf::kSpinFactor, 1.0f);
  c.put(wf::kFadeAlpha, 255.0f);
  c.put(game::world::kEventDelayScale, 1.0f);
  c.put(game::world::kEventMessageDuration, 60.0f);
  c.put(game::world::kItemLightHeight, 0.5f);
  c.put(id::height_step, 1.0f);
  c.put(id::box_step, 1.0f);
  c.put(id::compact_margin, 0.0f);
  c.put(id::margin, 0.0f);
  c.put(id::quat_step, 1.0f / 127.0f);
  c.put(id::serial, 1u);
  c.put(sp::kNoPoint, -1.0f);
  c.put(sp::kMarkerScale, 1.0f);
  // Transitions: kind 0 cuts, the others fade through black in half a second.
  for (uint32_t k = 0; k < 8; k++) {
    const uint32_t row = game::world::kTransitionTable + 8 * k;
    c.data().put_f32(row, k == 0 ? 0.0f : 15.0f);
  }
}

// --- the light volumes' constants ---

// Placements in world units, degrees and 0..255 colours; a volume is the
// cube from -1 to 1, its falloff and ambient shares in hundredths. The
// sphere and cone tables give the normalised distance sqrt(i / 64).
void light_constants(Cart& c) {
  namespace ld = game::render::light_data;
  constexpr float kDegrees = 3.14159265f / 180.0f;
  constexpr uint32_t kTableSteps = 64;
  c.put(ld::position_scale, 1.0f);
  c.put(ld::angle_scale, kDegrees);
  c.put(ld::direction_y, -1.0f);  // a directional light shines down before it is aimed
  c.put(ld::aim_scale, kDegrees);
  c.put(ld::box_scale, 1.0f);
  c.put(ld::share_scale, 0.005f);
  c.put(ld::colour_scale, 1.0f);
  c.put(ld::corner_low, -1.0f);
  c.put(ld::corner_high_x, 1.0f), c.put(ld::corner_high_y, 1.0f), c.put(ld::corner_high_z, 1.0f);
  c.put(ld::cube_upper, 1.0f), c.put(ld::cube_lower, -1.0f);
  c.put(ld::sphere_index_scale, static_cast<float>(kTableSteps));
  c.put(ld::cone_index_scale, static_cast<float>(kTableSteps));
  for (uint32_t i = 0; i <= kTableSteps; i++) {
    const float d = std::sqrt(static_cast<float>(i) / static_cast<float>(kTableSteps));
    c.data().put_f32(ld::kSphereTable + 4 * i, d);
    c.data().put_f32(ld::kConeTable + 4 * i, d);
  }
  c.put(ld::full_intensity, 1.0f);
  c.put(ld::full_lambert, 1.0f);
  c.put(ld::unsigned_threshold, 2147483648.0f);
  c.put(ld::depth_one_below, 0.5f), c.put(ld::depth_two_below, 0.25f), c.put(ld::flicker_minimum, 0.1f);
  // Without volumes: back faces a dim grey, front faces up to 200.
  c.put(ld::default_back, 60.0f), c.put(ld::default_offset, 0.5f), c.put(ld::default_scale, 133.0f);
  c.put(ld::fill_red, 90.0f), c.put(ld::fill_blue, 110.0f);
  c.put(ld::volume_lighting, 1u);
  // The volumes around an actor as one ambient and one directional light: a light's intensity is its ambient
  // share, the rest of it lights the faces turned toward it; the colours are bytes, and the direction (toward
  // the lights) a unit vector in the microcode's s8 form.
  namespace lc = game::world::light_combine_data;
  c.put(lc::directional_share, 1.0f), c.put(lc::facing_full, 1.0f);
  for (uint32_t bounds : lc::kBounds) c.data().put_f32(bounds, 255.0f), c.data().put_f32(bounds + 4, 0.0f);
  c.put(lc::direction_scale, 127.0f);
}

// --- collision ---

struct Mover {
  uint32_t record;
  uint32_t flags;
  int8_t object_response, mesh_response, floor_response;
  float gravity, elasticity, friction, drag, liquid_drag;
};

void collision_tables(Cart& c) {
  namespace cl = game::collision;
  namespace mc = game::actor::mover_choice;
  testcart::write_collision_data(c.data());
  testcart::write_mover_data(c.data());
  testcart::write_anim_data(c.data());
  // Every hook of the mover, the mesh's first.
  const uint32_t hooks[] = {sym::collide_hook_mesh,        sym::collide_hook_walls,  sym::collide_hook_actors,
                            sym::collide_hook_actor_boxes, sym::collide_hook_models, 0};
  for (uint32_t i = 0; i < std::size(hooks); i++) c.data().put_u32(cl::kCollisionHookList + 4 * i, hooks[i]);
  // The movement records the code names, loaded into place by
  // collision_results_init from the table in the paged section: walkers keep
  // to their floors and slide along what they meet; probes and sight lines
  // stop at it; only the players' record wades into liquid and touches the
  // pickups.
  constexpr uint32_t kWalk = cl::kMoverWalls | cl::kMoverLiquids | cl::kMoverBallistic | cl::kMoverKeepsToFloor;
  constexpr uint32_t kProbe = cl::kMoverWalls | cl::kMoverOneContact;
  constexpr uint32_t kWade =
      cl::kMoverLiquidEnter | cl::kMoverLiquidLeave;  // the players' record: into the pool and out
  const Mover movers[] = {
      {cl::kMoverDefault, kWalk, 2, 2, 1, -2.0f, 0.0f, 0.5f, 0.0f, 0.2f},
      {mc::kSolidHigh, kWalk, 2, 2, 1, -2.0f, 0.0f, 0.5f, 0.0f, 0.2f},
      {game::actor::kMoverSight, kProbe, 1, 1, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {mc::kFloorOnly, kWalk, 2, 2, 1, -2.0f, 0.0f, 0.5f, 0.0f, 0.2f},
      {mc::kSolid, kWalk, 2, 2, 1, -2.0f, 0.0f, 0.5f, 0.0f, 0.2f},
      {mc::kPlayer, kWalk | kWade | cl::kMoverItemCylinders, 2, 2, 1, -2.0f, 0.0f, 0.5f, 0.0f, 0.2f},
      {cl::kMoverProbe, kWalk, 2, 2, 1, -2.0f, 0.0f, 0.5f, 0.0f, 0.2f},
      {cl::kMoverSpecial, kWalk, 2, 2, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {mc::kStateDefault, kWalk, 2, 2, 1, -2.0f, 0.0f, 0.5f, 0.0f, 0.2f},
      {cl::kMoverItem, kWalk, 3, 3, 1, -2.0f, 0.3f, 0.5f, 0.0f, 0.2f},
      // The model objects' record: they fly by their velocity and meet the actors' cylinders; their
      // types set the responses.
      {game::player::object_data::kLevelMover, cl::kMoverBallistic | cl::kMoverLiquids | cl::kMoverPartBoxes, 1, 1, 1,
       0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  using Row = cl::MoverParamsRow;
  uint32_t row = cl::kMoverParamsTable;
  for (const Mover& m : movers) {
    c.put(row, Row::target, m.record);
    c.put(row, Row::flags, m.flags);
    c.put(row, Row::object_response, m.object_response);
    c.put(row, Row::mesh_response, m.mesh_response);
    c.put(row, Row::floor_response, m.floor_response);
    c.put(row, Row::gravity, m.gravity);
    c.put(row, Row::elasticity, m.elasticity);
    c.put(row, Row::friction, m.friction);
    c.put(row, Row::drag, m.drag);
    c.put(row, Row::liquid_drag, m.liquid_drag);
    row += Row::size;
  }
  c.put(row, Row::target, 0u);
}

// --- the end cut-scene's player ---

// The cut-scene player's constants: the level's one sequence (its end) is
// the cartridge's only cut-scene. Time runs one unit per frame step; the
// curves are natural cubic splines; the field of view eases by smoothstep.
void cutscene_constants(Cart& c) {
  namespace cd = game::frontend::data;
  c.put(cd::step_rate, 1.0f);
  c.put(cd::advance_rate, 1.0f);
  c.put(cd::bar_aspect_first_step, 1.5f);
  c.put(cd::bar_aspect_init, 1.5f);
  c.put(cd::respawn_fade, 0.0f);
  c.put(cd::level_end_fade, 0.0f);
  c.put(cd::curve_k1, 1.0f);
  c.put(cd::curve_k2, 1.0f);
  c.put(cd::curve_k3, 1.0f / 6.0f);
  c.put(cd::first_target_x, 1.0f);
  c.put(cd::bend_k, 1.0f);
  c.put(cd::lerp_k, 1.0f);
  c.put(cd::degenerate_diag, 1.0f);
  c.put(cd::degenerate_step, 1.0f);
  c.put(cd::spline_k6, 6.0f);
  c.put(cd::point_scale, 1.0f);
  c.put(cd::object_heading_offset, 0.0f);
  c.put(cd::player_heading_offset, 0.0f);
  for (const auto& [fallback, c1, c2] : {std::tuple{cd::fov_default, cd::fov_c1, cd::fov_c2},
                                         std::tuple{cd::fov_at_default, cd::fov_at_c1, cd::fov_at_c2}}) {
    c.put(fallback, 60.0f);
    c.put(c1, 3.0f);
    c.put(c2, 1.0f);
  }
  c.put(cd::far_factor, 1.0f);
}

// --- actor set-up ---

void actor_constants(Cart& c) {
  namespace in = game::actor::init_data;
  namespace sd = game::actor::state_data;
  c.put(in::kBaseQuatW, 1.0f);
  c.put(in::kSnapDistance, 20.0f);
  c.put(in::kHeadingUnit, 3.1415927f / 32768.0f);
  c.put(in::kTiltUpY, 1.0f);
  c.put(in::kTiltHalf, 0.5f);
  c.put(in::kTiltIdentityW, 1.0f);
  c.put(in::kPlayerUpY, 1.0f);
  c.put(in::kPlayerSinLimit, 0.3f);
  c.put(in::kPlayerSinClamped, 0.15f);
  c.put(in::kPlayerSinFactor, 0.5f);
  c.put(in::kPlayerCosLimit, 0.3f);
  c.put(in::kPlayerCosClamped, 0.15f);
  c.put(in::kPlayerCosFactor, 0.5f);
  c.put(in::kPitchLimit, 0.3f);
  c.put(in::kPitchClamped, 0.3f);
  c.put(in::kPitchFactor, 1.0f);
  c.put(in::kPlayerMix, 0.5f);
  c.put(sd::kUnit, 1.0f);
  c.put(sd::kBehaviourValue, 1.0f);
  c.put(sd::kCountdownStart, 30.0f);
  // The pose takes the clips' constant rotations at the unit the sampler takes their tracks at; without it
  // every node's rotation is 0 and each model collapses onto its origin.
  namespace pd = game::actor::pose_data;
  for (const auto& k : {pd::kQuatScaleFirst, pd::kQuatScaleSecond, pd::kQuatScaleSampler}) c.put(k, kQuatUnit);
  // An actor within a unit above its floor stands on it (on a slope the
  // settled height is off the surface's by a rounding).
  c.put(game::actor::kOnGroundTolerance, 1.0f);
  // The cosine of an angle to a point, clamped to its range before its arc cosine.
  c.put(game::actor::geometry_data::kAngleToLower, -1.0f), c.put(game::actor::geometry_data::kAngleToUpper, 1.0f);
  // An actor's size from its three scales: a third of their squares, so a
  // unit scale is a size of 1.
  c.put(game::actor::geometry_data::kScaleFactor, 1.0f / 3.0f);
}

}  // namespace

uint32_t state_table(Cart& c, uint32_t at, const std::vector<StateRow>& rows, uint32_t next) {
  const uint32_t size = ActorStateTable::entries + ActorStateEntry::size * static_cast<uint32_t>(rows.size() + 1);
  if (at == 0) at = c.alloc(size);
  c.put(at, ActorStateTable::next, next);
  write_state_rows(c.data(), at + ActorStateTable::entries, rows);
  return at;
}

void event_table(Cart& c, uint8_t type, const std::vector<std::pair<uint32_t, uint32_t>>& rows) {
  using game::world::EventHandlers;
  const uint32_t t = c.alloc(EventHandlers::size * static_cast<uint32_t>(rows.size()));
  for (size_t i = 0; i < rows.size(); i++) {
    c.put(t + EventHandlers::size * static_cast<uint32_t>(i), EventHandlers::actor_handler, rows[i].first);
    c.put(t + EventHandlers::size * static_cast<uint32_t>(i), EventHandlers::event_handler, rows[i].second);
  }
  c.data().put_u32(game::world::kEventHandlerDirectory + 4u * type, t);
}

void kind_setup(Cart& c, int32_t kind, uint32_t setup) {
  const uint32_t r = c.alloc(4);
  c.put(r, game::actor::ActorKindSetup::setup_cb, setup);
  c.data().put_u32(game::actor::kKindSetups + 4u * static_cast<uint32_t>(kind), r);
}

void creature_descriptor(Record& r) {
  using game::actor::ActorDescriptor;
  // It notices a player within 600 units; its ground actions: the approach
  // (18) from beyond 100 up to 600 units, the strike (19) within 120.
  constexpr float kNotice = 600.0f;
  r.set(guest::Field<uint16_t>{0x64}, 0x1).set(guest::Field<uint16_t>{0x66}, 0x1);
  r.set(ActorDescriptor::float_40, kNotice).set(ActorDescriptor::player_range, kNotice);
  r.set(guest::Field<float>{0x4C}, 120.0f).set(ActorDescriptor::player_range_far, kNotice);
  r.set(ActorDescriptor::size_28, 100.0f);
  r.set(ActorDescriptor::flags14, kDescAimedAt);
}

void add_world_data(Cart& c) {
  world_constants(c);
  light_constants(c);
  cutscene_constants(c);
  collision_tables(c);
  event_handlers(c);
  hits(c);
}

void add_actor_data(Cart& c) {
  kinds(c);
  creature_constants(c);
  creature_death_constants(c);
  object_tables(c);
  actor_constants(c);
}

}  // namespace testcart::level
