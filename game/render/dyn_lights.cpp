// Dynamic point lights: guest 0x00215E30 .. 0x00216824.
#include "game/render/dyn_lights.h"

#include <cmath>

#include "game/guest/call.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/math/vector.h"
#include "game/records/screen/view.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::render {

using guest::call_guest;
using guest::Guest;
using game::math::Vec3Value;
namespace dd = dyn_light_data;

namespace {

constexpr uint32_t kList = DynLightList::base;
constexpr uint32_t kPerView = 8;  // point lights of one View

uint32_t point_light(uint32_t index) { return dd::kPointLights + index * PointLight::size; }
uint32_t box_at(uint32_t k) { return dd::kBoxes + k * dd::kBoxBytes; }

Vec3Value centre_of(const Guest& g, uint32_t s) {
  return {static_cast<float>(g.read(s, DynLight::x)), static_cast<float>(g.read(s, DynLight::y)),
          static_cast<float>(g.read(s, DynLight::z))};
}

int16_t negated_trunc(float v) { return static_cast<int16_t>(0u - static_cast<uint32_t>(guest::f32_to_s32(v))); }

// The half prepare gave this frame ends here (in records).
uint32_t half_end(const Guest& g) { return dd::parity.get(g) == 0 ? dd::kPointLightCount : dd::kHalf; }

void fill_point_light(Guest& g, uint32_t r, uint32_t s, uint32_t view) {
  guest::GuestFrame frame(g, 2 * game::math::Vec3::size);
  game::math::write_vec3(g, frame.addr(), centre_of(g, s));
  call_guest(g, sym::mtx_transform_point, view + game::screen::View::view_mtx, frame.addr(), frame.addr(12));
  const Vec3Value eye = game::math::read_vec3(g, frame.addr(12));
  g.write(r, PointLight::x, negated_trunc(eye.x));
  g.write(r, PointLight::y, static_cast<int16_t>(guest::f32_to_s32(eye.y)));
  g.write(r, PointLight::z, negated_trunc(eye.z));
  const uint32_t def = g.read(s, DynLight::def);
  const float scale = g.read(s, DynLight::scale);
  const float threshold = dd::unsigned_threshold.get(g);
  constexpr uint32_t kByteOrder[4] = {2, 1, 0, 3};  // definition bytes 6, 5, 4, 7
  for (uint32_t k = 0; k < 4; k++) {
    const float v = static_cast<float>(g.u8(def + DynLightDef::bytes + kByteOrder[k])) * scale;
    g.write_u8(r + PointLight::colour + k, static_cast<uint8_t>(guest::f32_to_u32_through(v, threshold)));
  }
  g.write(r, PointLight::radius, g.read(def, DynLightDef::radius));
  g.write(r, PointLight::param, g.read(def, DynLightDef::param));
  g.write(r, PointLight::tail, kPointLightTail);
}

}  // namespace

/// 0x00215E30 dyn_lights_prepare: the cursor starts this frame's half (the
/// one the previous frame did not use); the boxes of the used slots that
/// are on, newest first, at most eight.
void dyn_lights_prepare(Guest& g) {
  const uint32_t parity = dd::parity.get(g);
  dd::cursor.set(g, parity);
  dd::parity.set(g, parity == 0 ? dd::kHalf : 0);
  int32_t count = 0;
  uint32_t s = g.read(kList, DynLightList::used_head);
  for (uint32_t n = 0; s != 0 && n < DynLightList::kSlotCount; n++, s = g.read(s, DynLight::next)) {
    if (g.read(s, DynLight::on) == 0) continue;
    const int32_t r = g.read(g.read(s, DynLight::def), DynLightDef::radius_signed);
    const int32_t c[3] = {g.read(s, DynLight::x), g.read(s, DynLight::y), g.read(s, DynLight::z)};
    const uint32_t box = box_at(static_cast<uint32_t>(count));
    for (uint32_t a = 0; a < 3; a++) {
      g.write_f32(box + 4 * a, static_cast<float>(c[a] - r));
      g.write_f32(box + 12 + 4 * a, static_cast<float>(c[a] + r));
    }
    count++;
  }
  dd::box_count.set(g, count);
}
GUEST_ROUTINE(dyn_lights_prepare);

