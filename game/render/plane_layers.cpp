// The plane layers of a View: guest 0x00281F40 .. 0x00283268.
#include "game/render/plane_layers.h"

#include <algorithm>
#include <cmath>

#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/collision/mesh.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/list.h"
#include "game/records/math/vector.h"
#include "game/records/render/records.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/render/sorted_items.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::render {

using game::math::Vec3Value;
using game::screen::View;
using guest::call_guest;
using guest::Guest;
using kernel::ListHeader;
namespace pd = plane_data;

namespace {

constexpr uint32_t kWorld = game::world::World::base;
constexpr uint32_t kCullPlane = View::frustum_planes + 2 * 16;  // the third plane
constexpr uint32_t kTriangleBytes = 3 * gbi::kVertexBytes;

struct Rgb {
  uint8_t r, g, b;
};

// One item's fade, phase, scroll and height for this update; true (and
// nothing changed) when its kind has left the area and it is already at 0.
bool step_item(Guest& g, uint32_t item, uint32_t mask, float ground, int32_t below, float lowered, uint32_t view,
               const pd::StepConstants& k) {
  const uint32_t def = g.read(item, SortedItem::def);
  const float step = kernel::words::frame_step.get(g);
  const float rate = g.read(def, SortedItemDef::fade_rate);
  const float fade = g.read(item, SortedItem::fade);
  if ((mask & g.read(item, SortedItem::kind_bit)) == 0) {
    if (fade == 0.0f) return true;
    g.write(item, SortedItem::fade, std::max(0.0f, fade - rate * step));
  } else {
    g.write(item, SortedItem::fade, std::min(fade + rate * step, k.fade_max.get(g)));
  }
  g.write(item, SortedItem::anim_phase, g.read(item, SortedItem::anim_phase) + g.read(def, SortedItemDef::phase_step));
  const float d = (g.read(def, SortedItemDef::scroll_speed) * kernel::mode_words::mode_scales[2].get(g)) * step;
  g.write(item, SortedItem::scroll_u, g.read(item, SortedItem::scroll_u) + k.scroll_u.get(g) * d);
  g.write(item, SortedItem::scroll_v, g.read(item, SortedItem::scroll_v) + k.scroll_v.get(g) * d);
  float h = g.read(def, SortedItemDef::base_height);
  if (below == 0 || g.read(view, View::person_mode) != 0) {
    const uint8_t mode = g.read(def, SortedItemDef::height_mode);
    if ((mode & kHeightFollowsEye) != 0)
      h = h + g.f32(view + View::eye + 4) * g.read(def, SortedItemDef::eye_factor);
    else if ((mode & kHeightFollowsGround) != 0)
      h = h + ground;
  } else {
    h = h + lowered;
  }
  g.write(item, SortedItem::height, h);
  return false;
}

// -P x trunc(e / P) for the extreme beyond a whole period, else 0.
float period_shift(float lo, float hi, float p) {
  if (hi >= p) return -p * static_cast<float>(guest::f32_to_s32(hi / p));
  if (lo <= -p) return -p * static_cast<float>(guest::f32_to_s32(lo / p));
  return 0.0f;
}

// The eye point's alpha: the def's, faded near the plane, times the fade.
uint8_t eye_alpha(const Guest& g, uint32_t item, uint32_t def, float eye_y, float h) {
  const float d = std::fabs(eye_y - h);
  float a = static_cast<float>(g.read(def, SortedItemDef::eye_alpha));
  const float near = g.read(def, SortedItemDef::near_fade);
  if (d < near) {
    const float e = d - pd::near_fade_offset.get(g) * near;
    a = e >= 0.0f ? (e * a) / (near * pd::near_fade_width.get(g)) : 0.0f;
  }
  a = a * g.read(item, SortedItem::fade);
  return static_cast<uint8_t>(guest::f32_to_u32_through(a, pd::unsigned_threshold.get(g)));
}

void write_vertex(Guest& g, uint32_t v, const Vec3Value& p, float h, float s, float t, Rgb c, uint8_t alpha) {
  g.write(v, Vertex::x, static_cast<int16_t>(guest::f32_to_s32(p.x)));
  g.write(v, Vertex::y, static_cast<int16_t>(guest::f32_to_s32(h)));
  g.write(v, Vertex::z, static_cast<int16_t>(guest::f32_to_s32(p.z)));
  g.write(v, Vertex::flag, 0);
  g.write(v, Vertex::s, static_cast<int16_t>(guest::f32_to_s32(s)));
  g.write(v, Vertex::t, static_cast<int16_t>(guest::f32_to_s32(t)));
  g.write_u8(v + Vertex::c0.off, c.r);
  g.write_u8(v + Vertex::c1.off, c.g);
  g.write_u8(v + Vertex::c2.off, c.b);
  g.write(v, Vertex::c3, alpha);
}

}  // namespace

