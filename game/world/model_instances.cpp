// Model instances (0x00227238 .. 0x00227D90): built from a cell's two
// placement forms, drawn with lit colours built on the worker thread and
// cached under the instance's own serial.
#include "game/world/model_instance.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/matrix.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/sym.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using ::game::kernel::LoadRequest;
using ::game::kernel::MemHandle;
using math::Mtx44;
using M = ModelInstance;
namespace id = instance_data;

namespace {

struct Vec {
  float x, y, z;
};

uint8_t frame_low(const Guest& g) { return static_cast<uint8_t>(::game::kernel::words::frame_counter.get(g)); }

void write_box(Guest& g, uint32_t inst, Vec min, Vec max) {
  const float v[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
  for (uint32_t k = 0; k < 6; k++) g.write_f32(inst + M::bounds + 4 * k, v[k]);
}

// The end both initialisers share, with the orientation already in mtx.
void finish_init(Guest& g, uint32_t inst, uint32_t word, uint32_t key, uint16_t placement_index, uint32_t mtx,
                 Vec scale, Vec pos, uint16_t floor_index, uint32_t surfaces, uint16_t flags) {
  g.write(inst, M::kind, 0);
  g.write(inst, M::unk_01, 0);
  g.write(inst, M::header_key, key);
  g.write(inst, M::model_key, 0u);
  g.write(inst, M::placement_word, word);
  g.write(inst, M::model,
          call_guest<uint32_t>(g, sym::world_placement, World::base, static_cast<uint32_t>(placement_index)));
  call_guest(g, sym::mtx_prescale, mtx, scale.x, scale.y, scale.z);
  call_guest(g, sym::mtx_add_translation, mtx, pos.x, pos.y, pos.z);
  call_guest(g, sym::mtx_swap_rows_yz, mtx);
  call_guest(g, sym::mtx_to_fixed, mtx, inst + M::placement);
  g.write(inst, M::position[0], pos.x);
  g.write(inst, M::position[1], pos.y);
  g.write(inst, M::position[2], pos.z);
  g.write(inst, M::liquid_word,
          floor_index == kNoInstanceFloor ? 0u : surfaces + collision::CollisionTriangle::size * floor_index);
  g.write(inst, M::second_key, serial_next(g));
  g.write(inst, M::frame_stamp, static_cast<uint8_t>(frame_low(g) - 1u));
  g.write(inst, M::flags, flags);
}

// The request for the instance's lit colours: the built colours with a
// reference, or 0 while the worker builds them.
uint32_t light_request(Guest& g, uint32_t inst, uint32_t model) {
  return call_guest<uint32_t>(g, sym::res_request, guest::unread, g.read(inst, M::second_key), model,
                              g.read(inst, M::cell), id::kLightFlags, inst, sym::model_loaded, guest::unread, 0u);
}

void release(Guest& g, uint32_t h) { call_guest(g, sym::res_release, guest::unread, h); }

}  // namespace

/// 0x00227238 model_instance_init_compact: a0 instance, a1 first-form
/// placement, a2 model header key, a3 the level's floor surfaces; stack the
/// level unit. Placed on the level's grid, turned by a quarter code.
void model_instance_init_compact(Guest& g, uint32_t inst, uint32_t pl, uint32_t key, uint32_t surfaces, float unit) {
  using P = CompactPlacement;
  const uint8_t code = g.read(pl, P::code);
  Vec pos;
  pos.x = static_cast<float>(g.read(pl, P::x)) * unit;
  if ((code & kCompactNegativeX) != 0) pos.x = -pos.x;
  pos.y = static_cast<float>(g.read(pl, P::height)) * id::height_step.get(g);
  pos.z = static_cast<float>(g.read(pl, P::z)) * unit;
  if ((code & kCompactNegativeZ) != 0) pos.z = -pos.z;

  const float m = id::compact_margin.get(g), k = id::box_step.get(g);
  auto off = [&](uint32_t i) { return static_cast<float>(g.read(pl, P::box[i])) * k; };
  write_box(g, inst, {off(0) + pos.x - m, off(2) + pos.y - m, off(4) + pos.z - m},
            {off(1) + pos.x + m, off(3) + pos.y + m, off(5) + pos.z + m});

  GuestFrame frame(g, Mtx44::size);
  const uint32_t rotation = code & 3u;
  call_guest(g, sym::mtx_rotation_y, frame.addr(), rotation == 0 ? 0.0f : id::rotation[rotation - 1].get(g));
  const float s = g.read(pl, P::scale);
  g.write(inst, M::type_index, g.read(pl, P::type_index));
  finish_init(g, inst, g.read(pl, P::word), key, g.read(pl, P::placement_index), frame.addr(), {s, s, s}, pos,
              g.read(pl, P::floor_index), surfaces, g.read(pl, P::flags));
}
GUEST_ROUTINE(model_instance_init_compact);

/// 0x00227530 model_instance_init: a0 instance, a1 second-form placement, a2
/// model header key, a3 the level's floor surfaces. Free position, scale per
/// axis and a quaternion.
void model_instance_init(Guest& g, uint32_t inst, uint32_t pl, uint32_t key, uint32_t surfaces) {
  using P = InstancePlacement;
  const Vec pos{g.read(pl, P::position[0]), g.read(pl, P::position[1]), g.read(pl, P::position[2])};
  const float m = id::margin.get(g);
  auto off = [&](uint32_t i) {
    return call_guest<float>(g, sym::hi16_to_float, static_cast<uint32_t>(g.read(pl, P::box[i])));
  };
  const float lo[3] = {off(0), off(1), off(2)}, hi[3] = {off(3), off(4), off(5)};
  write_box(g, inst, {pos.x + lo[0] - m, pos.y + lo[1] - m, pos.z + lo[2] - m},
            {pos.x + hi[0] + m, pos.y + hi[1] + m, pos.z + hi[2] + m});

  GuestFrame frame(g, Mtx44::size + 16);
  const uint32_t mtx = frame.addr(), quat = frame.addr(Mtx44::size);
  const float step = id::quat_step.get(g);
  for (uint32_t i = 0; i < 4; i++) g.write_f32(quat + 4 * i, static_cast<float>(g.read(pl, P::quat[i])) * step);
  call_guest(g, sym::quat_normalize, quat);
  call_guest(g, sym::quat_to_mtx, quat, mtx);
  g.write(inst, M::type_index, g.read(pl, P::type_index));
  finish_init(g, inst, g.read(pl, P::word), key, g.read(pl, P::placement_index), mtx,
              {g.read(pl, P::scale[0]), g.read(pl, P::scale[1]), g.read(pl, P::scale[2])}, pos,
              g.read(pl, P::floor_index), surfaces, g.read(pl, P::flags));
}
GUEST_ROUTINE(model_instance_init);

/// 0x00227798 model_instance_draw: a0 instance. Queues the model with its lit
/// colours, animating them on the first draw of an even frame; while the
/// colours are being built the instance is left out. Without model data
/// nothing happens at all.
void model_instance_draw(Guest& g, uint32_t inst) {
  const uint32_t model = model_data_get(g, inst);
  if (model == 0) return;
  const bool first = g.read(inst, M::frame_stamp) != frame_low(g);
  if (first) g.write(inst, M::flags, static_cast<uint16_t>(g.read(inst, M::flags) | kInstanceDrawnThisFrame));
  const uint32_t lit = light_request(g, inst, model);
  if (lit != 0) {
    call_guest(g, sym::res_touch, guest::unread, lit);
    const uint32_t d = g.read(lit, MemHandle::data);
    uint32_t colours = d + LitColours::plain;
    if (g.read(d, LitColours::animated) == kLitAnimated) {
      colours = d + g.read(d, LitColours::vertex_sets);
      if (first && (::game::kernel::words::frame_counter.get(g) & 1u) == 0)
        vertex_colours_animate(g, colours, d + g.read(d, LitColours::base_colours));
    }
    const uint32_t pl = g.read(inst, M::model);
    call_guest(g, sym::draw_queue_push, model, inst + M::placement, 0u, 0u,
               static_cast<uint32_t>(g.read(inst, M::flags) & kInstanceDrawnThisFrame), colours,
               static_cast<int32_t>(g.read(pl, instance_model::collision_variant)),
               static_cast<int32_t>(g.read(pl, instance_model::draw_key)));
    release(g, lit);
  }
  release(g, model);
  g.write(inst, M::frame_stamp, frame_low(g));
}
GUEST_ROUTINE(model_instance_draw);

/// 0x00227C00 model_instance_light_request: a0 instance. Starts the build of
/// its lit colours early; nothing is kept.
void model_instance_light_request(Guest& g, uint32_t inst) {
  const uint32_t model = model_data_get(g, inst);
  if (model == 0) return;
  const uint32_t lit = light_request(g, inst, model);
  if (lit != 0) release(g, lit);
  release(g, model);
}
GUEST_ROUTINE(model_instance_light_request);

/// 0x00227C8C model_data_get: a0 any record with the instance's header key,
/// model key and size. The model data's MemHandle with a reference, or 0
/// while the header or the data loads; the header is read once.
uint32_t model_data_get(Guest& g, uint32_t inst) {
  if (g.read(inst, M::model_key) == 0) {
    const uint32_t key = g.read(inst, M::header_key);
    const uint32_t h = call_guest<uint32_t>(g, sym::res_get, guest::unread, key, kModelHeaderSize, id::kHeaderFlags, 0u,
                                            0u, guest::unread, 0u);
    if (h != 0) {
      g.write(inst, M::model_key,
              call_guest<uint32_t>(g, sym::block_entry_rebased_sized, g.read(h, MemHandle::data), key, kHeaderModel,
                                   inst + M::model_size.off));
      release(g, h);
    }
  }
  const uint32_t model_key = g.read(inst, M::model_key);
  if (model_key == 0) return 0;
  return call_guest<uint32_t>(g, sym::res_get, guest::unread, model_key, g.read(inst, M::model_size), id::kModelFlags,
                              0u, sym::model_prepare_callback, guest::unread, 0u);
}
GUEST_ROUTINE(model_data_get);

/// 0x00227D58 serial_next: the next serial; the counter goes from -2 to
/// kSerialWrap, so that no serial is -1.
uint32_t serial_next(Guest& g) {
  uint32_t s = id::serial.get(g) + 1u;
  if (s == 0xFFFFFFFFu) s = id::kSerialWrap;
  id::serial.set(g, s);
  return s;
}
GUEST_ROUTINE(serial_next);

/// 0x00227D90 model_loaded: a0 instance, a1 its lit-colour LoadRequest, on
/// the worker thread. Lights the model (the request's first dependency) by
/// the cell's lights within the instance's box and matrix.
void model_loaded(Guest& g, uint32_t inst, uint32_t request) {
  const uint32_t model = g.read(g.read(request, LoadRequest::handle), MemHandle::data);
  const uint32_t lights = g.read(g.read(inst, M::cell), MemHandle::data);
  const uint32_t lit =
      call_guest<uint32_t>(g, sym::light_model, model, lights, inst + M::bounds, inst + M::placement, 0);
  call_guest(g, sym::res_request_complete, guest::unread, request, lit);
}
GUEST_ROUTINE(model_loaded);

}  // namespace game::world
