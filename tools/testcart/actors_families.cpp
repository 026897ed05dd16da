// The behaviour families' level: creatures of the first level's kind whose
// behaviour ids pick their family's behaviour record (BehaviourTable) and
// state tables, which go on into every creature's table.
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/anim_step.h"
#include "game/records/actor/creature.h"
#include "game/records/behaviour/creature_data.h"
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

// Behaviour record `id`: its per-frame callback and its slot-0 state table.
void behaviour(Cart& c, uint8_t id, uint32_t per_frame, uint32_t table) {
  const uint32_t record = c.alloc(game::actor::BehaviourRecord::size);
  c.put(record, game::actor::BehaviourRecord::per_frame, per_frame);
  c.put(record, game::actor::BehaviourRecord::tables[0], table);
  c.data().put_u32(game::actor::creature_data::kBehaviourTable + 4u * id, record);
}

// A creature descriptor of the first level's kind with its own behaviour ids.
uint16_t creature_with(Cart& c, uint8_t id0) {
  Record d = lv::descriptor_fields(lv::kDescCreature);
  d.set(ActorDescriptor::flags14, lv::kCreatureCalmStart);
  d.set(game::actor::creature_desc::behaviour_ids[0], id0);
  return c.add_descriptor(d.bytes());
}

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

}  // namespace

void add_family_level(Cart& c) {
  std::vector<lv::Placement> p(fm::kSlotCount);
  p[fm::kSlotPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, fm::kPlayerStart};
  p[fm::kSlotWanderer] = {lv::kTypeCreature, lv::kTypeIds[lv::kTypeCreature], wanderers(c), fm::kWandererAt};
  c.add_level_data(fm::kLevelId, lv::level_container(lv::placements_block(p), lv::events_block({}, {})),
                   lv::persistence());
  c.add_start_point(fm::kLevelCode, lv::start_point(fm::kPlayerStart, lv::kPlayerHeading, fm::kLevelId));
  c.set_level_order(fm::kOrderIndex, fm::kLevelCode);
}

}  // namespace testcart::actors