/// 0x00215FA8 dyn_lights_emit: a0 View (not the root View). Eight point
/// lights in the View's eye space at the cursor, one per used slot in list
/// order (a slot that is off, or none, gives a record without a light), and
/// the commands that load them.
void dyn_lights_emit(Guest& g, uint32_t view) {
  const uint32_t cursor = dd::cursor.get(g);
  const uint32_t head = g.read(kList, DynLightList::used_head);
  // deviation: the game fills eight records wherever the cursor points; past
  // the end of this frame's half they would overwrite the half the previous
  // frame's list still reads, then the cursor itself. Such a View gets no
  // point lights.
  if (head == 0 || cursor > half_end(g) - kPerView) {
    kernel::dl_append(g, gbi::geometry_mode(gbi::kGeomPointLights, 0));
    if (cursor <= half_end(g) - kPerView) dd::cursor.set(g, cursor + kPerView);
    return;
  }
  kernel::dl_append(g, gbi::geometry_mode(0, gbi::kGeomPointLights));
  uint32_t s = head;
  for (uint32_t i = 0; i < kPerView; i++) {
    const uint32_t r = point_light(cursor + i);
    if (s != 0 && g.read(s, DynLight::on) != 0)
      fill_point_light(g, r, s, view);
    else
      g.write(r, PointLight::radius, kNoLight);
    kernel::dl_append(g, gbi::point_light(i, r));
    if (s != 0) s = g.read(s, DynLight::next);
  }
  dd::cursor.set(g, cursor + kPerView);
}
GUEST_ROUTINE(dyn_lights_emit);

/// 0x00216398 dyn_lights_touch_box: a0 box {min x, y, z, max x, y, z}; 1
/// when a light box of this frame overlaps it (strictly) on all three axes.
int32_t dyn_lights_touch_box(Guest& g, uint32_t box) {
  const int32_t count = dd::box_count.get(g);
  for (int32_t k = 0; k < count; k++) {
    const uint32_t a = box_at(static_cast<uint32_t>(k));
    bool overlap = true;
    for (uint32_t i = 0; i < 3 && overlap; i++)
      overlap = g.f32(a + 4 * i) < g.f32(box + 12 + 4 * i) && g.f32(a + 12 + 4 * i) > g.f32(box + 4 * i);
    if (overlap) return 1;
  }
  return 0;
}
GUEST_ROUTINE(dyn_lights_touch_box);

/// 0x00216468 dyn_lights_touch_rect: a0 rectangle {min x, min z, max x,
/// max z}; as the box test on x and z alone.
int32_t dyn_lights_touch_rect(Guest& g, uint32_t rect) {
  const int32_t count = dd::box_count.get(g);
  for (int32_t k = 0; k < count; k++) {
    const uint32_t a = box_at(static_cast<uint32_t>(k));
    if (g.f32(a + 0) < g.f32(rect + 8) && g.f32(a + 12) > g.f32(rect + 0) && g.f32(a + 8) < g.f32(rect + 12) &&
        g.f32(a + 20) > g.f32(rect + 4))
      return 1;
  }
  return 0;
}
GUEST_ROUTINE(dyn_lights_touch_rect);

/// 0x00216508 dyn_lights_sample: a0 DynLightList, a1..a3 the point, then
/// the float[3] accumulator and the weight float on the stack. Each light
/// that is on and reaches the point (radius above the city-block distance)
/// adds its direction times its weight and takes the weight off the float.
void dyn_lights_sample(Guest& g, uint32_t list, float x, float y, float z, uint32_t acc, uint32_t weight) {
  guest::GuestFrame frame(g, game::math::Vec3::size);
  for (uint32_t s = g.read(list, DynLightList::used_head); s != 0; s = g.read(s, DynLight::next)) {
    if (g.read(s, DynLight::on) == 0) continue;
    const Vec3Value c = centre_of(g, s);
    const float d = (std::fabs(x - c.x) + std::fabs(y - c.y)) + std::fabs(z - c.z);
    const float r = static_cast<float>(g.read(g.read(s, DynLight::def), DynLightDef::radius));
    if (!(r > d)) continue;
    const float w = dd::sample_weight.get(g) * (dd::sample_one.get(g) - d / r);
    game::math::write_vec3(g, frame.addr(), {c.x - x, c.y - y, c.z - z});
    call_guest(g, sym::vec3_normalize, frame.addr());
    const Vec3Value n = game::math::read_vec3(g, frame.addr());
    const Vec3Value a = game::math::read_vec3(g, acc);
    game::math::write_vec3(g, acc, {a.x + n.x * w, a.y + n.y * w, a.z + n.z * w});
    g.write_f32(weight, g.f32(weight) - w);
  }
}
GUEST_ROUTINE(dyn_lights_sample);

