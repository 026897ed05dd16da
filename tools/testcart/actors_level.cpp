// The levels of the actor kinds: their containers on the first level's
// ground, their placements and events, their start points and their place
// in the level order; the kinds' set-up records, state tables and constants.
#include <bit>
#include <stdexcept>

#include "tools/testcart/actors_level.h"

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/creature.h"
#include "game/records/behaviour/companion.h"
#include "game/records/behaviour/pickups.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/alerts.h"
#include "game/records/actor/anim_step.h"
#include "game/records/actor/box_shape.h"
#include "game/records/actor/geometry.h"
#include "game/records/actor/level_objects.h"
#include "game/records/actor/props.h"
#include "game/records/actor/stateful_objects.h"
#include "game/records/world/placement_event.h"
#include "tools/testcart/actors_parts.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"

namespace testcart {

namespace actors {

namespace {

namespace lv = testcart::level;
using game::actor::ActorDescriptor;
using levelkit::Record;

// Size in bytes of the descriptor records filled in field by field here: crate, platform, prop,
// carriable and spawner. The creatures' descriptors start from descriptor_fields instead.
constexpr uint32_t kDescriptorSize = 0xC0;

// The indices the Cart gives this level's types and descriptors.
struct Kinds {
  // A *_type is the index add_type returned, which is not the type id: the platform's id is 2300,
  // its index whatever the Cart handed out. A placement needs both, and the descriptor's index as
  // well.
  uint16_t platform_type, spawner_type, pickup_spawner_type;
  uint16_t platform_desc, spawner_desc, pickup_spawner_desc;
  uint16_t crate_type, crate_desc;
};

// The crate: a breakable of kind 7 that ordinary hits hurt; broken, it
// leaves play (no broken clip) with no debris, sound or drop.
Record crate_fields() {
  namespace bk = game::actor::breakable;
  // Returned as a Record and not as bytes, so that add_event_level can change single fields of a
  // fresh crate before it is stored.
  Record r(kDescriptorSize);
  r.set(ActorDescriptor::kind, game::actor::kDescTrigger7).set(ActorDescriptor::flags, lv::kDescActive);
  r.set(ActorDescriptor::hit_points, kCrateHitPoints);
  r.set(ActorDescriptor::size_24, 40.0f).set(ActorDescriptor::size_2c, 90.0f).set(ActorDescriptor::size_30, 30.0f);
  r.set(bk::kind_flags, game::actor::kPropHurtByHits).set(bk::intact_anim, lv::kAnimIdle).set(bk::broken_anim, 0);
  for (auto none : {bk::break_debris, bk::break_sound, bk::shatter_debris, bk::shatter_sound})
    r.set(none, game::actor::kNoneId);
  return r;
}
// The plain crate, with no field changed; both the first actors' level and the events' level place
// it.
Blob crate_descriptor() { return crate_fields().bytes(); }

// With the header's numbers the box climbs 150 in 60 frame steps, 2.5 a step on the steady curve,
// and a full round of trip, wait, trip and wait takes 60 + 30 + 60 + 30 = 180 steps.
Blob platform_descriptor() {
  namespace pf = game::actor::platform;
  namespace bx = game::actor::box_desc;
  Record r(kDescriptorSize);
  r.set(ActorDescriptor::kind, game::actor::kDescBox).set(ActorDescriptor::flags, lv::kDescActive);
  r.set(bx::shape, game::actor::kBoxShapeBox).set(bx::size_x, kPlatformHalfSize).set(bx::size_z, kPlatformHalfSize);
  r.set(bx::height, 20.0f);
  r.set(pf::rise, kPlatformRise).set(pf::travel_time, kPlatformTrip);
  r.set(pf::wait_start, kPlatformWait).set(pf::wait_end, kPlatformWait);
  r.set(pf::bob_mode, 2).set(pf::turn_mode, 3).set(pf::curve, 1);  // no bob, no turn, a steady trip
  return r.bytes();
}

// The companion: a creature of type 1200 whose behaviour orbits its player
// and rams what it touches. Its behaviour's table holds its following
// state and goes on into every creature's (its death among them).
void add_companion(Cart& c) {
  namespace cp = game::behaviour::companion;
  namespace cd = game::behaviour::companion::data;
  // The index is not kept, as none of the placements made here puts a companion down: it comes
  // into play through its pickup.
  c.add_type(cp::kType, lv::actor_type_data(lv::kTypeCreature));
  Record d = lv::descriptor_fields(lv::kDescCreature);
  // The creature's descriptor is the base and just the differences are written over it. The sub id
  // is the companion's placement id, cast to the field's signed 16 bits.
  d.set(ActorDescriptor::sub_id, static_cast<int16_t>(cp::kPlacementId));
  d.set(ActorDescriptor::hit_points, kCompanionHitPoints);
  d.set(ActorDescriptor::flags14, lv::kCreatureCalmStart);
  // Must be the id that the behaviour call below registers, or the companion would run on another
  // behaviour's record.
  d.set(game::actor::creature_desc::behaviour_ids[0], kCompanionBehaviour);
  c.add_descriptor(d.bytes());

  constexpr uint32_t kWalker = game::actor::mover_choice::kSolid;
  constexpr uint32_t kTurnToGoal = 0x400;
  // It follows whether calm (4) or alerted (13).
  const uint32_t table = lv::state_table(
      c, 0,
      {{4, sym::companion_init, sym::companion_state_follow, kWalker, lv::kAnimCreatureWalk, 1.0f, 0, kTurnToGoal},
       {13, 0, sym::companion_state_follow, kWalker, lv::kAnimCreatureWalk, 1.0f, 0, kTurnToGoal}},
      game::actor::creature_data::kStateTable);
  // The state table has to be built first, since its address goes into the behaviour's record.
  behaviour(c, kCompanionBehaviour, sym::companion_update, table);

  c.put(cd::kSpawnOffsetA, -40.0f), c.put(cd::kSpawnOffsetB, 40.0f), c.put(cd::kScale, 0.6f);
  c.put(cd::kDescriptorFloat, 40.0f), c.put(cd::kLevelRate, 0.1f);
  c.put(cd::kRerollA, 30.0f), c.put(cd::kRerollB, 60.0f), c.put(cd::kOffsetRerollA, 0.0f),
      c.put(cd::kOffsetRerollB, 1.0f);
  // The radius is taken from the header's constant, so a test that measures the orbit against
  // kCompanionOrbit and the data the game reads cannot drift apart.
  c.put(cd::kOrbitRadius, kCompanionOrbit), c.put(cd::kRaisedHeight, 0.5f), c.put(cd::kOrbitRate, 0.08f);
  c.put(cd::kOrbitReach, 400.0f);
  c.put(cd::kOffsetA, 0.0f), c.put(cd::kOffsetB, 1.0f), c.put(cd::kCruiseA, 6.0f), c.put(cd::kCruiseB, 6.0f);
  c.put(cd::kTurnA, 0.3f), c.put(cd::kTurnB, 0.3f);
}

// Registers each kind once for the whole cartridge: a type, a descriptor, the set-up function of
// its descriptor kind and its state table. The indices returned are what placements and
// add_event_level use later, so this has to run before them.
Kinds add_kinds(Cart& c) {
  Kinds k{};
  // Platform, spawners and crate borrow the door's type data; what makes them different is the
  // descriptor given in their placement, whose kind picks the set-up and the state table.
  k.platform_type = c.add_type(kPlatformTypeId, lv::actor_type_data(lv::kTypeDoor));
  k.spawner_type = c.add_type(kSpawnerTypeId, lv::actor_type_data(lv::kTypeDoor));
  k.platform_desc = c.add_descriptor(platform_descriptor());
  k.spawner_desc = c.add_descriptor(spawner_descriptor(lv::kTypeCreature, lv::kDescCreature, kSpawnerDelay));
  k.pickup_spawner_type = c.add_type(kPickupSpawnerTypeId, lv::actor_type_data(lv::kTypeDoor));
  // The pickup's type is added before its spawner's descriptor because that descriptor stores the
  // type's index as its child.
  const uint16_t pickup =
      c.add_type(static_cast<uint16_t>(game::behaviour::kPickupCompanion), lv::actor_type_data(lv::kTypePickup));
  // Half of kSpawnerDelay, 40 / 2 = 20 frame steps, so the pickup is out before the other
  // spawner's creature.
  k.pickup_spawner_desc = c.add_descriptor(spawner_descriptor(pickup, lv::kDescPickup, kSpawnerDelay / 2));
  add_companion(c);
  k.crate_type = c.add_type(kCrateTypeId, lv::actor_type_data(lv::kTypeDoor));
  k.crate_desc = c.add_descriptor(crate_descriptor());
  // Set-up and state table belong to the descriptor kind, not to the type or the single
  // descriptor. The events' level can therefore add two more crate descriptors of this kind
  // without registering anything again.
  lv::kind_setup(c, game::actor::kDescTrigger7, sym::func_0024CBE0);
  // Intact (0), broken (1), shattered (2); the shattered clip is the descriptor's +0x3C.
  lv::state_table(c, game::actor::kBreakableTables,
                  {{0, 0, 0, 0, sym::breakable_anim_intact},
                   {1, sym::breakable_break, 0, 0, sym::breakable_anim_broken},
                   {2, sym::breakable_shatter, 0, 0, sym::func_0024CE74}});

  lv::kind_setup(c, game::actor::kDescBox, sym::platform_init);
  // Both spawners have this descriptor kind, so the one set-up and the one state table below serve
  // the creature's and the pickup's.
  lv::kind_setup(c, game::actor::kDescSpawner, sym::spawner_init);
  // The platform: waiting at the start, out, waiting at the end, back; it
  // moves as a sight line does, without weight and not kept to a floor.
  constexpr uint32_t kFree = game::actor::kMoverSight;
  // The two waiting states have a function in the second column, the two moving ones a 0 there.
  // The state numbers come from the game's own constants, which its platform code uses to change
  // state.
  lv::state_table(
      c, game::actor::kPlatformTables,
      {{game::actor::kPlatformAtStart, sym::platform_clear_back_request, sym::platform_wait_start, kFree,
        lv::kAnimIdle},
       {game::actor::kPlatformOut, 0, sym::func_0024A5F0, kFree, lv::kAnimIdle},
       {game::actor::kPlatformAtEnd, sym::platform_arrive_end, sym::platform_wait_end, kFree, lv::kAnimIdle},
       {game::actor::kPlatformBack, 0, sym::platform_travel_back, kFree, lv::kAnimIdle}});
  // The spawner: waiting out its delay, then spawning.
  lv::state_table(c, game::actor::kSpawnerTables,
                  {{0, sym::spawner_delay_start, sym::func_0024AF88, 0, lv::kAnimIdle},
                   {1, sym::spawner_spawn_one, 0, 0, lv::kAnimIdle}});
  namespace pd = game::actor::platform_data;
  c.put(game::actor::prop_data::kProgressLimit, 1.0f);
  c.put(pd::kProgressMax, 1.0f), c.put(pd::kHalfAngle, 0.5f);
  return k;
}

// Each entry is written at its Slot number, because the slot is the actor's index in the level and
// the persistence list names actors by it. A slot added to the enum needs a line here too, or its
// placement stays value-initialized.
std::vector<lv::Placement> placements(const Kinds& k) {
  std::vector<lv::Placement> p(kSlotCount);
  p[kSlotPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, kPlayerStart};
  p[kSlotCreature] = {lv::kTypeCreature, lv::kTypeIds[lv::kTypeCreature], lv::kDescCreature, kCreatureAt};
  p[kSlotPlatform] = {k.platform_type, kPlatformTypeId, k.platform_desc, kPlatformAt};
  p[kSlotSpawner] = {k.spawner_type, kSpawnerTypeId, k.spawner_desc, kSpawnerAt};
  p[kSlotPickupSpawner] = {k.pickup_spawner_type, kPickupSpawnerTypeId, k.pickup_spawner_desc, kPickupSpawnerAt};
  p[kSlotCrate] = {k.crate_type, kCrateTypeId, k.crate_desc, kCrateAt};
  return p;
}

// The events' level: its objects are the first actors' level's kinds, a
// prop of the door's model, the first level's switch, and the creatures' relay.
void add_event_level(Cart& c, const Kinds& k, const lv::Placement& relay) {
  namespace ev = events;
  // A row's position is its action number, so the rows must follow the header's constants: here
  // kBreak 0, kShowInto2 1, kShowInto1 2. The first function acts on an actor of the loaded level,
  // the second on the stored bit of another level; 0 means the action has no such form.
  lv::event_table(c, ev::kTypeObject,
                  {{sym::func_0024CFD0, sym::func_0024D00C}, {sym::func_002471E0, 0}, {sym::func_0024BAB8, 0}});
  // Rows 2 to 4, send back, ask back and activate, act on a platform in play and have no stored
  // form; on and off have both.
  lv::event_table(c, ev::kTypePlatform,
                  {{sym::platform_persist_on, sym::platform_persist_record_on},
                   {sym::platform_persist_off, sym::func_0024A990},
                   {sym::platform_go_back, 0},
                   {sym::platform_request_back, 0},
                   {sym::platform_activate, 0}});
  lv::event_table(
      c, ev::kTypeSpawner,
      {{sym::spawner_persist_on, sym::spawner_persist_record_on}, {sym::spawner_persist_off, sym::func_0024B11C}});
  // The two ways of showing a prop differ in the loaded level alone; for a stored bit they share
  // one function.
  lv::event_table(c, ev::kTypeProp,
                  {{sym::prop_remove, sym::prop_persist_record_on},
                   {sym::prop_appear, sym::func_0024D714},
                   {sym::prop_appear_playing, sym::func_0024D714}});

  // Both prop slots use this one descriptor. What sets them apart is their events, one of which
  // brings its own clip in the event's value.
  Record prop(kDescriptorSize);
  prop.set(ActorDescriptor::kind, game::actor::kDescTrigger10).set(ActorDescriptor::flags, lv::kDescActive);
  prop.set(game::actor::prop::first_anim, static_cast<int32_t>(lv::kAnimIdle));
  const uint16_t prop_desc = c.add_descriptor(prop.bytes());
  const uint16_t prop_type = c.add_type(ev::kPropTypeId, lv::actor_type_data(lv::kTypeDoor));

  // The carriable object: resting (0) on the floor, carried (1), loose (2).
  namespace st = game::actor;
  lv::kind_setup(c, st::kDescTrigger5, sym::carriable_init);
  // The last column takes a clip id or the address of a function that selects one: the loose row
  // names the idle clip directly, the other two ask a selector.
  lv::state_table(c, st::kCarriableTables,
                  {{st::kCarriableResting, sym::carriable_stop, 0, st::mover_choice::kSolid, sym::func_0024CE74},
                   {st::kCarriableCarried, 0, sym::carriable_carried, 0, sym::func_0024B940},
                   {st::kCarriableLoose, 0, sym::carriable_loose, 0, lv::kAnimIdle}});
  Record carriable(kDescriptorSize);
  carriable.set(ActorDescriptor::kind, st::kDescTrigger5).set(ActorDescriptor::flags, lv::kDescActive);
  // Its clips, as the descriptor gives them to the selectors of its rows.
  carriable.set(ActorDescriptor::anim_id_3c, static_cast<int32_t>(lv::kAnimIdle));
  // The resting row's selector is the one the shattered crate uses, which takes the clip at +0x3C,
  // so at rest the object plays its idle clip; the opening clip at +0x1C is left for the carried
  // row.
  carriable.set(ActorDescriptor::anim_id_1c, static_cast<int32_t>(lv::kAnimOpen));
  carriable.set(ActorDescriptor::size_24, 30.0f)
      .set(ActorDescriptor::size_2c, 40.0f)
      .set(ActorDescriptor::size_30, 30.0f);
  const uint16_t carriable_desc = c.add_descriptor(carriable.bytes());
  const uint16_t carriable_type = c.add_type(ev::kCarriableTypeId, lv::actor_type_data(lv::kTypeDoor));

  // Crates that stay in play, broken or shattered, and throw the shot's spark as their debris.
  namespace bk = game::actor::breakable;
  // Two separate records, each built anew, so changes to one reach neither the other nor the plain
  // crate. Each gets a clip and debris just for the state its event puts it in: broken (1) or
  // shattered (2).
  Record broken = crate_fields(), shattered = crate_fields();
  broken.set(bk::broken_anim, static_cast<int32_t>(lv::kAnimOpen)).set(bk::break_debris, int32_t{combat::kShotSpark});
  shattered.set(bk::shatter_anim, static_cast<int32_t>(lv::kAnimOpen))
      .set(bk::shatter_debris, int32_t{combat::kShotSpark});
  const uint16_t broken_desc = c.add_descriptor(broken.bytes()), shattered_desc = c.add_descriptor(shattered.bytes());

  std::vector<lv::Placement> p(ev::kSlotCount);
  // Takes the position from kAt by slot number, so the order of kAt must follow the Slot enum:
  // slot 3, for instance, stands at (500, 700).
  auto place = [&](ev::Slot s, uint16_t type, uint16_t type_id, uint16_t desc) {
    p[s] = {type, type_id, desc, ev::kAt[s]};
  };
  place(ev::kSlotPlayer, lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer);
  place(ev::kSlotPlatformSent, k.platform_type, kPlatformTypeId, k.platform_desc);
  place(ev::kSlotPlatformOff, k.platform_type, kPlatformTypeId, k.platform_desc);
  place(ev::kSlotSpawnerOn, k.pickup_spawner_type, kPickupSpawnerTypeId, k.pickup_spawner_desc);
  place(ev::kSlotSpawnerOff, k.spawner_type, kSpawnerTypeId, k.spawner_desc);
  place(ev::kSlotPropPlaying, prop_type, ev::kPropTypeId, prop_desc);
  place(ev::kSlotPropShown, prop_type, ev::kPropTypeId, prop_desc);
  place(ev::kSlotSwitch, lv::kTypeSwitch, lv::kTypeIds[lv::kTypeSwitch], lv::kDescSwitch);
  place(ev::kSlotCrate, k.crate_type, kCrateTypeId, k.crate_desc);
  // The relay comes complete with type, descriptor and position from add_creature_level, which
  // therefore has to run before this level is built.
  p[ev::kSlotRelay] = relay;
  place(ev::kSlotCarriable, carriable_type, ev::kCarriableTypeId, carriable_desc);
  place(ev::kSlotCrateBroken, k.crate_type, kCrateTypeId, broken_desc);
  place(ev::kSlotCrateShattered, k.crate_type, kCrateTypeId, shattered_desc);

  // All on the player's arrival on the floor, in this order; each its own stored event bit.
  std::vector<std::pair<int32_t, Record>> by_id;
  // Counts up by one with each call of fire, from 0 for the first event to 26 for the last. An
  // event inserted in the middle shifts the bits of those after it.
  uint8_t bit = 0;
  auto fire = [&](int32_t level, uint16_t slot, uint8_t type, uint8_t action, uint16_t value = 0xFFFF) {
    Record e = lv::placement_event(level, lv::kPlayerArrives, slot, type, action, bit++);
    // Written afterwards because placement_event takes no value. Just the event that shows a prop
    // playing passes one, its clip id 8; the others keep 0xFFFF.
    e.set(game::world::PlacementEvent::value, value);
    by_id.push_back({lv::kAreaFloor, e});
  };
  // This level is stored with an empty persistence list, so its platforms and spawners start with
  // their bits clear. That is why switching on comes first here and for the slots below.
  for (uint8_t a : {ev::kPlatformOn, ev::kPlatformActivate, ev::kPlatformAskBack, ev::kPlatformSendBack})
    fire(ev::kLevelId, ev::kSlotPlatformSent, ev::kTypePlatform, a);
  for (uint8_t a : {ev::kPlatformOn, ev::kPlatformOff}) fire(ev::kLevelId, ev::kSlotPlatformOff, ev::kTypePlatform, a);
  fire(ev::kLevelId, ev::kSlotSpawnerOn, ev::kTypeSpawner, ev::kSpawnerOn);
  for (uint8_t a : {ev::kSpawnerOn, ev::kSpawnerOff}) fire(ev::kLevelId, ev::kSlotSpawnerOff, ev::kTypeSpawner, a);
  // Removed first, so that the show action after it has something to bring back; the other prop's
  // pair below runs in the same order.
  fire(ev::kLevelId, ev::kSlotPropPlaying, ev::kTypeProp, ev::kPropRemove);
  fire(ev::kLevelId, ev::kSlotPropPlaying, ev::kTypeProp, ev::kPropShowPlaying, static_cast<uint16_t>(ev::kPropAnim));
  for (uint8_t a : {ev::kPropRemove, ev::kPropShow}) fire(ev::kLevelId, ev::kSlotPropShown, ev::kTypeProp, a);
  fire(ev::kLevelId, ev::kSlotSwitch, lv::kEventTypeSwitch, lv::kSwitchActionTurnOff);
  fire(ev::kLevelId, ev::kSlotCrate, ev::kTypeObject, ev::kBreak);
  // For the carriable, state 2 is loose; for the shattered crate, which gets the same action
  // below, state 2 is shattered.
  fire(ev::kLevelId, ev::kSlotCarriable, ev::kTypeObject, ev::kShowInto2);
  fire(ev::kLevelId, ev::kSlotCrateBroken, ev::kTypeObject, ev::kBreak);
  fire(ev::kLevelId, ev::kSlotCrateShattered, ev::kTypeObject, ev::kShowInto2);
  {
    namespace pe = game::world;
    // This action takes the object from state 0 alone, and the event above has just sent it into
    // state 2. The delay gives it time to come to rest before it is shown again and carried.
    fire(ev::kLevelId, ev::kSlotCarriable, ev::kTypeObject, ev::kShowInto1);
    // Refers to the event just pushed. The next fire may move the vector's elements and leave this
    // reference dangling, so its use ends with this block.
    Record& later = by_id.back().second;
    later.set(pe::PlacementEvent::flags, pe::kEventDelayed);
    // The field holds the upper 16 bits of the float: 10.0f is 0x41200000 and is stored as 0x4120,
    // with nothing lost. A value with lower bits set is cut down: 10.1f, 0x4121999A, would become
    // 10.0625.
    later.set(pe::PlacementEvent::delay, static_cast<uint16_t>(std::bit_cast<uint32_t>(ev::kCarryDelay) >> 16));
  }
  // The stored-state actions, on the first actors' level (not loaded).
  fire(kLevelId, ev::kStoredPlatformOn, ev::kTypePlatform, ev::kPlatformOn);
  // kLevelId without ev:: is the first actors' level, 1, not this level's 7, and the second
  // argument is a stored bit number, not a slot. Bits 20 to 33 lie beyond that level's six slots,
  // so none of its placed actors is touched.
  fire(kLevelId, ev::kStoredSpawnerOn, ev::kTypeSpawner, ev::kSpawnerOn);
  fire(kLevelId, ev::kStoredPropRemoved, ev::kTypeProp, ev::kPropRemove);
  fire(kLevelId, ev::kStoredBroken, ev::kTypeObject, ev::kBreak);
  // From here on the actions clear their bits, so bits 30 to 33 must be set beforehand for any
  // change to show.
  fire(kLevelId, ev::kStoredPlatformOff, ev::kTypePlatform, ev::kPlatformOff);
  fire(kLevelId, ev::kStoredSpawnerOff, ev::kTypeSpawner, ev::kSpawnerOff);
  fire(kLevelId, ev::kStoredSwitchOff, lv::kEventTypeSwitch, lv::kSwitchActionTurnOff);
  fire(kLevelId, ev::kStoredGateClosed, lv::kEventTypeGate, lv::kGateActionCloseStored);

  c.add_level_data(ev::kLevelId, lv::level_container(lv::placements_block(p), lv::events_block({}, by_id)),
                   lv::persistence({}));
  c.add_start_point(ev::kLevelCode, lv::start_point(ev::kPlayerStart, lv::kPlayerHeading, ev::kLevelId));
}

}  // namespace

// Builds a behaviour record with one state table for each of the three movement modes and enters
// its address in the game's behaviour table under the id. Registering an id twice replaces the
// earlier entry.
void behaviour_modes(Cart& c, uint8_t id, uint32_t per_frame, std::array<uint32_t, 3> tables, uint32_t on_table) {
  constexpr uint8_t kBehaviourIds =
      (game::actor::alert_data::kQuietTables[0] - game::actor::creature_data::kBehaviourTable) / 4;
  // The table ends where the quiet tables begin, so a larger id would write over those. The check
  // comes before the allocation, so a refused id leaves the Cart unchanged.
  if (id >= kBehaviourIds) throw std::out_of_range("no such behaviour id");
  const uint32_t record = c.alloc(game::actor::BehaviourRecord::size);
  c.put(record, game::actor::BehaviourRecord::on_table, on_table);
  c.put(record, game::actor::BehaviourRecord::per_frame, per_frame);
  for (uint32_t m = 0; m < 3; m++) c.put(record, game::actor::BehaviourRecord::tables[m], tables[m]);
  // Entries are 4-byte addresses: id 20 goes 80 bytes into the table.
  c.data().put_u32(game::actor::creature_data::kBehaviourTable + 4u * id, record);
}

// Starts from the first level's creature and returns the Record, so that a caller can go on
// changing it. Without calm the base's flags14 stays as it is; behaviour ids after the first are
// the base's too.
Record creature_fields(uint8_t id0, bool calm) {
  Record d = lv::descriptor_fields(lv::kDescCreature);
  if (calm) d.set(ActorDescriptor::flags14, lv::kCreatureCalmStart);
  d.set(game::actor::creature_desc::behaviour_ids[0], id0);
  return d;
}

// The child is given by its Cart indices, not by type id. Both are stored as signed 16-bit
// numbers, so they must stay below 32768.
Blob spawner_descriptor(uint16_t child_type, uint16_t child_desc, float delay) {
  namespace sp = game::actor::spawner;
  Record r(kDescriptorSize);
  r.set(ActorDescriptor::kind, game::actor::kDescSpawner).set(ActorDescriptor::flags, lv::kDescActive);
  r.set(sp::mode, game::actor::kSpawnTemplate).set(sp::spawns, 1);
  // The same value at both ends leaves no spread, so the spawn comes after a fixed delay that
  // tests can count on.
  r.set(sp::delay_low, delay).set(sp::delay_high, delay);
  r.set(sp::child_type, static_cast<int16_t>(child_type)).set(sp::child_placement, static_cast<int16_t>(child_desc));
  for (uint32_t k = 0; k < 3; k++) r.set(sp::child_scale[k], 1.0f);
  r.set(guest::Field<int16_t>{0x1E}, 1);  // waits while one child lives
  return r.bytes();
}

}  // namespace actors

void add_actor_levels(Cart& c) {
  using namespace actors;
  // Comes first, since the placements and the events' level need the indices it returns.
  const Kinds kinds = add_kinds(c);
  const std::vector<level::Placement> placed = placements(kinds);
  // The platform and the spawner work while their bits are set.
  c.add_level_data(kLevelId,
                   level::level_container(level::placements_block(placed),
                                          level::events_block({}, level::exit_events(kLevelId, kEndCutscene))),
                   level::persistence({kSlotPlatform, kSlotSpawner, kSlotPickupSpawner}));
  c.add_start_point(kLevelCode, level::start_point(kPlayerStart, level::kPlayerHeading, kLevelId));
  // The order holds the level's code, which is also the key of the start point added above, so the
  // two must match.
  c.set_level_order(kOrderIndex, kLevelCode);
  // The number must be the one given to exit_events above, or the exit would ask for a cut-scene
  // that is not the one added here.
  level::add_end_cutscene(c, kLevelId, kEndCutscene);
  add_family_level(c);
  add_anim_tables(c);
  const level::Placement relay = add_creature_level(c);
  add_event_level(c, kinds, relay);
}

}  // namespace testcart