/// 0x00281F40 sortdraw_item_draw: a0 SortedItem, a1 View. The plane as a
/// fan of four triangles from the eye to the culling pyramid's far corners,
/// clipped to the third culling plane, at the item's height; a triangle
/// facing away from the side of the plane the view looks at is skipped.
/// Nothing while the texture loads or has no images.
void sortdraw_item_draw(Guest& g, uint32_t item, uint32_t view) {
  const uint32_t tex = item + SortedItem::texture;
  const uint32_t h = call_guest<uint32_t>(g, sym::tex_request_load, tex, pd::kLoadFlags, 0);
  if (h == 0) return;
  guest::GuestFrame frame(g, TexDesc::size + 4 * game::math::Vec3::size);
  const uint32_t desc = frame.addr();
  call_guest(g, sym::tex_resolve, h, desc);
  const int32_t images = g.read(desc, TexDesc::images);
  if (images == 0) {
    call_guest(g, sym::res_release, guest::unread, h);
    return;
  }
  kernel::dl_append(g, gbi::pipe_sync());
  const uint32_t header = g.read(desc, TexDesc::header);
  const uint32_t def = g.read(item, SortedItem::def);
  const float phase = g.read(item, SortedItem::anim_phase);
  const int32_t image =
      guest::mod_s32(guest::f32_to_s32(phase / static_cast<float>(g.read(header, TexHeader::anim_step))), images);
  const float scale = g.read(def, SortedItemDef::tex_scale);
  const int32_t s_scale = guest::f32_to_s32(static_cast<float>(0x180 << g.read(header, TexHeader::log2_w)) * scale);
  const int32_t t_scale = guest::f32_to_s32(static_cast<float>(0x180 << g.read(header, TexHeader::log2_h)) * scale);
  call_guest(g, sym::tex_load, tex, h, image, 0, s_scale, t_scale, 0u, 0u, 15u);

  Rgb eye_colour{255, 255, 255}, edge_colour{255, 255, 255};
  switch (g.read(header, TexHeader::format)) {
    case kTexCi8:
    case kTexCi4Rgba: call_guest(g, sym::set_combine_mode, 31); break;
    case kTexCi4Ia: {
      call_guest(g, sym::set_combine_mode, 30);
      const uint32_t e = def + SortedItemDef::env_colour;
      kernel::dl_append(
          g, gbi::set_env_color(static_cast<uint32_t>(g.u8(e)) << 24 | static_cast<uint32_t>(g.u8(e + 1)) << 16 |
                                static_cast<uint32_t>(g.u8(e + 2)) << 8 | 0xFF));
      const uint32_t c = def + SortedItemDef::vertex_colour;
      eye_colour = edge_colour = Rgb{g.u8(c), g.u8(c + 1), g.u8(c + 2)};
      break;
    }
    default:
      // The game sets no combine mode or colours for other formats and draws
      // with whatever was set before; we draw nothing.
      call_guest(g, sym::res_release, guest::unread, h);
      return;
  }

  Vec3Value p[5];
  p[0] = game::math::read_vec3(g, view + View::frustum_apex);
  for (uint32_t k = 0; k < 4; k++) p[k + 1] = game::math::read_vec3(g, view + View::frustum_corners + 12 * k);
  const float avg = (((p[1].y + p[2].y) + p[3].y) + p[4].y) * pd::corner_average.get(g);
  const bool up = avg > p[0].y;
  const float height = g.read(item, SortedItem::height);
  const uint32_t a_at = frame.addr(TexDesc::size), b_at = a_at + 12, n_at = b_at + 12, m_at = n_at + 12;
  for (uint32_t k = 1; k <= 4; k++) {
    game::math::write_vec3(g, a_at, {p[0].x, height, p[0].z});
    game::math::write_vec3(g, b_at, {p[k].x, height, p[k].z});
    const float t = call_guest<float>(g, sym::plane_segment_t, view + kCullPlane, a_at, b_at);
    if (t >= 0.0f && t < pd::clip_limit.get(g))
      p[k] = Vec3Value{p[0].x + (p[k].x - p[0].x) * t, height, p[0].z + (p[k].z - p[0].z) * t};
  }

  constexpr uint32_t kFan[4][3] = {{0, 1, 3}, {0, 3, 4}, {0, 4, 2}, {0, 2, 1}};
  const float period = 2.0f * pd::period.get(g);
  const float f = pd::tex_numerator.get(g) / pd::period.get(g);
  const float par = pd::parallax.get(g);
  const float su0 = g.read(item, SortedItem::scroll_u), sv0 = g.read(item, SortedItem::scroll_v);
  const uint8_t alpha = eye_alpha(g, item, def, p[0].y, height);
  const uint32_t half = item + SortedItem::vertices + kernel::words::frame_parity.get(g) * SortedItem::vertex_half;
  for (uint32_t j = 0; j < 4; j++) {
    const Vec3Value tri[3] = {p[kFan[j][0]], p[kFan[j][1]], p[kFan[j][2]]};
    float u[3], v[3];
    for (uint32_t k = 0; k < 3; k++) {
      u[k] = (tri[k].x - tri[0].x * par) + su0;
      v[k] = (tri[k].z - tri[0].z * par) + sv0;
    }
    game::math::write_vec3(g, a_at, tri[0]);
    game::math::write_vec3(g, b_at, tri[1]);
    game::math::write_vec3(g, n_at, tri[2]);
    call_guest(g, sym::vec3_sub, m_at, b_at, a_at);  // B - A
    call_guest(g, sym::vec3_sub, a_at, n_at, b_at);  // C - B
    call_guest(g, sym::vec3_cross, n_at, m_at, a_at);
    const float ny = g.f32(n_at + 4);
    if (!((ny <= 0.0f && !up) || (ny > 0.0f && up))) continue;
    const float su = period_shift(std::min({u[0], u[1], u[2]}), std::max({u[0], u[1], u[2]}), period);
    const float sv = period_shift(std::min({v[0], v[1], v[2]}), std::max({v[0], v[1], v[2]}), period);
    const uint32_t first = half + j * kTriangleBytes;
    for (uint32_t k = 0; k < 3; k++)
      write_vertex(g, first + k * gbi::kVertexBytes, tri[k], height, (u[k] + su) * f, (v[k] + sv) * f,
                   k == 0 ? eye_colour : edge_colour, k == 0 ? alpha : 0);
    kernel::dl_append(g, gbi::vtx(first, 3, 0));
    kernel::dl_append(g, gbi::tri1(0, 1, 2));
  }
  call_guest(g, sym::res_release, guest::unread, h);
}
GUEST_ROUTINE(sortdraw_item_draw);

