// The boot data of the game's data image: what the kernel reads from its
// start to the first game mode (thread priorities, frame pacing and fade
// constants, the frame's static display lists, the game-mode table) and the
// video modes the front end programs the display with.
#include "game/frontend/cutscene.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/thread_priorities.h"
#include "lib/guest/gbi.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/math_data.h"
#include "tools/testcart/parts.h"

namespace testcart {

namespace {

using guest::Global;

void put_list(Cart& c, uint32_t at, const std::vector<gbi::Cmd>& list) {
  for (size_t i = 0; i < list.size(); i++) {
    c.data().put_u32(at + 8 * static_cast<uint32_t>(i), list[i].w0);
    c.data().put_u32(at + 8 * static_cast<uint32_t>(i) + 4, list[i].w1);
  }
}

void thread_priorities(Cart& c) {
  namespace p = game::kernel::thread_priorities;
  // The idle thread starts above the main thread so that it can create it,
  // then sinks below everything; the scheduler comes first, then the DMA
  // thread, which serves the loaders above the main thread and the audio
  // thread's sample reads before it hands on the audio task that reads them
  // (the console's cartridge bus finishes a read long before the RSP gets to
  // the samples; a DMA thread below the audio thread would leave them unread).
  const std::pair<Global<int32_t>, int32_t> words[] = {
      {p::idle, 100},           {p::idle_after_start, 1}, {p::main, 10},     {p::worker, 8},    {p::worker_raised, 15},
      {p::resource_loader, 12}, {p::sound, 20},           {p::cart_dma, 25}, {p::scheduler, 30}};
  for (const auto& [word, value] : words) c.put(word, value);
}

void frame_constants(Cart& c) {
  namespace d = game::kernel::data;
  // frame_step is 1 at two retraces per frame: the game's rates are per 30th of a second.
  c.put(d::frame_rate_base_tv0, 25.0f);
  c.put(d::frame_rate_base_other, 30.0f);
  c.put(d::step1, 1e-6f);   // microseconds to seconds ...
  c.put(d::step2, 30.0f);   // ... to 30ths
  c.put(d::scissor, 4.0f);  // pixels to the scissor's 10.2 fixed point
  c.put(d::frame_record_count, game::kernel::kFrameRecordCount);
  c.data().put_text(d::kBootTextFormat, "%s %s");
  c.data().put_text(d::kBootTextArg1, "TEST");
  c.data().put_text(d::kBootTextArg2, "CART");
  // The mode switch's fade: a level of 1 is clear, below 0 black; about ten
  // frames each way.
  for (const d::FadeStepConstants& f : {d::kFrameFadeStep, d::kStandaloneFadeStep}) {
    c.put(f.rate, 0.1f);
    c.put(f.dark, 0.1f);
    c.put(f.switch_level, -0.05f);
    c.put(f.min_step, 0.25f);
    c.put(f.fixed, 0.05f);
    c.put(f.top, 1.0f);
  }
  for (const d::FadeDrawConstants& f : {d::kFrameFadeDraw, d::kStandaloneFadeDraw}) {
    c.put(f.full, 1.0f);
    c.put(f.alpha, 255.0f);
  }
  // The frame's two static lists: the RSP's state, then the RDP's.
  put_list(c, d::kFrameStaticList1,
           {gbi::geometry_mode(0xFFFFFFFF, gbi::kGeomZBuffer | gbi::kGeomShade), gbi::texture(0, 0, 0, 0, false),
            gbi::end_dl()});
  put_list(c, d::kFrameStaticList2, {gbi::pipe_sync(), gbi::set_cycle_type(gbi::kCycle1), gbi::end_dl()});
}

void mode_table(Cart& c) {
  struct Row {
    int32_t mode;
    uint32_t init, update, draw;
  };
  // Which handler serves which mode is the game's data; the kernel's empty
  // and small handlers fill the slots a mode does not otherwise use. Here: boot check ->
  // wait -> title -> main menu (the first intro is skipped) -> play ->
  // level results -> level menu -> play; a match's end -> the results ->
  // the main menu. The screens before play draw the
  // Views without the world: their menus over a plain picture.
  const uint32_t check_init = sym::func_0020A254, check_draw = sym::func_00207EA4;
  const uint32_t wait_init = sym::func_0020A294, wait_update = sym::func_0020A2CC, screen = sym::func_0020A22C;
  const uint32_t title_init = sym::func_0020A3E8, title_update = sym::func_0020A42C;
  const uint32_t menu_init = sym::func_00208D58;
  const uint32_t play_init = sym::func_00208EC0, play_draw = sym::func_0020B114;
  const Row rows[] = {
      {0, sym::func_0020A188, sym::func_0020A224, screen},  // the Controller Pak manager (START held at boot)
      {1, check_init, sym::func_0020A28C, check_draw},      // the boot Controller Pak check
      {2, wait_init, wait_update, sym::func_00208A64},      // a short wait: the ten-line screen
      {3, title_init, title_update, sym::func_002081AC},    // the title: the information screen
      {4, title_init, title_update, screen},                // attract: the title again
      {5, title_init, title_update, screen},
      {6, menu_init, 0, screen},  // the intro's successors: the main menu
      {7, menu_init, 0, screen},
      {8, menu_init, 0, screen},
      {9, menu_init, 0, screen},
      {10, menu_init, sym::func_0020AFCC, screen},                       // the main menu
      {11, play_init, sym::func_0020B2B8, play_draw},                    // level restart
      {12, sym::func_0020B028, sym::func_00209C48, sym::func_0020AFD4},  // the level menu
      {13, play_init, sym::func_00209C58, play_draw},                    // play
      {14, sym::func_0020AED8, sym::func_0020B250, sym::func_0020AEBC},  // level results
      {15, sym::func_0020B144, sym::func_0020B1FC, sym::func_0020B218},  // the level order's end: the text pages
      {16, 0, sym::mode_switch_update, 0},
      {17, sym::func_0020929C, sym::func_0020B2C0, sym::func_0020B35C},  // the players' end state: the results
  };
  for (const Row& r : rows) {
    const uint32_t row = game::kernel::GameModeTable::row(r.mode);
    c.put(row, game::kernel::GameModeRow::init, r.init);
    c.put(row, game::kernel::GameModeRow::update, r.update);
    c.put(row, game::kernel::GameModeRow::draw, r.draw);
  }
  namespace m = game::kernel::mode_intro_data;
  c.put(m::kWaitTime, 15.0f);  // half a second
  c.put(m::kSkippableWaitTime, 30.0f);
  c.put(m::kTitleTime, 30.0f);  // the title shows for a second
  c.put(game::kernel::game_modes_data::kStandaloneSceneScale, 1.0f);
  for (Global<float> f : {game::kernel::mode_menus_data::kScaleOptions, game::kernel::mode_menus_data::kScaleFrontEnd,
                          game::kernel::mode_menus_data::kScaleLevelMenu,
                          game::kernel::mode_menus_data::kScaleTextPages, game::kernel::mode_play_data::kMenuScale,
                          game::kernel::mode_play_data::kPlayScale, game::kernel::mode_play_data::kResultsScale})
    c.put(f, 1.0f);
  c.put(game::kernel::mode_menus_data::kVideoYScale, 1.0f);
}

// The NTSC low-resolution display mode (16-bit, 320 wide, non-interlaced):
// the console's video-interface registers as the mode record holds them.
void display_mode(Cart& c, uint32_t at) {
  using game::frontend::DisplayMode;
  const uint32_t field[5] = {0x280, 0x400, 0x002501FF, 0x000E0204, 2};  // origin, y scale, v start, v burst, v intr
  c.data().put_u8(at, 2);
  const uint32_t common[] = {0x311E, 320, 0x03E52239, 0x20D, 0xC15, 0x0C150C15, 0x006C02EC, 0x200, 0};
  for (uint32_t i = 0; i < 9; i++) c.data().put_u32(at + 4 + 4 * i, common[i]);
  for (uint32_t f = 0; f < 2; f++)
    for (uint32_t i = 0; i < 5; i++) c.data().put_u32(at + DisplayMode::field1_origin.off + 20 * f + 4 * i, field[i]);
}

void video_modes(Cart& c) {
  namespace v = game::frontend::video;
  namespace vd = game::frontend::video_data;
  using game::frontend::VideoModeEntry;
  c.put(v::video_mode_index, -1);
  c.put(v::video_mode_applied, -1);
  c.put(v::video_mode_countdown, 0);
  c.put(v::screen_width, 320);
  c.put(v::screen_height, 240);
  // Every table entry a 320 x 240 picture, centred; entry 4 the flagged variant.
  const uint32_t tables[2] = {vd::kModeTable1, vd::kModeTable2};
  for (uint32_t t = 0; t < 2; t++) {
    c.put(v::mode_counts[t], 5);
    for (uint32_t i = 0; i < 5; i++) {
      const uint32_t e = tables[t] + VideoModeEntry::size * i;
      c.put(e, VideoModeEntry::width, 320);
      c.put(e, VideoModeEntry::height, 240);
      c.put(e, VideoModeEntry::flag, i == 4 ? 1 : 0);
    }
  }
  const char* names[4] = {"NORMAL", "CENTRED", "SOFT", "SHARP"};
  for (uint32_t i = 0; i < 4; i++) c.data().put_text(vd::kModeNames[i], names[i]);
  // Every group and variant names display mode 0.
  display_mode(c, vd::display_mode(0));
  display_mode(c, game::kernel::mode_menus_data::kVideoModeHigh);
}

// The controllers: the stick's clamp range (the runtime gives -80..80) and
// its smoothing; the control layouts' factors belong to the player's data.
void controllers(Cart& c) {
  namespace cd = game::kernel::controllers_data;
  const std::pair<Global<float>, float> values[] = {{cd::kSmoothingAtInit, 0.5f}, {cd::kSmoothingAtReconnect, 0.5f},
                                                    {cd::kAnySmoothing, 0.5f},    {cd::kAnyScale, 1.0f},
                                                    {cd::kStickMin, -80.0f},      {cd::kStickMax, 80.0f},
                                                    {cd::kMotorThreshold, 1.0f}};
  for (const auto& [at, v] : values) c.put(at, v);
}

void cutscene_record(Cart& c) {
  namespace w = game::frontend::words;
  c.put(w::current, c.alloc(game::frontend::CutsceneSequence::size));
  c.put(w::enabled, 1);
}

}  // namespace

void add_boot(Cart& c) {
  DataImageWriter math(c.data());
  write_trig_data(math);
  write_print_tables(math);
  write_int64_data(math);
  write_acos_data(math);
  write_matrix_units(math);
  write_vector_and_random_data(math);
  thread_priorities(c);
  frame_constants(c);
  mode_table(c);
  video_modes(c);
  controllers(c);
  cutscene_record(c);
  add_screen_data(c);
}

}  // namespace testcart
