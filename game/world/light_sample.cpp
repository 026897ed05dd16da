// The level's light volumes at work: a loaded light array built
// (0x00202850), the volumes around a point (0x0020298C) reduced to one
// ambient and one directional light (0x00202B44), and the light record of a
// position (0x00204D9C, 0x00206954).
#include "game/world/light_sample.h"

#include <algorithm>
#include <cmath>

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/matrix.h"
#include "game/records/math/packed_block.h"
#include "game/records/math/vector.h"
#include "game/records/render/lights.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/level_lights.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using ::game::kernel::LoadRequest;
using ::game::kernel::MemHandle;
using math::Aabb;
using math::ArrayBlock;
using math::Vec3;
using math::Vec3Value;
using render::LightPlacement;
using render::LightVolume;
namespace lc = light_combine_data;

namespace {

constexpr uint32_t kKeepInPlace = 1, kCopyBack = 1;

uint32_t volume_at(uint32_t array, uint32_t i) { return array + ArrayBlock::records + i * LightVolume::size; }

uint32_t cell_lights(Guest& g, uint32_t loaded) {
  return call_guest<uint32_t>(g, sym::block_entry, g.read(g.read(loaded, LoadedCell::data), MemHandle::data),
                              kCellLights);
}

uint32_t loaded_cell(uint32_t world, int32_t i) { return world + World::loaded_cells[static_cast<uint32_t>(i)].off; }

uint8_t colour_byte(const Guest& g, float v, uint32_t bounds) {
  if (v > g.f32(bounds)) return lc::kAboveUpper;
  if (v < g.f32(bounds + 4)) return lc::kBelowLower;
  return static_cast<uint8_t>(guest::f32_to_s32(v));
}

float component(Vec3Value v, uint32_t k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

Vec3Value normalized(Guest& g, uint32_t scratch, Vec3Value v) {
  math::write_vec3(g, scratch, v);
  call_guest(g, sym::vec3_normalize, scratch);
  return math::read_vec3(g, scratch);
}

}  // namespace

/// 0x00202850 light_volumes_build: a1 LoadRequest of a light placement
/// array (entry 1 of its data, stored planar). The request ends holding the
/// array of LightVolumes, each with its index as flicker phase; without
/// memory for it, holding nothing.
void light_volumes_build(Guest& g, guest::Unread, uint32_t request) {
  if (call_guest<uint32_t>(g, sym::res_load_unpack, request, kKeepInPlace) == 0) return;
  const uint32_t src =
      call_guest<uint32_t>(g, sym::block_entry, g.read(g.read(request, LoadRequest::handle), MemHandle::data), 1);
  const uint32_t n = g.read(src, ArrayBlock::record_count);
  const uint32_t h = call_guest<uint32_t>(g, sym::res_alloc_for_request, guest::unread, request,
                                          n * LightVolume::size + ArrayBlock::header_size);
  if (h != 0) {
    const uint32_t out = g.read(h, MemHandle::data);
    call_guest(g, sym::array_block_transpose, src, out, kCopyBack);
    g.write(out, ArrayBlock::record_size, LightVolume::size);
    g.write(out, ArrayBlock::record_count, n);
    for (uint32_t i = 0; i < n; i++)
      call_guest(g, sym::light_volume_init, volume_at(out, i), src + ArrayBlock::records + i * LightPlacement::size);
    for (uint32_t i = 0; i < n; i++) g.write(volume_at(out, i), LightVolume::index, static_cast<uint8_t>(i));
  }
  call_guest(g, sym::res_replace, guest::unread, request, h);
}
GUEST_ROUTINE(light_volumes_build);

/// 0x0020298C world_lights_at: a1 point, a2 room for 10 LightVolume
/// pointers, a3 their count out. The volumes of the first loaded cell that
/// holds the point (edges included) whose box holds it, minimum faces in and
/// maximum faces out.
void world_lights_at(Guest& g, uint32_t world, uint32_t p, uint32_t out, uint32_t count_out) {
  const Vec3Value pt = math::read_vec3(g, p);
  const int32_t cells = g.read(world, World::loaded_cell_count);
  int32_t found = -1;
  for (int32_t i = 0; i < cells && found < 0; i++) {
    const uint32_t rect = g.read(loaded_cell(world, i), LoadedCell::cell);
    if (g.f32(rect) <= pt.x && pt.x <= g.f32(rect + 8) && g.f32(rect + 4) <= pt.z && pt.z <= g.f32(rect + 12))
      found = i;
  }
  uint32_t n = 0;
  if (found >= 0) {
    const uint32_t array = cell_lights(g, loaded_cell(world, found));
    const uint32_t count = g.read(array, ArrayBlock::record_count);
    for (uint32_t i = 0; i < count && n < kMaxLightsAt; i++) {
      const uint32_t v = volume_at(array, i);
      const uint32_t box = v + LightVolume::bounds;
      bool inside = true;
      for (uint32_t k = 0; k < 3 && inside; k++) {
        const float c = component(pt, k);
        inside = g.read(box, Aabb::min[k]) <= c && c < g.read(box, Aabb::max[k]);
      }
      if (inside) g.write_u32(out + 4 * n++, v);
    }
  }
  g.write_s32(count_out, static_cast<int32_t>(n));
}
GUEST_ROUTINE(world_lights_at);

/// 0x00202B44 lights_combine: a0 LightVolume pointers, a1 their count, a2
/// point, a3 the 24-byte light record. Each light's share of its colour at
/// the point goes to the ambient sum, the rest to one direction weighted by
/// brightness; what faces that direction becomes the directional colour.
/// Only the last flickering light flickers in the directional pass.
void lights_combine(Guest& g, uint32_t lights, int32_t n, uint32_t p, uint32_t out) {
  // deviation: the game's working arrays hold 128 lights and nothing keeps a
  // caller below that; the lights past the 128th are left out.
  const uint32_t count = static_cast<uint32_t>(std::clamp<int32_t>(n, 0, kMaxCombinedLights));
  GuestFrame frame(g, 4 * Vec3::size + 4);
  const uint32_t q = frame.addr(), o = frame.addr(Vec3::size), w = frame.addr(2 * Vec3::size);
  const uint32_t scratch = frame.addr(3 * Vec3::size), factor = frame.addr(4 * Vec3::size);
  const Vec3Value pt = math::read_vec3(g, p);
  const float k0 = lc::directional_share.get(g), k1 = lc::facing_full.get(g);

  float a[kMaxCombinedLights];
  Vec3Value d[kMaxCombinedLights];
  float ambient[3] = {}, dir[3] = {}, faced[3] = {}, away[3] = {};
  uint32_t flickering = 0;
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t light = g.u32(lights + 4 * i);
    call_guest(g, sym::mtx_transform_point, light + LightVolume::inverse, p, q);
    const Vec3Value ql = math::read_vec3(g, q);
    call_guest(g, sym::light_attenuate, light, ql.x, ql.y, ql.z, o, factor);
    float ai = g.f32(factor);
    const Vec3Value off = math::read_vec3(g, o);
    math::write_vec3(g, scratch, {ql.x + off.x, ql.y + off.y, ql.z + off.z});
    call_guest(g, sym::mtx_project_point, light + LightVolume::forward, scratch, w);
    const Vec3Value nearest = math::read_vec3(g, w);
    d[i] = normalized(g, scratch, {pt.x - nearest.x, pt.y - nearest.y, pt.z - nearest.z});

    const float intensity = g.read(light, LightVolume::ambient);
    const bool negative = g.read(light, LightVolume::negative) != 0;
    const float s = ai * intensity;
    if (g.read(light, LightVolume::flicker) != 0) {
      const float fs = call_guest<float>(g, sym::light_flicker_value, light) * s;
      for (float& c : ambient) c = c + (negative ? -fs : fs);
      flickering = light;
    }
    float brightness = 0.0f;
    for (uint32_t k = 0; k < 3; k++) {
      const float colour = g.read(light, LightVolume::colour[k]);
      const float cs = colour * s;
      ambient[k] = ambient[k] + (negative ? -cs : cs);
      brightness = k == 0 ? std::fabs(colour) : brightness + std::fabs(colour);
    }
    ai = (k0 - intensity) * ai;
    for (uint32_t k = 0; k < 3; k++) dir[k] = dir[k] + component(d[i], k) * ai * brightness;
    a[i] = negative ? -ai : ai;
  }
  const Vec3Value axis = normalized(g, scratch, {dir[0], dir[1], dir[2]});

