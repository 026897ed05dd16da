#include "tests/player/support/draw_fixture.h"

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/object_draw_data.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "tools/dlkit/dl.h"

namespace playertest {

using game::screen::Screen;
using game::screen::View;
using guest::Guest;
namespace dd = game::player::object_draw_data;

void DrawBench::set_up() {
  guest::Guest& g = m_g;
  tftest::DataImageWriter d(g);
  d.put(dd::cull_up, 1.0f);
  d.put(dd::cull_side, 1.0f);
  d.put(dd::draw_alpha_start, 255.0f);
  d.put(dd::life_fraction_max, 1.0f);
  for (const auto& l : dd::env_limit) d.put(l, 255.0f);
  for (const auto& l : dd::prim_limit) d.put(l, 255.0f);
  // The three fades get different factors (2, 4 and 0.5), so taking the wrong one changes the
  // number a test sees.
  d.put(dd::fade0_factor, 2.0f), d.put(dd::fade0_limit, 1.0f);
  d.put(dd::fade2_factor, 4.0f), d.put(dd::fade2_limit, 1.0f);
  d.put(dd::fade1_factor, 0.5f);
  game::kernel::words::display_list_head.set(g, kDisplayList);
  set_views(1);
  // Both Views are filled although one is active at first, so a later set_views(2) finds the
  // second one ready.
  for (int v = 0; v < 2; v++) {
    const uint32_t w = m_t.view(static_cast<uint32_t>(v));
    g.write(w, View::area_mask, 0xFFFFFFFFu);
    const float bounds[4] = {-1e6f, -1e6f, 1e6f, 1e6f};
    for (uint32_t k = 0; k < 4; k++) g.write_f32(w + View::frustum_bounds_xz + 4 * k, bounds[k]);
    // The identity as the view matrix: depth is |z|.
    for (uint32_t k = 0; k < 16; k++) g.write_f32(w + View::view_mtx + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    g.write(w, View::far_dist, 1000.0f);
  }
  g.write_u32(kFloorTri + 0x1C, 0xFFFFFFFFu);
  // Textures.
  m_t.fake(sym::tex_request_load, [this](Guest& tg) {
    m_t.log.note("tex_request_load " + hex(tg.a0()));
    tg.set_v0(tex_loaded ? kTexMem : 0);
  });
  // The answer goes through the pointer in a1: image count, a zero word, then the header's
  // address. Header exponents 5 and 4 stand for 32 by 16.
  m_t.fake(sym::tex_resolve, [this](Guest& tg) {
    tg.write_s32(tg.a1(), tex_images);
    tg.write_u32(tg.a1() + 4, 0);
    tg.write_u32(tg.a1() + 8, kTexHeader);
    tg.write_u8(kTexHeader, tex_format);
    tg.write_u8(kTexHeader + 2, 5);
    tg.write_u8(kTexHeader + 3, 4);
  });
  m_t.fake(sym::tex_load, [this](Guest& tg) {
    m_t.log.note("tex_load " + hex(tg.a0()) + " " + hex(tg.a1()) + " " + hex(tg.a2()) + " " + hex(tg.a3()) + " " +
                 hex(tg.stack_arg(4)) + " " + hex(tg.stack_arg(5)) + " " + hex(tg.stack_arg(6)) + " " +
                 hex(tg.stack_arg(7)) + " " + hex(tg.stack_arg(8)));
    game::kernel::dl_append(tg, gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16, tg.a2() + 1, tg.a1()));
  });
  m_t.fake(sym::set_combine_mode, [](Guest& tg) { game::kernel::dl_append(tg, gbi::set_combine(tg.a0(), 0)); });
  m_t.fake(sym::set_render_mode, [](Guest& tg) { game::kernel::dl_append(tg, gbi::set_render_mode(tg.a0() << 3)); });
  m_t.fake(sym::res_release, [this](Guest& tg) { m_t.log.note("res_release " + hex(tg.a1())); });
  m_t.record(sym::world_light_sample, "world_light_sample", 3);
  m_t.record(sym::model_draw_by_id, "model_draw_by_id");
  m_t.record(sym::model_records_place, "model_records_place", 3);
  m_t.record(sym::draw_shadow_quad, "draw_shadow_quad", 3);
  m_t.fake(sym::matrix_pool_take, [this](Guest& tg) {
    uint32_t m = 0;
    // The post-decrement makes the first answer offset 0 (100 - 100) and the next 64 (100 - 99).
    // Once the count is 0, the answer is a null address.
    if (matrices_left > 0) m = kPoolMatrices + 64u * static_cast<uint32_t>(100 - matrices_left--);
    m_t.log.note("matrix_pool_take " + hex(m));
    tg.set_v0(m);
  });
  m_t.fake(sym::box_in_frustum, [this](Guest& tg) {
    m_t.log.note("box_in_frustum");
    tg.set_v0(box_visible);
  });
}

// Scripted results are cleared and the answers put back before SetUp, so nothing set for one row
// reaches the next. The values repeat the member initializers in the class; change both together.
void DrawBench::reset() {
  m_t.TearDown();
  m_t.log.clear();
  m_t.result.clear();
  m_t.fresult.clear();
  tex_images = 4, tex_format = 0, tex_loaded = true, matrices_left = 100, box_visible = 1;
  m_t.SetUp();
}

void DrawBench::set_views(int n) {
  m_g.write(Screen::base, Screen::active_count, n);
  m_g.write(Screen::base, Screen::first_active, m_t.view(0));
}

// A command takes 8 bytes, so a head 0x18 past the start yields 3 commands. A head below the start
// also gives an empty list, as the unsigned difference would otherwise wrap to a huge count.
std::vector<gbi::Cmd> DrawBench::list() const {
  const uint32_t head = game::kernel::words::display_list_head.get(m_g);
  if (head <= kDisplayList) return {};  // read takes 0 as "up to the end command"
  return dlkit::read(m_g.rdram(), kDisplayList, (head - kDisplayList) / 8);
}

void DrawBench::clear_list() { game::kernel::words::display_list_head.set(m_g, kDisplayList); }

}  // namespace playertest
