// The behaviours' level: creatures whose clips send the message table's
// reactions (screen flashes and shakes, floor marks, texts, spawns, go-to
// points, the player's move, area hits, removal) on the first level's ground.
#include "tools/testcart/behaviour_level.h"

#include <utility>
#include <vector>

#include "game/behaviour/sym.h"
#include "game/records/behaviour/message_handlers.h"
#include "game/records/behaviour/messages.h"
#include "tools/testcart/actors_parts.h"
#include "tools/testcart/combat.h"
#include "tools/testcart/engine_level.h"
#include "game/actor/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature.h"
#include "game/records/actor/anim_step.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"

namespace testcart::behaviour {

namespace {

namespace lv = testcart::level;
namespace b = game::behaviour;
using levelkit::EventSpec;

struct Row {
  uint16_t id;
  uint32_t handler;
  uint32_t flags;
};

// Every reaction is sent by a clip to the creature that plays it, the
// hits to what stands about it and the players.
constexpr Row kRows[] = {
    {kMsgIgnore1, sym::msg_ignore_1, 0},
    {kMsgIgnore2, sym::msg_ignore_2, 0},
    {kMsgIgnore3, sym::msg_ignore_3, 0},
    {kMsgFloorMark, sym::msg_floor_area_mark, 0},
    {kMsgFloorUnmark, sym::msg_floor_area_unmark, 0},
    {kMsgShake1, sym::msg_shake_mode1, 0},
    {kMsgShake0, sym::msg_shake_mode0, 0},
    {kMsgFlash, sym::msg_flash_views, 0},
    {kMsgText, sym::msg_show_text, 0},
    {kMsgSpawn, sym::msg_spawn_object, 0},
    {kMsgSpawnFiltered, sym::msg_spawn_object_filtered, 0},
    {kMsgSpawnOnce, sym::msg_spawn_object_once, 0},
    {kMsgGoToPoint, sym::msg_sender_go_to_point, 0},
    {kMsgModelVariant, sym::msg_set_model_variant, 0},
    {kMsgMovePlayer, sym::msg_move_first_player_to_start, 0},
    {kMsgNotice, sym::msg_show_player_notice, 0},
    {kMsgDeactivate, sym::msg_deactivate_actor, 0},
    {kMsgRemove, sym::msg_remove_actor, 0},
    {kMsgHitK22, sym::msg_hit_area_k22, b::kMessageBroadcast},
    {kMsgHitTurnK19, sym::msg_hit_area_turn_k19, b::kMessageBroadcast},
    {kMsgHitK20, sym::msg_hit_area_k20, b::kMessageBroadcast},
    {kMsgHitTurnK20, sym::msg_hit_area_turn_k20, b::kMessageBroadcast},
    {kMsgHitK21, sym::msg_hit_area_k21, b::kMessageBroadcast},
    {kMsgHitTurnK21, sym::msg_hit_area_turn_k21, b::kMessageBroadcast},
};

EventSpec event(uint16_t frame, uint16_t message, uint32_t p3 = 0, uint32_t p4 = 0) {
  EventSpec e;
  e.frame = frame;
  e.message = message;
  e.arg1 = p3, e.arg2 = p4;
  return e;
}

constexpr uint32_t bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return uint32_t{b0} << 24 | uint32_t{b1} << 16 | uint32_t{b2} << 8 | b3;
}

constexpr uint32_t halves(int16_t hi, int16_t lo) {
  return static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16 | static_cast<uint16_t>(lo);
}

std::vector<EventSpec> messenger_events() {
  const uint32_t spark = static_cast<uint32_t>(combat::kShotSpark);
  std::vector<EventSpec> e = {
      event(2, kMsgIgnore1),
      event(3, kMsgIgnore2),
      event(4, kMsgIgnore3),
      event(5, kMsgFloorMark),
      event(6, kMsgFloorUnmark),
      event(7, kMsgShake1, halves(4, 4), halves(4, 300)),
      event(8, kMsgShake0, halves(4, 4), halves(4, 300)),
      event(9, kMsgFlash, bytes(128, 255, 255, 255), bytes(2, 2, 4, 0)),  // alpha 128, white; rise, hold, decay
      event(10, kMsgText, engine::kMessage),
      event(11, kMsgSpawn, spark),
      event(12, kMsgSpawnFiltered, spark),
      event(13, kMsgSpawnOnce, spark),
      event(14, kMsgGoToPoint),
      event(15, kMsgModelVariant, kModelVariant),
  };
  uint16_t f = 20;
  for (uint16_t id : {kMsgHitTurnK19, kMsgHitK20, kMsgHitTurnK20, kMsgHitK21, kMsgHitTurnK21, kMsgHitK22})
    e.push_back(event(f, id, halves(kHitRange, kHitDamage))), f += 2;
  return e;
}

// A gallery creature of behaviour `id`: its own state rows, each {state,
// on enter, update}, walking solid on the idle clip and chained to every
// creature's table; `per_frame` runs every frame, `on_table` when its table
// comes in.
struct GalleryRow {
  int32_t state;
  uint32_t on_enter, update;
};
uint16_t gallery_creature(Cart& c, uint8_t id, const std::vector<GalleryRow>& rows, uint32_t per_frame,
                          uint32_t on_table) {
  std::vector<StateRow> table_rows;
  for (const GalleryRow& r : rows)
    table_rows.push_back({r.state, r.on_enter, r.update, game::actor::mover_choice::kSolid, lv::kAnimIdle});
  const uint32_t table = lv::state_table(c, 0, table_rows, game::actor::creature_data::kStateTable);
  actors::behaviour(c, id, per_frame, table, on_table);
  return actors::creature_with(c, id);
}

// The idler, round a loop of states that the arena boss's and the circling
// flyer's callbacks lead through: from its hold (11), once the hold's clip
// has played, to 4, once 4's has, to 17 (tracking), after 25 plays of its
// clip to 61 (which notes where it is as the diving flyer's strike point),
// once that clip has played to 60 (circling its absent target
// a while) and back to 4. Every frame it checks its death, and its table
// clears its offsets when it comes in. (A placed creature starts in every
// creature's state 0, so its own rows start at 11.)
uint16_t idler(Cart& c) {
  return gallery_creature(c, kBehaviourIdler,
                          {{11, sym::character_noop_1, sym::creature_anim_end_return},
                           {4, sym::flyer_nop, sym::boss_anim_to_17_a},
                           {17, sym::boss_state_track, sym::boss_anim25_to_61},
                           {61, sym::diver_set_strike_point, sym::boss_anim_to_60},
                           {60, sym::flyer_pick_circle_point, sym::flyer_state_circle}},
                          sym::creature_death_check, sym::creature_offsets_clear);
}

// The reverter: every frame it loses its (absent) leader, which sends it
// back to its hold (11); from there its hold's clip takes it to 4, which
// does nothing. Its table shows it when it comes in.
uint16_t reverter(Cart& c) {
  return gallery_creature(
      c, kBehaviourReverter,
      {{11, sym::creature_noop_1, sym::creature_anim_end_return}, {4, sym::creature_noop_2, sym::character_noop_2}},
      sym::follower_lose_target, sym::creature_show);
}

// The chaser: from its hold (11), whose step is every creature's move
// step (which puts it in 4 at once), into the chase step (4) that the
// arena boss also runs; with nothing to chase it stays there. Its table
// wakes the (absent) arena boss when it comes in.
uint16_t chaser(Cart& c) {
  return gallery_creature(
      c, kBehaviourChaser,
      {{11, sym::creature_appear, sym::creature_move_update}, {4, sym::boss_nop, sym::actor_behaviour_state4}}, 0,
      sym::boss_wake);
}

}  // namespace

