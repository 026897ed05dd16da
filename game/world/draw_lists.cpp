// World draw lists after a View's cells: world_draw_sorted (0x00200A34)
// draws the depth-sorted list far to near, world_actor_list_draw (0x00203884)
// the frame's actors and world_objects_draw (0x002039F4) the ObjectPool.
#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/display_list.h"
#include "game/records/math/vector.h"
#include "game/records/world/world.h"
#include "game/records/world/world_draw.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"

namespace game::world {

using actor::Actor;
using guest::call_guest;
using guest::Guest;

namespace {

// The key of a listed record: the squared length of twice its centre (an
// actor's or item's position, an instance's box) plus k times the eye.
float sort_key(Guest& g, uint32_t record, const float (&v)[3]) {
  const uint8_t kind = g.read(record, Actor::kind);
  float d[3];
  if (kind == actor::kRecordActor || kind == actor::kRecordWorldItem) {
    for (uint32_t i = 0; i < 3; i++) d[i] = 2.0f * g.f32(record + Actor::position.off + 4 * i) + v[i];
  } else {
    const uint32_t box = record + ModelInstance::bounds;
    for (uint32_t i = 0; i < 3; i++) d[i] = (g.f32(box + 4 * i) + g.f32(box + 12 + 4 * i)) + v[i];
  }
  return (d[0] * d[0] + d[1] * d[1]) + d[2] * d[2];
}

}  // namespace

/// 0x00200A34 world_draw_sorted: a0 World, a1 View. The depth-sorted list
/// gathered by the cell and actor draws, farthest first, in one batch; an
/// empty list emits nothing. The list itself stays as it is.
void world_draw_sorted(Guest& g, uint32_t world, uint32_t v) {
  const int32_t n = g.read(world, World::sorted_draw_count);
  if (n == 0) return;
  guest::GuestFrame frame(g, World::sorted_draw.count * KeyPair::size + math::Vec3::size);
  const uint32_t pairs = frame.addr(), eye = frame.addr(World::sorted_draw.count * KeyPair::size);
  call_guest(g, sym::view_get_position, eye, v);
  const float k = frame_data::kSortDistance.get(g);
  const math::Vec3Value p = math::read_vec3(g, eye);
  const float kv[3] = {k * p.x, k * p.y, k * p.z};
  for (int32_t i = 0; i < n; i++) {
    const uint32_t record = g.read(world, World::sorted_draw[static_cast<uint32_t>(i)]);
    const uint32_t pair = pairs + static_cast<uint32_t>(i) * KeyPair::size;
    g.write(pair, KeyPair::value, record);
    g.write(pair, KeyPair::key, sort_key(g, record, kv));
  }
  call_guest(g, sym::qsort, pairs, static_cast<uint32_t>(n), KeyPair::size, sym::pair_cmp_descending, sym::pair_swap);
  call_guest(g, sym::frame_render_reset);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t record = g.read(pairs + static_cast<uint32_t>(i) * KeyPair::size, KeyPair::value);
    switch (g.read(record, Actor::kind)) {
      case actor::kRecordActor: call_guest(g, sym::actor_draw, record, v); break;
      case actor::kRecordKind0: call_guest(g, sym::model_instance_draw, record); break;
      case actor::kRecordWorldItem: call_guest(g, sym::world_item_draw, record); break;
      default: break;
    }
  }
  call_guest(g, sym::scene_render, 1, 0);
}
GUEST_ROUTINE(world_draw_sorted);

/// 0x00203884 world_actor_list_draw: a0 World, a1 View. The frame's actors,
/// inside a cut-scene window only those whose descriptor allows it; actors
/// with the depth-sorted flag go to the list while it has room.
void world_actor_list_draw(Guest& g, uint32_t world, uint32_t v) {
  call_guest(g, sym::frame_render_reset);
  kernel::dl_append_clip_ratio(g, kClipRatioWide);
  const bool window = call_guest<int32_t>(g, sym::cutscene_in_window) != 0;
  const int32_t n = g.read(world, World::frame_actor_count);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t a = g.read(world, World::frame_actors[static_cast<uint32_t>(i)]);
    if (window &&
        (g.read(g.read(a, Actor::descriptor), actor::ActorDescriptor::flags) & actor::kDescActiveInWindow) == 0)
      continue;
    if ((g.read(a, Actor::flags) & kActorDepthSorted) != 0)
      frame_list_add(g, world, World::sorted_draw, World::sorted_draw_count, a);
    else
      call_guest(g, sym::actor_draw, a, v);
  }
  call_guest(g, sym::scene_render, 0, 1);
}
GUEST_ROUTINE(world_actor_list_draw);

/// 0x002039F4 world_objects_draw: a0 World, a1 View. The ObjectPool's model
/// objects in a batch of their own.
void world_objects_draw(Guest& g, uint32_t world, uint32_t v) {
  kernel::dl_append_clip_ratio(g, kClipRatioDefault);
  call_guest(g, sym::frame_render_reset);
  call_guest(g, sym::objects_draw, world + World::object_pool, v);
  call_guest(g, sym::scene_render, 0, 0);
}
GUEST_ROUTINE(world_objects_draw);

}  // namespace game::world