/// 0x002829A4 sortdraw_view_update: a0 SortedItemBlock, a1 View. Kinds
/// present in the area under the View (and not yet active) take a free item
/// in table order; every active item then fades toward present or absent,
/// scrolls, animates and takes its height; one faded out is freed.
void sortdraw_view_update(Guest& g, uint32_t block, uint32_t view) {
  const uint32_t floor = g.read(view, View::floor_surface);
  if (floor == 0) return;
  const uint32_t area = call_guest<uint32_t>(g, sym::world_area_record, kWorld, floor);
  if (area == 0) return;
  const float ground =
      call_guest<float>(g, sym::surface_height, floor, g.read(view, View::pivot_x), g.read(view, View::pivot_z));
  int32_t below = 0;
  float lowered = 0.0f;
  if ((g.read(area, game::collision::AreaRecord::area_flags) & kAreaHasLevel) != 0) {
    guest::GuestFrame frame(g, game::math::Vec3::size);
    call_guest(g, sym::view_get_position, frame.addr(), view);
    const float y = g.f32(frame.addr() + 4);
    const float level = g.read(area, game::collision::AreaRecord::liquid_level);
    const float sink = std::min(pd::sink_factor.get(g) * (level - y), pd::sink_limit.get(g));
    below = y < level ? 1 : 0;
    lowered = level - sink;
  }

  const uint32_t mask = g.read(area, game::collision::AreaRecord::plane_kinds);
  const uint32_t table = g.read(kWorld, game::world::World::sorted_item_defs);
  const auto count = static_cast<uint32_t>(
      std::clamp<int32_t>(g.read(kWorld, game::world::World::sorted_item_count), 0, static_cast<int32_t>(kPlaneKinds)));
  const uint32_t free_list = block + SortedItemBlock::free_items, active = block + SortedItemBlock::active_items;
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t def = table + i * SortedItemDef::size, bit = 1u << i;
    if ((mask & bit) == 0 || g.read(def, SortedItemDef::texture) == 0 ||
        (g.read(block, SortedItemBlock::kind_mask) & bit) != 0)
      continue;
    const uint32_t item = g.read(free_list, ListHeader::head);
    if (item != 0) {
      call_guest(g, sym::list_remove, free_list, item);
      call_guest(g, sym::list_push_tail, active, item);
      sortdraw_item_setup(g, item, def, bit);
    }
    g.write(block, SortedItemBlock::kind_mask, static_cast<uint16_t>(g.read(block, SortedItemBlock::kind_mask) | bit));
  }

  for (uint32_t item = g.read(active, ListHeader::head); item != 0;) {
    const uint32_t next = g.read(item, SortedItem::link_next);
    if (step_item(g, item, mask, ground, below, lowered, view, pd::kUpdate)) {
      const uint16_t bit = g.read(item, SortedItem::kind_bit);
      g.write(block, SortedItemBlock::kind_mask,
              static_cast<uint16_t>(g.read(block, SortedItemBlock::kind_mask) & ~bit));
      call_guest(g, sym::list_remove, active, item);
      call_guest(g, sym::list_push_head, free_list, item);
    }
    item = next;
  }
}
GUEST_ROUTINE(sortdraw_view_update);

