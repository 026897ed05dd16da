// World item update and draw: 0x0022A7D8 world_item_draw, 0x0022ABC8
// world_item_update, 0x0022ACBC world_item_grow_step, 0x0022AE10
// world_item_model_fetch. Update and matrix build happen once per frame,
// guarded by the frame counter's low byte kept in the item.
#include "game/actor/sym.h"
#include "game/actor/world_item.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/matrix.h"
#include "game/render/sym.h"

namespace game::actor {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using W = WorldItem;
using namespace item_data;

namespace {

constexpr uint32_t kModelHeaderSize = 24;
constexpr int32_t kModelEntry = 1;
constexpr uint32_t kLightSampleSize = W::light_copy - W::light;

uint8_t frame_byte(const Guest& g) { return static_cast<uint8_t>(kernel::words::frame_counter.get(g)); }

int32_t desc_kind(const Guest& g, uint32_t item) { return g.read(g.read(item, W::descriptor), ActorDescriptor::kind); }

void grow(Guest& g, uint32_t item, const GrowConstants& k) {
  if (!(g.read(item, W::flags) & kItemGrowing)) return;
  const float t = g.read(item, W::grow_time) + kernel::words::frame_step.get(g) * k.rate.get(g);
  g.write(item, W::grow_time, t);
  if (t < k.end.get(g)) {
    g.write(item, W::scale, t * k.factor.get(g));
  } else {
    g.write(item, W::flags, static_cast<uint16_t>(g.read(item, W::flags) & ~kItemGrowing));
    g.write(item, W::scale, k.final_scale.get(g));
  }
}

}  // namespace

/// 0x0022A7D8 world_item_draw: queues the item's model with this parity's
/// matrix and light; the first draw of a frame builds the matrix (and steps
/// a morphing model). Nothing is drawn before the model has loaded.
void world_item_draw(Guest& g, uint32_t item) {
  const uint32_t m = call_guest<uint32_t>(g, sym::world_item_model_fetch, item);
  if (m == 0) return;
  const uint32_t parity = kernel::words::frame_parity.get(g);
  const bool first = g.read(item, W::matrix_stamp) != frame_byte(g);
  if (first) {
    world_item_matrix(g, item);
    g.write(item, W::flags, static_cast<uint16_t>(g.read(item, W::flags) & ~kItemDrawFlag));
  }
  int8_t key = 0;
  if (desc_kind(g, item) == kDescSpinning) {
    if (first) call_guest(g, sym::model_morph_advance, m, g.read(item, W::spin));
    key = static_cast<int8_t>(parity & 0xFF);
  }
  call_guest(g, sym::draw_queue_push, m, item + W::matrices + math::MtxFixed::size * parity, 0u,
             item + W::light + kLightSampleSize * parity, static_cast<uint32_t>(g.read(item, W::flags) & kItemDrawFlag),
             0u, key, static_cast<int8_t>(g.read(g.read(item, W::descriptor), ActorDescriptor::draw_param)));
  call_guest(g, sym::res_release, guest::unread, m);
  g.write(item, W::matrix_stamp, frame_byte(g));
}
GUEST_ROUTINE(world_item_draw);

/// 0x0022ABC8 world_item_update: once per frame and not while paused: the
/// morph step or the grow-in, and the floor's visibility mask.
void world_item_update(Guest& g, uint32_t item) {
  if (g.read(item, W::update_stamp) == frame_byte(g) || kernel::state::paused.get(g) != 0) return;
  if (desc_kind(g, item) == kDescSpinning)
    world_item_spin_step(g, item);
  else
    grow(g, item, kGrowUpdate);
  const uint32_t floor = g.read(item, W::floor);
  g.write(item, W::visibility,
          floor != 0 ? g.read(floor, collision::CollisionTriangle::visibility) : kDefaultVisibility.get(g));
  g.write(item, W::update_stamp, frame_byte(g));
}
GUEST_ROUTINE(world_item_update);

/// 0x0022ACBC world_item_grow_step: the grow-in alone, with its own rates,
/// as often as it is called.
void world_item_grow_step(Guest& g, uint32_t item) { grow(g, item, kGrowStep); }
GUEST_ROUTINE(world_item_grow_step);

/// 0x0022AE10 world_item_model_fetch: the item's model with a reference,
/// through the 24-byte header its key names; 0 while either is loading.
/// The header is asked for every time (a cache hit once loaded).
uint32_t world_item_model_fetch(Guest& g, uint32_t item) {
  const uint32_t key = g.read(item, W::model_key);
  const uint32_t h =
      call_guest<uint32_t>(g, sym::res_get, guest::unread, key, kModelHeaderSize, 0u, 0u, 0u, guest::unread, 0u);
  if (h == 0) return 0;
  GuestFrame frame(g, 4);
  const uint32_t model = call_guest<uint32_t>(g, sym::block_entry_rebased_sized, g.read(h, kernel::MemHandle::data),
                                              key, kModelEntry, frame.addr());
  call_guest(g, sym::res_release, guest::unread, h);
  return call_guest<uint32_t>(g, sym::res_get, guest::unread, model, g.u32(frame.addr()), 0u, 0u,
                              sym::model_prepare_callback, guest::unread, 0u);
}
GUEST_ROUTINE(world_item_model_fetch);

}  // namespace game::actor
