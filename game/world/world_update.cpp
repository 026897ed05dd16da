// The world's frame (0x002008BC world_update) and its own passes: the
// actor pass and the cell-contents pass that fill the per-frame lists, and
// the level transition's state machine that runs first.
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/world_item.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/packed_block.h"
#include "game/records/player/player_manager.h"
#include "game/records/render/trail.h"
#include "game/records/screen/view.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"

namespace game::world {

using actor::Actor;
using actor::WorldItem;
using guest::call_guest;
using guest::Guest;
using C = actor::ActorStateController;
using D = actor::ActorDescriptor;

namespace {

constexpr uint32_t kPlayerManager = player::PlayerManager::base;
constexpr uint32_t kModelSystem = ::game::render::ModelSystem::base;
// Items taken (0x1) or with flag 0x40 stay out of the frame.
constexpr uint16_t kItemsLeftOut = actor::kItemTaken | 0x40;

float frame_step(Guest& g) { return kernel::words::frame_step.get(g); }

uint32_t transition_kind(Guest& g, uint32_t world) {
  return kTransitionTable + static_cast<uint32_t>(g.read(world, World::transition_kind)) * TransitionKind::size;
}

// The rule of one array actor in the actor pass; false for an inactive one.
bool actor_active(Guest& g, uint32_t a, int32_t kind, uint32_t desc_flags) {
  bool active = box_in_active_area(g, a + Actor::world_box.off);
  if (kind == actor::kDescCreature12) {
    const uint32_t c = a + Actor::controller;
    const int32_t presence = g.read(c, C::area_presence);
    if (!active)
      g.write(c, C::area_presence, 0);
    else if (presence == 0)
      g.write(c, C::area_presence, 2);
    else if (presence == 2)
      g.write(c, C::area_presence, 1);
    active = true;
  }
  if (kind == actor::kDescTrigger6) active = true;
  if (call_guest<int32_t>(g, sym::cutscene_in_window) == 0 && (desc_flags & actor::kDescActiveInPlay) == 0)
    active = false;
  return active;
}

// Model instances and world items of one loaded cell's data block.
void cell_contents(Guest& g, uint32_t world, uint32_t data) {
  using math::ArrayBlock;
  const uint32_t instances = call_guest<uint32_t>(g, sym::block_entry, data, kCellInstances);
  const uint32_t n_instances = g.read(instances, ArrayBlock::record_count);
  for (uint32_t i = 0; i < n_instances; i++) {
    const uint32_t m = instances + ArrayBlock::records + i * ModelInstance::size;
    if (!box_in_active_area(g, m + ModelInstance::bounds)) continue;
    if (g.read(m, ModelInstance::model_key) != 0) {
      call_guest(g, sym::res_mark_recent, guest::unread, g.read(m, ModelInstance::model_key));
      call_guest(g, sym::res_mark_recent, guest::unread, g.read(m, ModelInstance::second_key));
    }
    if (call_guest<uint32_t>(g, sym::actor_is_collidable, m) != 0)
      frame_list_add(g, world, World::collidable, World::collidable_count, m);
    if ((g.read(m, ModelInstance::flags) & kInstanceAnimated) != 0)
      frame_list_add(g, world, World::ticked_instances, World::ticked_instance_count, m);
  }
  const uint32_t items = call_guest<uint32_t>(g, sym::block_entry, data, kCellItems);
  const uint32_t n_items = g.read(items, ArrayBlock::record_count);
  for (uint32_t i = 0; i < n_items; i++) {
    const uint32_t it = items + ArrayBlock::records + i * WorldItem::size;
    if ((g.read(it, WorldItem::flags) & kItemsLeftOut) != 0 || !box_in_active_area(g, it + WorldItem::box.off))
      continue;
    call_guest(g, sym::world_item_update, it);
    frame_list_add(g, world, World::collidable, World::collidable_count, it);
  }
}

}  // namespace

/// 0x002008BC world_update: a0 World. The level's frame: the transition,
/// the lists, the Views, then the updates. During a transition the extra
/// actors do not run and the world step runs only in the first frame after
/// a mode or level start.
void world_update(Guest& g, uint32_t world) {
  frame_words::shared_geometry_list.set(g, 0);
  call_guest(g, sym::level_transition_update, world);
  call_guest(g, sym::world_frame_lists_clear, world);
  call_guest(g, sym::matrix_pool_reset, world + World::matrix_pool);
  call_guest(g, sym::model_vertex_buffer_flip, kModelSystem);
  call_guest(g, sym::players_frame_reset, kPlayerManager);
  call_guest(g, sym::world_actor_lists_build, world);
  call_guest(g, sym::world_cells_stream, world);
  call_guest(g, sym::screen_render, screen::Screen::base, world);
  call_guest(g, sym::world_cell_contents_update, world);
  call_guest(g, sym::objects_update, world + World::object_pool);
  int32_t state = g.read(world, World::transition_state);
  if (state == 0) {
    call_guest(g, sym::players_update_extra_actors, kPlayerManager);
    state = g.read(world, World::transition_state);
  }
  if (state == 0 || kernel::words::mode_frame_count.get(g) == 0) {
    call_guest(g, sym::model_system_update, kModelSystem);
    call_guest(g, sym::world_actors_update, world);
    call_guest(g, sym::world_instances_tick, world);
    call_guest(g, sym::world_item_pool_sweep, world + World::item_pool);
    if (kernel::state::paused.get(g) == 0) {
      const float turn = frame_step(g) * frame_data::kSpinRate.get(g);
      g.write(world, World::spin_angle, g.read(world, World::spin_angle) + turn);
    }
    const float a = frame_data::kSpinFactor.get(g) * g.read(world, World::spin_angle);
    const float s = call_guest<float>(g, sym::sinf, a);
    const float c = call_guest<float>(g, sym::cosf, a);
    g.write(world, World::spin_quat[0], 0.0f);
    g.write(world, World::spin_quat[1], s);
    g.write(world, World::spin_quat[2], 0.0f);
    g.write(world, World::spin_quat[3], c);
    call_guest(g, sym::event_timers_update, world);
  }
  call_guest(g, sym::world_cells_release, world);
  call_guest(g, sym::world_fade_draw, world);
}
GUEST_ROUTINE(world_update);

/// 0x0020152C world_actor_lists_build: a0 World. The players, then every
/// array actor in play that is active this frame, then the pooled actors,
/// enter the frame's lists; inactive actors lose their pose flag.
void world_actor_lists_build(Guest& g, uint32_t world) {
  for (guest::Field<int32_t> f :
       {World::frame_actor_count, World::creature_count, World::creatures_not_targets, World::trigger_count})
    g.write(world, f, 0);
  call_guest(g, sym::players_register_collidable, kPlayerManager, world);
  const uint32_t actors = g.read(world, World::actors);
  const int32_t end = g.read(world, World::actor_count);
  for (int32_t i = g.read(world, World::first_non_player); i < end; i++) {
    const uint32_t a = actors + static_cast<uint32_t>(i) * Actor::size;
    const uint32_t flags = g.read(a, Actor::flags);
    if ((flags & actor::kActorInUse) == 0) continue;
    const uint32_t desc = g.read(a, Actor::descriptor);
    if (!actor_active(g, a, g.read(desc, D::kind), g.read(desc, D::flags))) {
      g.write(a, Actor::flags, g.read(a, Actor::flags) & ~actor::kActorPosed);
      continue;
    }
    world_actor_register(g, world, a);
  }
  call_guest(g, sym::actor_pool_pass, world + World::actor_pool, world);
  int32_t turn = g.read(world, World::creature_round_robin) + 1;
  if (turn >= g.read(world, World::creatures_not_targets)) turn = 0;
  g.write(world, World::creature_round_robin, turn);
}
GUEST_ROUTINE(world_actor_lists_build);

/// 0x00201BB4 world_cell_contents_update: a0 World. The model instances and
/// world items of this frame's loaded cells that lie in the active area
/// enter the lists; the item pool's collect runs after all cells.
void world_cell_contents_update(Guest& g, uint32_t world) {
  const int32_t n = g.read(world, World::loaded_cell_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t cell = world + World::loaded_cells[static_cast<uint32_t>(i)].off;
    cell_contents(g, world, g.read(g.read(cell, LoadedCell::data), kernel::MemHandle::data));
  }
  call_guest(g, sym::world_item_pool_collect, world + World::item_pool, world);
}
GUEST_ROUTINE(world_cell_contents_update);

/// 0x002036CC level_transition_update: a0 World. Leaving (1) raises the
/// timer to the kind's duration and then starts the destination level;
/// arriving (2) lowers it to 0; restart (3) starts the current level again.
void level_transition_update(Guest& g, uint32_t world) {
  const uint32_t kind = transition_kind(g, world);
  switch (g.read(world, World::transition_state)) {
    case 1: {
      const float duration = g.read(kind, TransitionKind::duration);
      const float timer = g.read(world, World::transition_timer);
      //! faithful: an unordered compare counts as not equal, so a NaN timer keeps rising.
      if (!(timer == duration)) {
        const float t = timer + frame_step(g);
        g.write(world, World::transition_timer, t > duration ? duration : t);
        break;
      }
      g.write(world, World::transition_state, g.read(world, World::transition_kind) != 0 ? 2 : 0);
      const int32_t found = call_guest<int32_t>(g, sym::world_start_point_pick, world,
                                                g.read(world, World::requested_key), world + World::stored_start);
      g.write(world, World::use_stored_start, found);
      g.write(world, World::destination_key, g.read(world, World::requested_key));
      const int32_t level = g.read(world, World::use_stored_start) != 0
                                ? g.read(world, World::stored_start_level)
                                : static_cast<int32_t>(g.read(world, World::requested_key));
      call_guest(g, sym::level_start, world, level, g.read(world, World::use_stored_start));
      frame_words::target_meter_shown.set(g, g.read(world, World::destination_key) == kTargetMeterKey ? 1 : 0);
      break;
    }
    case 2: {
      const float timer = g.read(world, World::transition_timer);
      if (timer != 0.0f) {
        const float t = timer - frame_step(g);
        g.write(world, World::transition_timer, t < 0.0f ? 0.0f : t);
      } else {
        g.write(world, World::transition_state, 0);
      }
      break;
    }
    case 3:
      call_guest(g, sym::level_start, world, g.read(world, World::level_id), g.read(world, World::use_stored_start));
      g.write(world, World::transition_state, 0);
      break;
    default: break;
  }
}
GUEST_ROUTINE(level_transition_update);

}  // namespace game::world
