// The level's actors and events: the placement types' descriptors, the type
// ids, the placements (player first), the placement events (the trigger
// presses the switch, the switch opens the door, the exit area ends the
// level through its cut-scene), the start points, the persistence store and
// the level info.
#include <algorithm>
#include <map>

#include "game/actor/actor_init.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/world/start_point.h"
#include "game/records/world/world.h"
#include "game/world/placement_event.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"

namespace testcart::level {

namespace {

using game::actor::ActorDescriptor;
using game::actor::ActorPlacement;
using game::world::PlacementEvent;
using guest::Field;

constexpr uint32_t kDescriptorSize = 0xC0;  // the creature block runs to +0xB9

Record descriptor(DescriptorIndex d) {
  Record r(kDescriptorSize);
  switch (d) {
    case kDescPlayer:
      r.set(ActorDescriptor::kind, game::actor::kDescPlayer).set(ActorDescriptor::flags, kDescNeedsSpeaker);
      r.set(ActorDescriptor::size_28, 30.0f).set(ActorDescriptor::size_30, 130.0f).set(ActorDescriptor::size_34, 40.0f);
      // The step factor (a whole step) and the jump's strength (the whole rise).
      r.set(ActorDescriptor::size_1c, 1.0f).set(ActorDescriptor::size_20, 1.0f);
      break;
    case kDescCreature:
      r.set(ActorDescriptor::kind, game::actor::kDescCreature).set(ActorDescriptor::flags, kDescActive);
      r.set(ActorDescriptor::hit_points, 30);
      r.set(ActorDescriptor::size_24, 40.0f).set(ActorDescriptor::size_2c, 90.0f).set(ActorDescriptor::size_30, 30.0f);
      r.set(ActorDescriptor::pain, 128);
      creature_descriptor(r);
      break;
    case kDescSwitch:
      r.set(ActorDescriptor::kind, kDescKindSwitch).set(ActorDescriptor::flags, kDescActive);
      r.set(ActorDescriptor::sub_id, 1);
      r.set(Field<int8_t>{0x1C}, -1).set(Field<int8_t>{0x1D}, -1);  // switch only once the clip has looped
      break;
    case kDescDoor:
      // Collidable (kind 0 bit 0x2), and once open it leaves play (the gate's bit 0x2).
      r.set(ActorDescriptor::kind, kDescKindDoor).set(ActorDescriptor::flags, kDescActive);
      r.set(ActorDescriptor::flags14, 0x2);
      r.set(ActorDescriptor::size_18, 110.0f).set(ActorDescriptor::size_1c, 200.0f);
      r.set(Field<int16_t>{0x24}, kAnimIdle).set(Field<int16_t>{0x26}, kAnimOpen);
      break;
    case kDescTrigger:
      // Entered by a player within the radius; the height test uses the cylinder.
      r.set(ActorDescriptor::kind, game::actor::kDescTrigger10).set(ActorDescriptor::flags, kDescActive);
      r.set(ActorDescriptor::flags14, 0x04);
      r.set(ActorDescriptor::size_18, 10.0f).set(ActorDescriptor::size_1c, 200.0f).set(ActorDescriptor::size_20, 90.0f);
      break;
    case kDescScenery: r.set(ActorDescriptor::kind, kDescKindScenery); break;
    case kDescPickup:
      r.set(ActorDescriptor::kind, kDescKindItem)
          .set(ActorDescriptor::size_18, 30.0f)
          .set(ActorDescriptor::size_1c, 30.0f);
      break;
    default: break;
  }
  return r;
}

struct Placed {
  Slot slot;
  TypeIndex type;
  DescriptorIndex descriptor;
  std::array<float, 2> at;
  uint8_t flags;  // the low byte of the actor flags
};

constexpr Placed kPlacements[] = {
    {kSlotPlayer, kTypePlayer, kDescPlayer, kPlayerStart, 0},
    {kSlotCreature, kTypeCreature, kDescCreature, kCreatureAt, 0},
    {kSlotSwitch, kTypeSwitch, kDescSwitch, kSwitchAt, 0},
    {kSlotDoor, kTypeDoor, kDescDoor, kDoorAt, 0},
    {kSlotTrigger, kTypeTrigger, kDescTrigger, kSwitchAt, kPlacementTrigger},
};
static_assert(std::size(kPlacements) == kSlotCount);

Record event(uint32_t mask, uint16_t actor_slot, uint8_t type, uint8_t handler, uint8_t persist_bit,
             uint16_t scene_value = 0) {
  return placement_event(kLevelId, mask, actor_slot, type, handler, persist_bit, scene_value);
}

Blob keyed(const std::vector<std::pair<int32_t, Record>>& events, bool keys) {
  std::vector<std::pair<int32_t, Record>> sorted = events;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Blob b;
  for (const auto& [key, e] : sorted) {
    if (keys)
      levelkit::put_be32(b, static_cast<uint32_t>(key));
    else
      levelkit::append(b, e.bytes());
  }
  return b;
}

}  // namespace

Record placement_event(int32_t level, uint32_t mask, uint16_t actor_slot, uint8_t type, uint8_t handler,
                       uint8_t persist_bit, uint16_t scene_value) {
  Record e(PlacementEvent::size);
  e.set(PlacementEvent::trigger_mask, mask).set(PlacementEvent::actor_slot, actor_slot);
  e.set(PlacementEvent::value, 0xFFFF).set(PlacementEvent::scene_value, scene_value);
  e.set(PlacementEvent::actor_level, static_cast<uint16_t>(level));
  e.set(PlacementEvent::type, type).set(PlacementEvent::handler, handler).set(PlacementEvent::persist_bit, persist_bit);
  return e;
}

std::vector<std::pair<int32_t, Record>> exit_events(int32_t level, uint16_t cutscene) {
  return {
      // Arriving in the exit area plays the level's end cut-scene ...
      {kAreaExit,
       placement_event(level, kPlayerArrives, 0, kEventTypePlain, kPlainActionNone, kPersistExitReached, cutscene)},
      // ... whose own event asks for the level's end when the cut-scene stops.
      {kEndRequestId, placement_event(level, 0, 0, kEventTypePlain, kPlainActionEnd, kPersistEndRequested)},
  };
}

Blob events_block(const std::vector<std::pair<int32_t, Record>>& by_actor,
                  const std::vector<std::pair<int32_t, Record>>& by_id) {
  return levelkit::offset_block({levelkit::array_block(4, keyed(by_actor, true)),
                                 levelkit::array_block(PlacementEvent::size, keyed(by_actor, false)),
                                 levelkit::array_block(4, keyed(by_id, true)),
                                 levelkit::array_block(PlacementEvent::size, keyed(by_id, false))});
}

float floor_at(std::array<float, 2> at) {
  // The floors under the actors are flat: the grid point's height holds for the square.
  return static_cast<float>(grid_height(static_cast<int32_t>(at[0]), static_cast<int32_t>(at[1])));
}

Blob placements_block(const std::vector<Placement>& placements) {
  std::vector<Record> records;
  for (const Placement& p : placements) {
    Record r(ActorPlacement::size);
    const float at[3] = {p.at[0], floor_at(p.at), p.at[1]};
    for (uint32_t k = 0; k < 3; k++) r.set(ActorPlacement::position[k], at[k]).set(ActorPlacement::scale[k], 1.0f);
    r.set(ActorPlacement::type_index, p.type_index).set(ActorPlacement::type_id, p.type_id);
    r.set(ActorPlacement::floor_index, floor_triangle(p.at[0], p.at[1]));
    r.set(ActorPlacement::descriptor_index, p.descriptor);
    r.set(ActorPlacement::flags, p.flags).set(ActorPlacement::route, p.route);
    records.push_back(r);
  }
  return levelkit::planar_array_block(ActorPlacement::size, levelkit::concat(records));
}

// The creature's steering: it turns a tenth of a radian a step toward what
// it faces, acts once that lies within half a radian of ahead, and never
// turns on the spot.
void creature_constants(Cart& c) {
  namespace sd = game::actor::steer_data;
  for (guest::Global<float> turn :
       {sd::kHuntTurn, sd::kGoalTurn, sd::kHoldTurn, sd::kHoldSideTurn, sd::kTurnRate, sd::kRouteTurn, sd::kAlertTurn})
    c.put(turn, 0.1f);
  for (guest::Global<float> boost :
       {sd::kHuntTurnBoost, sd::kGoalTurnBoost, sd::kHoldTurnBoost, sd::kHoldSideTurnBoost, sd::kTurnRateBoost,
        sd::kRouteTurnBoost, sd::kAlertTurnBoost, sd::kHuntNearFactor, sd::kHuntPathFactor})
    c.put(boost, 1.0f);
  c.put(sd::kFacing, 0.5f);
  c.put(sd::kReach, 50.0f), c.put(sd::kReachPath, 50.0f), c.put(sd::kReachGoalAdd, 0.0f);
  c.put(sd::kTurnInPlaceLeft, 4.0f), c.put(sd::kTurnInPlaceRight, 4.0f);
}

// A killed creature lingers a second, then squashes over half a second.
void creature_death_constants(Cart& c) {
  namespace dd = game::actor::death_data;
  c.put(dd::kDeadLinger, 30.0f);
  c.put(dd::kSquashUntil, 15.0f), c.put(dd::kSquashEnd, 0.08f), c.put(dd::kSquashRate, 0.005f);
  c.put(dd::kSquashOne, 1.0f);
}

Blob descriptor_record(DescriptorIndex d) { return descriptor(d).bytes(); }
Record descriptor_fields(DescriptorIndex d) { return descriptor(d); }

Blob placements_entry() {
  std::vector<Placement> placements;
  for (const Placed& p : kPlacements) placements.push_back({p.type, kTypeIds[p.type], p.descriptor, p.at, p.flags});
  return placements_block(placements);
}

Blob events_entry() {
  const std::vector<std::pair<int32_t, Record>> by_actor = {
      // The trigger at the switch, entered by the player, turns the switch on ...
      {kSlotTrigger, event(kTriggerFired, kSlotSwitch, kEventTypeSwitch, kSwitchActionOn, kPersistSwitchPressed)},
      // ... and the switch, once on, opens the door.
      {kSlotSwitch, event(kSwitchOn, kSlotDoor, kEventTypeGate, kGateActionOpen, kPersistDoorOpened)},
  };
  return events_block(by_actor, exit_events(kLevelId, kEndCutscene));
}

uint32_t end_request_event_index() {
  // The id-linked events are in key order; the exit area's key sorts before the end request's.
  static_assert(kAreaExit < kEndRequestId);
  return 1;
}

Blob start_point(std::array<float, 2> at, float heading, int32_t level) {
  using game::world::StartPoint;
  Record p(StartPoint::size);
  const float xyz[3] = {at[0], floor_at(at), at[1]};
  for (uint32_t k = 0; k < 3; k++) p.set(StartPoint::position[k], xyz[k]);
  p.set(StartPoint::heading, heading).set(StartPoint::level, static_cast<int16_t>(level));
  p.set(StartPoint::surface, static_cast<int16_t>(floor_triangle(at[0], at[1])));
  return p.bytes();
}

void add_start_points(Cart& c) {
  for (int32_t key : {kMenuSceneKey, kScreensSceneKey, kLevelCode})
    c.add_start_point(key, start_point(kPlayerStart, kPlayerHeading, kLevelId));
}

Blob persistence(const std::vector<uint32_t>& actors_set) {
  // Category 0 holds a bit per collision triangle; actors, world items and
  // events have 64 each.
  const uint32_t triangles = static_cast<uint32_t>(collision_mesh().triangles.size());
  return persistence_block(triangles, 64, 64, 64, actors_set);
}

Blob level_info_entry() {
  using game::world::LevelInfo;
  Record info(0x18);
  info.set(LevelInfo::unit, 1.0f);
  info.bytes_at(0x0A, {200, 200, 190, 90, 90, 100});  // light colour, ambient colour
  info.bytes_at(0x11, {40, 90, 60});                  // light direction (s8 x, y, z)
  info.set(LevelInfo::backdrop_index, -1);
  return info.bytes();
}

}  // namespace testcart::level
