// The preview items (0x00401AA8 menu_draw_model_item, 0x00401EA0
// menu_draw_pickup_item, 0x0040379C menu_model_bind): a spinning actor and
// a pickup drawn live into the menu's View. Each is set up on its first draw
// and flushes the model queue on its own, so previews never mix.
#include "game/records/frontend/menu_previews.h"

#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor_init.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/view.h"
#include "game/records/world/level_lights.h"
#include "game/records/world/spawn_pools.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"

namespace game::frontend {

using actor::Actor;
using actor::ActorDescriptor;
using actor::WorldItem;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using screen::View;
using S = MenuItemState;
using namespace preview_data;

namespace {

constexpr int32_t kDrawModeModel = 5, kDrawModePickup = 6;
constexpr uint32_t kTickPosition = actor::actor_offset(actor::ActorStateController::tick_position[0]);
constexpr uint32_t kLightWords = 24;  // WorldItem +0x178..+0x18F

bool set_up(const Guest& g, uint32_t state) { return (g.read(state, S::flags) & kItemPreviewReady) != 0; }
void mark_set_up(Guest& g, uint32_t state) { g.write(state, S::flags, g.read(state, S::flags) | kItemPreviewReady); }

// Cycle type 2, perspective texturing and bilinear filtering, once per run
// of previews of one kind.
void preview_modes(Guest& g, int32_t mode) {
  if (menu_words::menu_draw_mode.get(g) == mode) return;
  kernel::dl_append(g, gbi::set_cycle_type(gbi::kCycle2));
  kernel::dl_append(g, gbi::set_texture_persp(true));
  kernel::dl_append(g, gbi::set_texture_filter(gbi::kFilterBilinear));
  menu_words::menu_draw_mode.set(g, mode);
}

void pin(Guest& g, uint32_t a, uint32_t q) {
  g.copy(a + Actor::position.off, q, 12);
  g.copy(a + kTickPosition, q, 12);
}

}  // namespace

/// 0x0040379C menu_model_bind: a0 item state, a1 placement id, a2 index.
/// Copies the placement entry into the model block as the actor's
/// descriptor; the copy, or 0 (and the block inactive) when there is none.
uint32_t menu_model_bind(Guest& g, uint32_t state, int32_t id, int32_t index) {
  const uint32_t block = g.read(state, S::block);
  const uint32_t entry = call_guest<uint32_t>(g, sym::world_placement_find, world::World::base, id, index);
  if (entry == 0) {
    g.write(block, ModelBlock::active, 0);
    return 0;
  }
  g.write(block, ModelBlock::active, 1);
  const uint32_t copy = block + ModelBlock::descriptor;
  g.copy(copy, entry, ModelBlock::kDescriptorSize);
  // A still figure: no kind, flags or creature words of its own.
  g.write(copy, ActorDescriptor::kind, 0);
  g.write(copy, ActorDescriptor::flags, 0u);
  g.write(copy, ActorDescriptor::flags14, 0u);
  g.write(copy, ActorDescriptor::size_18, 0.0f);
  g.write(copy, ActorDescriptor::size_1c, 0.0f);
  g.write(copy, ActorDescriptor::float_08, descriptor_08.get(g));
  g.write(block, ModelBlock::lift, g.read(copy, ActorDescriptor::size_30));
  return copy;
}
GUEST_ROUTINE(menu_model_bind);

/// 0x00401AA8 menu_draw_model_item: kind-4 draw (state, item box, panel box,
/// instance). A preview whose placement is missing is drawn once without a
/// descriptor, then never again.
void menu_draw_model_item(Guest& g, uint32_t state, guest::Unread, guest::Unread, uint32_t inst) {
  const uint32_t block = g.read(state, S::block);
  if (block == 0 || g.read(block, ModelBlock::active) == 0) return;
  if (!set_up(g, state)) g.write(block, ModelBlock::lift, 0.0f);
  const uint32_t view = g.read(inst, MenuInstance::view);
  const uint32_t projection = view + View::view_proj_fixed + gbi::kMtxBytes * kernel::words::frame_parity.get(g);
  kernel::dl_append(g, gbi::mtx(projection, gbi::kMtxLoad | gbi::kMtxProjection));

  const uint32_t spec = g.read(state, S::value);
  GuestFrame frame(g, 48);
  const uint32_t s = frame.addr(0), p = frame.addr(16), q = frame.addr(32);
  call_guest(g, sym::vec3_scale, s, spec + MenuModelSpec::scale, 1.0f);
  g.copy(p, spec + MenuModelSpec::position, 12);
  const float drop = g.read(block, ModelBlock::lift) * g.f32(s + 4) * lift_scale.get(g);
  g.write_f32(p + 4, g.f32(p + 4) - drop);
  call_guest(g, sym::mtx_transform_point, view + View::cam_to_world, p, q);

  const uint32_t a = block + ModelBlock::actor;
  if (!set_up(g, state)) {
    const uint32_t desc = menu_model_bind(g, state, g.read(spec, MenuModelSpec::placement_id),
                                          g.read(spec, MenuModelSpec::placement_index));
    const float heading = g.read(view, View::heading) + heading_offset.get(g);
    call_guest(g, sym::actor_init, a, actor::kLookUpType, g.read(spec, MenuModelSpec::type_id), guest::unread, desc,
               actor::kNoRoute, 0u, heading, g.f32(q), g.f32(q + 4), g.f32(q + 8), 0u, g.f32(s), g.f32(s + 4),
               g.f32(s + 8), 0.0f, 0.0f, 0.0f, guest::unread);
    mark_set_up(g, state);
  }
  preview_modes(g, kDrawModeModel);

  g.copy(a + Actor::scale.off, s, 12);
  g.write(a, Actor::heading, g.read(a, Actor::heading) + kernel::words::frame_step.get(g) * spin_rate.get(g));
  pin(g, a, q);
  call_guest(g, sym::actor_frame_reset, a);
  pin(g, a, q);
  call_guest(g, sym::actor_update, a);
  pin(g, a, q);

  call_guest(g, sym::frame_render_reset);
  call_guest(g, sym::actor_draw, a, view);
  call_guest(g, sym::scene_render, 1, 1);
}
GUEST_ROUTINE(menu_draw_model_item);

/// 0x00401EA0 menu_draw_pickup_item: kind-5 draw (state, item box, panel
/// box, instance). Set up as the World sets up its own items; a type the
/// level lacks is tried again every frame.
void menu_draw_pickup_item(Guest& g, uint32_t state, guest::Unread, guest::Unread, guest::Unread) {
  const uint32_t item = g.read(state, S::block);
  if (item == 0) return;
  if (!set_up(g, state)) {
    const uint32_t spec = g.read(state, S::value);
    const int32_t index =
        call_guest<int32_t>(g, sym::world_type_index, world::World::base, g.read(spec, MenuPickupSpec::type_id));
    if (index == -1) return;
    const float y = static_cast<float>(video::screen_height.get(g)) - g.f32(spec + MenuPickupSpec::position + 4);
    g.fill(item + WorldItem::velocity.off, 0, WorldItem::model_key.off - WorldItem::velocity.off);
    g.write(item, WorldItem::model_key, call_guest<uint32_t>(g, sym::world_type_data_key, world::World::base, index));
    g.write(item, WorldItem::descriptor, world::kDefaultItemDescriptor);
    g.write(item, WorldItem::type_index, static_cast<uint16_t>(index));
    g.write(item, WorldItem::position[0], g.f32(spec + MenuPickupSpec::position));
    g.write(item, WorldItem::position[1], y);
    g.write(item, WorldItem::position[2], g.f32(spec + MenuPickupSpec::position + 8));
    g.write(item, WorldItem::floor, 0u);
    for (guest::Field<float> f : {WorldItem::unk_138, WorldItem::unk_140, WorldItem::heading, WorldItem::unk_148})
      g.write(item, f, 0.0f);
    g.write(item, WorldItem::flags, actor::kItemInitialised);
    g.write(item, WorldItem::scale, g.read(spec, MenuPickupSpec::size));
    g.write(item, WorldItem::unk_13c, pickup_13c.get(g));
    g.copy(item + WorldItem::light, world::level_lights::kGlobalLight, kLightWords);
    g.copy(item + WorldItem::light_copy, item + WorldItem::light, kLightWords);
    const uint8_t stamp = static_cast<uint8_t>(kernel::words::frame_counter.get(g) - 1);
    g.write(item, WorldItem::matrix_stamp, stamp);
    g.write(item, WorldItem::update_stamp, stamp);
    mark_set_up(g, state);
  }
  preview_modes(g, kDrawModePickup);
  call_guest(g, sym::world_item_update, item);
  call_guest(g, sym::frame_render_reset);
  call_guest(g, sym::world_item_draw, item);
  call_guest(g, sym::scene_render, 1, 1);
}
GUEST_ROUTINE(menu_draw_pickup_item);

}  // namespace game::frontend