  for (uint32_t i = 0; i < count; i++) {
    const uint32_t light = g.u32(lights + 4 * i);
    const float t = d[i].x * axis.x + d[i].y * axis.y + d[i].z * axis.z;
    const float u = t >= 0.0f ? t : 0.0f;
    const float v = t >= 0.0f ? k1 - t : k1;
    if (light == flickering) {
      const float f = call_guest<float>(g, sym::light_flicker_value, light);
      for (uint32_t k = 0; k < 3; k++) {
        faced[k] = faced[k] + f * u * a[i];
        away[k] = away[k] + f * v * a[i];
      }
    }
    for (uint32_t k = 0; k < 3; k++) {
      const float colour = g.read(light, LightVolume::colour[k]);
      faced[k] = faced[k] + colour * u * a[i];
      away[k] = away[k] + colour * v * a[i];
    }
  }

  for (uint32_t k = 0; k < 3; k++) {
    ambient[k] = ambient[k] + 0.5f * away[k];
    if (ambient[k] < 0.0f) faced[k] = faced[k] + ambient[k];
    const uint8_t am = colour_byte(g, ambient[k], lc::kBounds[k]);
    const uint8_t di = colour_byte(g, faced[k], lc::kBounds[3 + k]);
    g.write_u8(out + level_lights::kAmbient + k, am);
    g.write_u8(out + level_lights::kAmbientCopy + k, am);
    g.write_u8(out + level_lights::kDiffuse + k, di);
    g.write_u8(out + level_lights::kDiffuseCopy + k, di);
    g.write_s8(out + level_lights::kDirection + k,
               static_cast<int8_t>(guest::f32_to_s32(component(axis, k) * lc::direction_scale.get(g))));
  }
}
GUEST_ROUTINE(lights_combine);

