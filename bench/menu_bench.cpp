// One frame of a 12-item framed menu: menus_update with the cursor moving
// every other frame, then menus_draw into the display list, the drawing and
// text calls replaced by recorders that append one command each. Beside it,
// appending as many commands in a plain loop. Read "ratio": the menu frame's
// time over the loop's, and "guest_ns" per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "bench/bench_guest.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/sections.h"
#include "game/kernel/controllers.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/records/frontend/menu.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "lib/guest/abi.h"
#include "lib/guest/guest.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/sections.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using namespace game::frontend;
using game::screen::View;

constexpr uint32_t kView = 0x80200000;
// The manager lies inside the View record, so the View fields and the menu state share one block
// of memory.
constexpr uint32_t kManager = kView + View::menus;
constexpr uint32_t kController = 0x80201000;
constexpr uint32_t kList = 0x80210000;
// Starts 0x8000 bytes above kList, and kData as far above it again, which leaves each list room
// for 4096 commands of 8 bytes.
constexpr uint32_t kBareList = 0x80218000;
constexpr uint32_t kData = 0x80220000;
constexpr uint32_t kArena = 0x80280000;
constexpr int kItems = 12;
constexpr uint32_t kNavDown = 0x400;

// Next free address for mem_alloc. It only moves up, since mem_free is replaced by a function that
// does nothing, and a further Bench in the same process carries on from where the last one
// stopped.
uint32_t g_next_block = kArena;

// Reads no arguments, which is why one recorder can replace calls with quite different parameter
// lists.
void record(Guest& g) { game::kernel::dl_append(g, gbi::Cmd{0xE7000000u, 0}); }
// Counts bytes up to the terminating zero at 8 units each: "Option number 1" has 15 characters and
// measures 120, an empty text 0.
uint32_t text_measure(Guest& g, uint32_t text) {
  uint32_t n = 0;
  while (g.u8(text + n) != 0) n++;
  return 8 * n;
}
void image_frame_size(Guest& g, int32_t, int32_t, uint32_t w, uint32_t h) {
  g.write_u16(w, 64);
  g.write_u16(h, 64);
}
// Puts the handle and its data side by side, then rounds the end up to a multiple of 16 for the
// next block: an end at 0x80280034 becomes 0x80280040. The unnamed argument plays no part in the
// placement.
uint32_t mem_alloc(Guest& g, uint32_t, uint32_t size) {
  const uint32_t handle = g_next_block, data = handle + game::kernel::MemHandle::size_bytes;
  g.write(handle, game::kernel::MemHandle::data, data);
  g_next_block = (data + size + 15) & ~15u;
  return handle;
}
void nothing(Guest&) {}
int32_t sound_play(Guest&) { return 0; }

template <auto Fn>
void stand_in(uint32_t addr) {
  if (!rt::function_lookup().set(addr, &guest::abi::entry<Fn>)) std::abort();
}

struct Bench {
  recomp_context ctx{};
  Guest g{nullptr, &ctx};
  uint32_t inst = 0;