/// 0x00282D34 sortdraw_view_items: a0 SortedItemBlock, a1 View. The render
/// state of the planes, then those above the eye by falling height and
/// those at or below it by rising height: the farthest from the eye first.
void sortdraw_view_items(Guest& g, uint32_t block, uint32_t view) {
  using namespace gbi;
  if (g.read(block, SortedItemBlock::active_count) == 0) return;
  auto emit = [&g](Cmd c) { kernel::dl_append(g, c); };
  emit(pipe_sync());
  emit(mtx(kernel::words::kIdentityMtx, kMtxLoad));
  kernel::dl_append_clip_ratio(g, 1);
  emit(geometry_mode(kGeomFog, 0));
  emit(set_cycle_type(kCycle1));
  call_guest(g, sym::set_render_mode, 13);
  emit(geometry_mode(kGeomLighting | kGeomTextureGen | kGeomCullBack, 0));
  emit(geometry_mode(0, kGeomShadingSmooth | kGeomShade));

  constexpr uint32_t kMax = SortedItemBlock::kItemCount;
  guest::GuestFrame frame(g, 2 * 4 * kMax);
  const uint32_t upper = frame.addr(), lower = frame.addr(4 * kMax);
  uint32_t n_upper = 0, n_lower = 0;
  const float eye_y = g.f32(view + View::eye + 4);
  for (uint32_t item = g.read(block + SortedItemBlock::active_items, ListHeader::head); item != 0;
       item = g.read(item, SortedItem::link_next)) {
    if (eye_y < g.read(item, SortedItem::height)) {
      if (n_upper < kMax) g.write_u32(upper + 4 * n_upper++, item);
    } else if (n_lower < kMax) {
      g.write_u32(lower + 4 * n_lower++, item);
    }
  }
  call_guest(g, sym::qsort, upper, n_upper, 4u, sym::sortdraw_cmp_above, sym::sortdraw_swap);
  call_guest(g, sym::qsort, lower, n_lower, 4u, sym::sortdraw_cmp_below, sym::sortdraw_swap);
  for (uint32_t i = 0; i < n_upper; i++) sortdraw_item_draw(g, g.u32(upper + 4 * i), view);
  for (uint32_t i = 0; i < n_lower; i++) sortdraw_item_draw(g, g.u32(lower + 4 * i), view);
}
GUEST_ROUTINE(sortdraw_view_items);