/// 0x00204D9C world_light_sample: a1 position, a2 the 24-byte light record.
/// From the volumes around the position when a loaded cell has lights and
/// the volume lighting is on; the level's global light otherwise.
void world_light_sample(Guest& g, uint32_t world, uint32_t p, uint32_t out) {
  if (world_has_cell_lights(g, world) != 0 && render::light_data::volume_lighting.get(g) != 0) {
    GuestFrame frame(g, 4 * kMaxLightsAt + 4);
    const uint32_t list = frame.addr(), count = frame.addr(4 * kMaxLightsAt);
    world_lights_at(g, world, p, list, count);
    lights_combine(g, list, g.s32(count), p, out);
    return;
  }
  for (uint32_t k = 0; k < kLightRecordSize; k += 4) g.write_u32(out + k, g.u32(level_lights::kGlobalLight + k));
}
GUEST_ROUTINE(world_light_sample);

/// 0x00206954 world_has_cell_lights: 1 when some loaded cell has light volumes.
uint32_t world_has_cell_lights(Guest& g, uint32_t world) {
  const int32_t cells = g.read(world, World::loaded_cell_count);
  for (int32_t i = 0; i < cells; i++)
    if (g.read(cell_lights(g, loaded_cell(world, i)), ArrayBlock::record_count) != 0) return 1;
  return 0;
}
GUEST_ROUTINE(world_has_cell_lights);

}  // namespace game::world