  Bench() {
    uint8_t* rdram = benchtool::guest_memory_with_routines();
    // f_odd points into this very ctx, so the context has to stay at its address for as long as g
    // is used.
    ctx.f_odd = &ctx.f[1];
    ctx.fpu_64bit_mode = 1;
    ctx.r[reg::sp] = guest::sign_extend(0x803FFFA8);
    g = Guest(rdram, &ctx);
    // These eight calls become one appended command apiece, which makes the length of the display
    // list a measure of how much the menu drew.
    for (uint32_t a : std::initializer_list<uint32_t>{sym::draw2d_begin, sym::draw2d_rect_mode, sym::draw2d_image_mode,
                                                      sym::image_draw, sym::text_print, sym::text_set_colour,
                                                      sym::text_set_scale, sym::draw_bevel_box})
      rt::function_lookup().set(a, &guest::abi::entry<&record>);
    // These replacements need their own bodies, since the menu code uses their results or outputs.
    // They go in before menu_manager_init, the first guest call.
    stand_in<&text_measure>(sym::text_measure);
    stand_in<&image_frame_size>(sym::image_frame_size);
    stand_in<&mem_alloc>(sym::mem_alloc);
    stand_in<&nothing>(sym::mem_free);
    stand_in<&sound_play>(sym::sound_play);

    game::kernel::words::frame_step.set(g, 0.5f);
    menu_data::appear_limit.set(g, 1.0f);
    menu_data::opening_rate.set(g, 2.0f);
    menu_data::open_limit.set(g, 1.0f);
    menu_data::closing_rate.set(g, 2.0f);
    menu_data::anchor.set(g, 0.5f);
    menu_data::frame_alpha.set(g, 200.0f);
    menu_data::pulse_k1.set(g, 0.1f);
    menu_data::pulse_k2.set(g, 1.0f);
    menu_data::pulse_k3.set(g, 50.0f);
    menu_data::bright_selected.set(g, 1.5f);
    menu_data::bright_enabled.set(g, 1.0f);
    menu_data::bright_disabled.set(g, 0.25f);
    menu_data::text_alpha.set(g, 255.0f);
    const uint32_t style = menu_data::kTextStyles + 4 * MenuTextStyle::size;
    g.write(style, MenuTextStyle::font_kind, 1);
    g.write(style, MenuTextStyle::line_height, 12);
    g.write(style, MenuTextStyle::scale_x, 1.0f);
    g.write(style, MenuTextStyle::scale_y, 1.0f);
    g.write(style, MenuTextStyle::red, uint8_t{200});
    g.write(kView, View::screen_scale_x, 1.0f);
    g.write(kView, View::screen_scale_y, 1.0f);
    g.write(kView, View::vp_width, 320.0f);
    g.write(kView, View::vp_height, 240.0f);
    call_guest(g, sym::menu_manager_init, kManager);
    call_guest(g, sym::menu_manager_init, kRootMenuManager);

    // Items, texts and the descriptor are 0x1000 apart. Twelve items fit below the texts as long
    // as MenuItem::size stays at or under 341 bytes.
    const uint32_t items = kData, texts = kData + 0x1000, desc = kData + 0x2000;
    for (uint32_t i = 0; i < kItems; i++) {
      const uint32_t it = items + i * MenuItem::size, t = texts + i * 32;
      char label[32];
      std::snprintf(label, sizeof label, "Option number %u", i + 1);
      // The extra byte copies the terminating zero, without which text_measure would run on past
      // the label. The longest label takes 17 of the 32 bytes.
      g.copy_from_host(t, label, std::strlen(label) + 1);
      g.write(it, MenuItem::kind, kKindText);
      // Items 0, 3, 6 and 9 get the flag, so the list mixes two kinds of entry.
      g.write(it, MenuItem::flags, i % 3 == 0 ? 0x01000000u : 0u);
      g.write(it, MenuItem::y, static_cast<int16_t>(i * 14));
      g.write_s8(it + MenuItem::steps + 2, -1);
      g.write_s8(it + MenuItem::steps + 3, 1);
      g.write(it, MenuItem::value, t);
      // Guest code holds functions as guest addresses, so the symbol's address is stored here, not
      // a host pointer.
      g.write(it, MenuItem::draw, sym::menu_draw_text_direct);
      g.write(it, MenuItem::select, sym::menu_return_zero);
    }
    g.write(desc, MenuDescriptor::items, items);
    g.write(desc, MenuDescriptor::count, static_cast<int16_t>(kItems));
    g.write(desc, MenuDescriptor::flags, kMenuFrame);
    g.write(desc, MenuDescriptor::draw, sym::menu_draw_panel);
    // A null instance stops the run, as the loop below would then time a frame with no menu in it.
    inst = call_guest<uint32_t>(g, sym::menu_open, kManager, desc, 0u, kController, 0u);
    if (inst == 0) std::abort();
    // Runs the menu through its opening before anything is timed. The list head is reset before
    // each update so that whatever it appends starts at kList again. The state check afterwards
    // makes sure that 20 updates were enough.
    for (int i = 0; i < 20; i++) {
      game::kernel::words::display_list_head.set(g, kList);
      call_guest(g, sym::menus_update, kManager);
    }
    if (g.read(inst, MenuInstance::state) != kActive) std::abort();
  }
};

using Clock = std::chrono::steady_clock;

void BM_MenuFrameTwelveItems(benchmark::State& state) {
  Bench b;
  double guest_ns = 0, host_ns = 0;
  uint32_t commands = 0, frame = 0;
  for (auto _ : state) {
    // The post-increment gives 0 on the first frame and kNavDown on the second, then alternates,
    // so half the frames include a cursor move. The write comes before t0 and is not timed.
    b.g.write(kController, game::kernel::ControllerRecord::pub_repeated, (frame++ & 1) != 0 ? kNavDown : 0u);
    game::kernel::words::display_list_head.set(b.g, kList);
    const auto t0 = Clock::now();
    call_guest(b.g, sym::menus_update, kManager);
    call_guest(b.g, sym::menus_draw, kManager);
    const auto t1 = Clock::now();
    // Bytes appended since kList, at 8 per command: 400 bytes are 50 commands. It is read between
    // t1 and t2, so neither side pays for it.
    commands = (game::kernel::words::display_list_head.get(b.g) - kList) / 8;
    game::kernel::words::display_list_head.set(b.g, kBareList);
    const auto t2 = Clock::now();
    // Appends exactly as many commands as the frame just timed, into a separate list. The index in
    // the second word makes the commands differ from one another.
    for (uint32_t i = 0; i < commands; i++) game::kernel::dl_append(b.g, gbi::Cmd{0xE7000000u, i});
    // Makes the compiler treat the list's memory as observed, so the stores must be done before t3
    // is taken.
    benchmark::ClobberMemory();
    const auto t3 = Clock::now();
    guest_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    host_ns += std::chrono::duration<double, std::nano>(t3 - t2).count();
  }
  state.counters["ratio"] = guest_ns / host_ns;
  // The count from the last frame, not an average, unlike the two per-frame times below.
  state.counters["commands"] = commands;
  state.counters["guest_ns"] = guest_ns / static_cast<double>(state.iterations());
  state.counters["loop_ns"] = host_ns / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuFrameTwelveItems);

}  // namespace

BENCHMARK_MAIN();