void add_level(Cart& c) {
  for (const Row& r : kRows) {
    c.put(b::message_entry(r.id), b::MessageEntry::handler, r.handler);
    c.put(b::message_entry(r.id), b::MessageEntry::flags, r.flags);
  }
  // Shakes reach as far as their payloads say.
  c.put(b::message_data::kShakeRadiusMode1, 1.0f), c.put(b::message_data::kShakeRadiusMode0, 1.0f);

  const uint16_t messenger_type = c.add_type(
      kMessengerTypeId, lv::creature_type_data_sending(lv::kAnimIdle, kMessengerClipFrames, messenger_events()));
  const uint16_t leaver_type =
      c.add_type(kLeaverTypeId,
                 lv::creature_type_data_sending(lv::kAnimIdle, kLeaverClipFrames,
                                                {event(kLeaveFrame, kMsgDeactivate), event(kLeaveFrame, kMsgRemove)}));
  const uint16_t finisher_type = c.add_type(
      kFinisherTypeId,
      lv::creature_type_data_sending(lv::kAnimIdle, kFinisherClipFrames,
                                     {event(kFinishFrame, kMsgNotice),
                                      event(kFinishFrame, kMsgMovePlayer, static_cast<uint32_t>(kSecondStartKey))}));
  levelkit::Record calm = lv::descriptor_fields(lv::kDescCreature);
  calm.set(game::actor::ActorDescriptor::flags14, lv::kCreatureCalmStart);
  const uint16_t desc = c.add_descriptor(calm.bytes());

  std::vector<lv::Placement> p(kSlotCount);
  p[kSlotPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, kPlayerStart};
  p[kSlotMessenger] = {messenger_type, kMessengerTypeId, desc, kMessengerAt};
  p[kSlotLeaver] = {leaver_type, kLeaverTypeId, desc, kLeaverAt};
  p[kSlotFinisher] = {finisher_type, kFinisherTypeId, desc, kFinisherAt};
  const uint16_t gallery_type = c.add_type(kGalleryTypeId, lv::actor_type_data(lv::kTypeCreature));
  p[kSlotIdler] = {gallery_type, kGalleryTypeId, idler(c), kIdlerAt};
  p[kSlotReverter] = {gallery_type, kGalleryTypeId, reverter(c), kReverterAt};
  p[kSlotChaser] = {gallery_type, kGalleryTypeId, chaser(c), kChaserAt};
  c.add_level_data(kLevelId, lv::level_container(lv::placements_block(p), lv::events_block({}, {})), lv::persistence());
  c.add_start_point(kLevelCode, lv::start_point(kPlayerStart, lv::kPlayerHeading, kLevelId));
  c.add_start_point(kSecondStartKey, lv::start_point(kSecondStart, lv::kPlayerHeading, kLevelId));
}

}  // namespace testcart::behaviour