/// 0x002166A8 dyn_lights_init: a0 DynLightList. All eight slots free in
/// slot order, none used; each without a definition, off, at the initial
/// scale.
void dyn_lights_init(Guest& g, uint32_t list) {
  for (uint32_t i = 0; i < DynLightList::kSlotCount; i++) {
    const uint32_t s = DynLightList::slot(list, i);
    g.write(s, DynLight::prev, i == 0 ? 0u : DynLightList::slot(list, i - 1));
    g.write(s, DynLight::next, i + 1 == DynLightList::kSlotCount ? 0u : DynLightList::slot(list, i + 1));
    g.write(s, DynLight::def, 0);
    g.write(s, DynLight::scale, dd::initial_scale.get(g));
    g.write(s, DynLight::on, 0);
  }
  g.write(list, DynLightList::free_head, DynLightList::slot(list, 0));
  g.write(list, DynLightList::used_head, 0);
  g.write(list, DynLightList::used_tail, 0);
}
GUEST_ROUTINE(dyn_lights_init);

/// 0x00216728 dyn_light_add: a0 DynLightList, a1 index of the World's
/// light-definition table; the slot taken, 0 when all are in use.
uint32_t dyn_light_add(Guest& g, uint32_t list, int32_t index) {
  const uint32_t def = call_guest<uint32_t>(g, sym::world_table84_entry, game::world::World::base, index);
  return dyn_light_alloc(g, list, def);
}
GUEST_ROUTINE(dyn_light_add);

/// 0x00216764 dyn_light_alloc: a0 DynLightList, a1 DynLightDef. Pops the
/// free stack and makes the slot the newest used one, off; 0 when none is
/// free.
uint32_t dyn_light_alloc(Guest& g, uint32_t list, uint32_t def) {
  const uint32_t s = g.read(list, DynLightList::free_head);
  if (s == 0) return 0;
  const uint32_t next_free = g.read(s, DynLight::next);
  g.write(list, DynLightList::free_head, next_free);
  if (next_free != 0) g.write(next_free, DynLight::prev, 0);
  g.write(s, DynLight::def, def);
  g.write(s, DynLight::on, 0);
  const uint32_t head = g.read(list, DynLightList::used_head);
  g.write(s, DynLight::prev, 0);
  g.write(s, DynLight::next, head);
  if (head != 0)
    g.write(head, DynLight::prev, s);
  else
    g.write(list, DynLightList::used_tail, s);
  g.write(list, DynLightList::used_head, s);
  return s;
}
GUEST_ROUTINE(dyn_light_alloc);

/// 0x002167B8 dyn_light_release: a0 DynLightList, a1 a used slot; back on
/// the free stack, its on word as it was.
void dyn_light_release(Guest& g, uint32_t list, uint32_t s) {
  const uint32_t prev = g.read(s, DynLight::prev), next = g.read(s, DynLight::next);
  if (prev != 0)
    g.write(prev, DynLight::next, next);
  else
    g.write(list, DynLightList::used_head, next);
  if (next != 0)
    g.write(next, DynLight::prev, prev);
  else
    g.write(list, DynLightList::used_tail, prev);
  const uint32_t free_head = g.read(list, DynLightList::free_head);
  g.write(s, DynLight::prev, 0);
  g.write(s, DynLight::next, free_head);
  if (free_head != 0) g.write(free_head, DynLight::prev, s);
  g.write(list, DynLightList::free_head, s);
}
GUEST_ROUTINE(dyn_light_release);

/// 0x00216818 dyn_lights_first: a0 DynLightList; the newest used slot, 0 none.
uint32_t dyn_lights_first(Guest& g, uint32_t list) { return g.read(list, DynLightList::used_head); }
GUEST_ROUTINE(dyn_lights_first);

/// 0x00216824 dyn_light_next: a1 a used slot; the next older one, 0 at the end.
uint32_t dyn_light_next(Guest& g, guest::Unread /*list*/, uint32_t s) { return g.read(s, DynLight::next); }
GUEST_ROUTINE(dyn_light_next);

}  // namespace game::render
