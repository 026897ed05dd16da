// Bitmap text as the HUD and menus print it: text_print of a 40-character
// line with its drop shadow, next to bare appends of as many display-list
// commands in the same run, reported as the counter "ratio" (text_print's
// time over the appends').
// The level's font image comes from the 2D test support; world_image_get,
// res_touch and res_release are stood in for, image_frame follows the frame
// table, image_frame_draw_i4 draws each tile with the real tile drawer and
// dl_load_texture_i appends the 7 commands of a block load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_guest.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/guest/sections.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/image.h"
#include "game/records/screen/text_state.h"
#include "game/screen/sym.h"
#include "game/world/sym.h"
#include "lib/guest/guest.h"
#include "lib/runtime/port/guest_memory.h"
#include "tests/screen/support/draw2d_images.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using namespace game::screen;

constexpr uint32_t kList = 0x80200000;
constexpr uint32_t kBareList = 0x80240000;
constexpr uint32_t kText = 0x80280000;
constexpr uint32_t kFontHandle = 0x80280100;
constexpr uint32_t kFont = 0x80290000;
constexpr char kLine[] = "Score 12345 - the quick brown fox jumps!";
static_assert(sizeof kLine - 1 == 40);

uint32_t bench_image_get(Guest&, uint32_t, int32_t, int32_t, int32_t) { return kFontHandle; }
void bench_res_none(Guest&, uint32_t, uint32_t) {}
void bench_image_frame(Guest& g, uint32_t handle, int32_t frame, uint32_t out_addr, uint32_t out_kind) {
  const uint32_t res = g.read(handle, game::kernel::MemHandle::data);
  const int32_t n = g.read(res, ImageResource::frame_count);
  const uint32_t e = res + ImageResource::frames + ImageResource::frame_entry_size * static_cast<uint32_t>(frame % n);
  g.write_u8(out_kind, g.read(e, ImageResource::frame_kind));
  g.write_u32(out_addr, res + g.read(e, ImageResource::frame_offset));
}
void bench_frame_draw_i4(Guest& g, uint32_t frame, float x, float y, float sx, float sy) {
  const Tile t = tile_at(g, frame + ImageFrame::tiles);
  call_guest(g, sym::image_tile_draw_i4, t.texels(), x, y, t.w, t.h, sx, sy);
}
void bench_load_texture_i(Guest& g, uint32_t texels, uint32_t w, uint32_t h) {
  for (uint32_t i = 0; i < 7; i++) game::kernel::dl_append(g, gbi::Cmd{0xE7000000u + i, texels ^ (w * h)});
}
GUEST_ROUTINE_AT(sym::world_image_get, bench_image_get);
GUEST_ROUTINE_AT(sym::res_touch, bench_res_none);
GUEST_ROUTINE_AT(sym::res_release, bench_res_none);
GUEST_ROUTINE_AT(sym::image_frame, bench_image_frame);
GUEST_ROUTINE_AT(sym::image_frame_draw_i4, bench_frame_draw_i4);
GUEST_ROUTINE_AT(sym::dl_load_texture_i, bench_load_texture_i);

struct Bench {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
    screentest::write_draw2d_data(g);
    screentest::clear_char_maps(g);
    // Font kind 1 (image 2): a glyph of 8 x 12 texels for every printable character, spaces without.
    std::vector<screentest::FrameSpec> glyphs(95, screentest::glyph_frame(8, 12));
    screentest::write_image(g, kFont, glyphs);
    g.write(kFontHandle, game::kernel::MemHandle::data, kFont);
    for (uint8_t c = 32; c < 127; c++)
      screentest::put_char(g, 1, c, c == ' ' ? kNoGlyph : static_cast<uint8_t>(c - 32), c == ' ' ? 4 : 8);
    tftest::DataImageWriter(g).put_text(kText, kLine);
    text_font_kind.set(g, 1);
    text_scale_x.set(g, 1.0f);
    text_scale_y.set(g, 1.0f);
    text_align.set(g, 1);
    text_shadow_on.set(g, 1);
    g.write(TextState::base, TextState::shadow_x, 2);
    g.write(TextState::base, TextState::shadow_y, 2);
  }
};

using Clock = std::chrono::steady_clock;

void BM_TextPrintFortyCharactersWithShadow(benchmark::State& state) {
  Bench b;
  double guest_ns = 0, host_ns = 0;
  uint32_t commands = 0;
  for (auto _ : state) {
    game::kernel::words::display_list_head.set(b.g, kList);
    const auto t0 = Clock::now();
    call_guest(b.g, sym::text_print, kText, 160, 120, 255);
    const auto t1 = Clock::now();
    commands = (game::kernel::words::display_list_head.get(b.g) - kList) / 8;
    game::kernel::words::display_list_head.set(b.g, kBareList);
    const auto t2 = Clock::now();
    for (uint32_t i = 0; i < commands; i++) game::kernel::dl_append(b.g, gbi::Cmd{0xE7000000u, i});
    benchmark::ClobberMemory();
    const auto t3 = Clock::now();
    guest_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    host_ns += std::chrono::duration<double, std::nano>(t3 - t2).count();
  }
  state.counters["ratio"] = guest_ns / host_ns;
  state.counters["commands"] = commands;
  state.counters["guest_ns"] = guest_ns / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextPrintFortyCharactersWithShadow);

}  // namespace

BENCHMARK_MAIN();