/// 0x00283008 sortdraw_item_setup: a0 SortedItem, a1 SortedItemDef, a2 kind
/// bit; the item starts the kind at fade 0 (its scroll v and height stay).
void sortdraw_item_setup(Guest& g, uint32_t item, uint32_t def, uint32_t bit) {
  g.write(item, SortedItem::def, def);
  g.write(item, SortedItem::kind_bit, static_cast<uint16_t>(bit));
  call_guest(g, sym::tex_handle_set_world, item + SortedItem::texture,
             static_cast<int32_t>(g.read(def, SortedItemDef::texture)));
  g.write(item, SortedItem::scroll_u, 0.0f);
  g.write(item, SortedItem::fade, 0.0f);
  g.write(item, SortedItem::anim_phase, 0.0f);
}
GUEST_ROUTINE(sortdraw_item_setup);

/// 0x00283048 sortdraw_item_step: a0 SortedItem, a1 area mask (u16), a2
/// ground height, a3 below flag, then the lowered height and the View on
/// the stack; the update's step of one item with constants of its own. 1
/// (nothing changed) when the kind is absent and the item at fade 0.
int32_t sortdraw_item_step(Guest& g, uint32_t item, uint32_t mask, float ground, int32_t below, float lowered,
                           uint32_t view) {
  return step_item(g, item, mask & 0xFFFF, ground, below, lowered, view, pd::kItemStep) ? 1 : 0;
}
GUEST_ROUTINE(sortdraw_item_step);

/// 0x00283228 sortdraw_swap: a0, a1 array words; exchanged.
void sortdraw_swap(Guest& g, uint32_t a, uint32_t b) {
  const uint32_t t = g.u32(a);
  g.write_u32(a, g.u32(b));
  g.write_u32(b, t);
}
GUEST_ROUTINE(sortdraw_swap);

/// 0x0028323C sortdraw_cmp_above: a0, a1 array words of items; 1 when the
/// first is not higher than the second (sorts by falling height), else -1.
int32_t sortdraw_cmp_above(Guest& g, uint32_t a, uint32_t b) {
  return g.read(g.u32(a), SortedItem::height) <= g.read(g.u32(b), SortedItem::height) ? 1 : -1;
}
GUEST_ROUTINE(sortdraw_cmp_above);

/// 0x00283268 sortdraw_cmp_below: 1 when the first is not lower than the
/// second (sorts by rising height), else -1.
int32_t sortdraw_cmp_below(Guest& g, uint32_t a, uint32_t b) {
  return g.read(g.u32(a), SortedItem::height) >= g.read(g.u32(b), SortedItem::height) ? 1 : -1;
}
GUEST_ROUTINE(sortdraw_cmp_below);

}  // namespace game::render
