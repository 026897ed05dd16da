/*
 * Prepares the data words and fake services that the kernel's boot and frame code needs to run
 * without the rest of the game. write_fixture_data fills the data image, and install puts fakes at
 * the addresses of the called functions. Most fakes just note their name, which gives a log of the
 * call order, while others return values the test can change or write the guest memory that the
 * kernel reads next. Submitted tasks are captured by on_submit and stay unanswered until the test
 * collects them with take_unanswered. Records shared between guest threads and the test are
 * guarded by m_mutex.
 */
#include "game/frontend/memory_map_setup.h"
#include "game/frontend/video_mode.h"
#include "tests/kernel/support/kernel_services.h"

#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/kernel/scheduler.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/main_queue.h"
#include "game/records/kernel/thread_priorities.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/runtime/instance.h"
#include "tests/math/support/data_image.h"

namespace kerneltest {

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::GameState;

void fixture_data(tftest::DataImageWriter& d) {
  namespace prio = game::kernel::thread_priorities;
  namespace data = game::kernel::data;
  namespace ext = game::kernel::ext;
  // A larger number runs first on this system. Raising the worker from 30 to 31 therefore puts it
  // ahead of its normal level but still behind the resource loader, sound and cartridge DMA.
  const std::pair<guest::Global<int32_t>, int32_t> priorities[] = {{prio::idle_after_start, kIdleLowPriority},
                                                                   {prio::idle, kIdlePriority},
                                                                   {prio::worker, 30},
                                                                   {prio::main, kMainPriority},
                                                                   {prio::worker_raised, 31},
                                                                   {prio::resource_loader, 32},
                                                                   {prio::sound, 33},
                                                                   {prio::cart_dma, 34},
                                                                   {prio::scheduler, kSchedPriority}};
  for (const auto& [word, value] : priorities) d.put(word, value);
  // Each entry pairs a typed word with its value, so one loop can store them all. The stand-alone
  // fade doubles only rate, dark and fixed; the levels and the smallest step are the same in both
  // sets, so both fades share their end points but move at different speeds.
  const std::pair<guest::Global<float>, float> floats[] = {
      {data::frame_rate_base_tv0, kFrameRateTv0},
      {data::frame_rate_base_other, kFrameRate},
      {data::scissor, kScissor},
      {data::step1, kStep1},
      {data::step2, kStep2},
      // The fade of frame_render.
      {data::kFrameFadeDraw.full, kFadeFull},
      {data::kFrameFadeDraw.alpha, kFadeAlpha},
      {data::kFrameFadeStep.rate, kFadeRate},
      {data::kFrameFadeStep.dark, kFadeDark},
      {data::kFrameFadeStep.switch_level, kFadeSwitch},
      {data::kFrameFadeStep.min_step, kFadeMinStep},
      {data::kFrameFadeStep.fixed, kFadeFixed},
      {data::kFrameFadeStep.top, kFadeTop},
      // The stand-alone fade steps have constants of their own: twice as fast here.
      {data::kStandaloneFadeStep.rate, 2 * kFadeRate},
      {data::kStandaloneFadeStep.dark, 2 * kFadeDark},
      {data::kStandaloneFadeStep.switch_level, kFadeSwitch},
      {data::kStandaloneFadeStep.min_step, kFadeMinStep},
      {data::kStandaloneFadeStep.fixed, 2 * kFadeFixed},
      {data::kStandaloneFadeStep.top, kFadeTop},
      {data::kStandaloneFadeDraw.full, kFadeFull},
      {data::kStandaloneFadeDraw.alpha, kFadeAlpha}};
  for (const auto& [word, value] : floats) d.put(word, value);
  d.put_text(data::kBootTextFormat, kBootFormat);
  d.put_text(data::kBootTextArg1, kBootArg1);
  d.put_text(data::kBootTextArg2, kBootArg2);
  d.put(data::frame_record_count, game::kernel::kFrameRecordCount);
  // The frame words of the data image start at 0 in the game's ROM.
  for (uint32_t a = 0x800AB6A0; a <= 0x800AB6B8; a += 4) d.put_u32(a, 0);
  // Clears the whole table before any row is filled; done later, it would wipe the handlers
  // written below. Modes without a handler here keep 0, and the switching row gets an update but
  // no draw.
  for (uint32_t a = game::kernel::GameModeTable::base; a < game::kernel::GameModeTable::end; a += 4) d.put_u32(a, 0);
  for (uint32_t m = 0; m < 2; m++) {
    d.put_u32(game::kernel::GameModeTable::row(m) + game::kernel::GameModeRow::update.off, kModeUpdate[m]);
    d.put_u32(game::kernel::GameModeTable::row(m) + game::kernel::GameModeRow::draw.off, kModeDraw[m]);
  }
  d.put_u32(game::kernel::GameModeTable::row(game::kernel::kModeSwitching) + game::kernel::GameModeRow::update.off,
            kSwitchUpdate);
  d.put(game::frontend::video::screen_width, kScreenW);
  d.put(game::frontend::video::screen_height, kScreenH);
  d.put(game::frontend::video::video_mode_index, 0);
  d.put(game::frontend::video::video_mode_countdown, 0);
  // The controller service's bytes: one controller present.
  d.put(game::kernel::input::service_ready, 0);
  d.put(game::kernel::input::present_mask, 0);
  d.put(game::kernel::input::present_count, 1);
  d.put(game::kernel::input::pak_screen, 0);
  // The game base library's 64-bit conversion reads its constants.
  mathtest::write_int64_data(d);
}

constexpr uint32_t kSched = game::kernel::Scheduler::base;

}  // namespace

// Makes fixture_data, which is local to this file, available to other test files.
void write_fixture_data(tftest::DataImageWriter data) { fixture_data(data); }

// Stores only the addresses of the buffers and leaves their contents alone. The memory_map_setup
// fake calls this, so in a boot test the words are filled at the point where the kernel asks for
// the memory map.
void place_buffers(Guest& g) {
  namespace ext = game::kernel::ext;
  game::frontend::memmap::output_size.set(g, kRdpOutputSize);
  game::frontend::memmap::output.set(g, kRdpOutput);
  for (uint32_t i = 0; i < 3; i++) game::frontend::memmap::colour_images[i].set(g, kFrameBuffers[i]);
  game::frontend::memmap::depth_image.set(g, kDepthBuffer);
  game::frontend::memmap::command_halves[0].set(g, kListBuffers[0]);
  game::frontend::memmap::command_halves[1].set(g, kListBuffers[1]);
}

// Builds the commands a frame's display list should open with, in order. Only the sixth depends on
// parity, which selects one of two entries 16 bytes apart: 0 gives 0x800CFC08 and 1 gives
// 0x800CFC18. The depth buffer address is the one place_buffers stores, and the last command
// follows the screen size and scissor factor written by fixture_data.
std::vector<dlkit::Cmd> expected_frame_begin(uint32_t parity) {
  // The casts drop any fraction. A width of 320 with a factor of 4 would give 319 * 4 = 0x4FC, and
  // a height of 240 would give 0x3BC, packed below as 0x4FC3BC. The vertical value must stay under
  // 0x1000 or it would run into the horizontal one.
  const uint32_t sx = static_cast<uint32_t>((kScreenW - 1) * kScissor),
                 sy = static_cast<uint32_t>((kScreenH - 1) * kScissor);
  return {{0xDB060000, 0},
          {0xDE000000, 0x800B1020},
          {0xD9FFFFFF, 0x00800000},
          {0xDE000000, 0x800B1050},
          {0xFE000000, kDepthBuffer},
          {0xDC080008, 0x800CFC08 + 16 * parity},
          {0xED000000, sx << 12 | sy}};
}

// Registers a fake that does nothing but note the name and leaves v0 as it was, so it suits
// functions whose result the caller ignores. The lambda holds its own copy of the text.
void KernelServices::service(uint32_t addr, const char* name) {
  std::string n = name;
  m_fakes.fake(addr, [this, n](Guest&) { note(n); });
}

// Registers the fakes in groups: functions that only need a note, functions whose arguments or
// results matter, the handlers of the test modes, and last the scheduler.
void KernelServices::install() {
  const std::pair<uint32_t, const char*> plain[] = {
      {sym::sys_init, "sys_init"},
      {sym::memmap_clear, "memmap_clear"},
      {sym::sound_init, "sound_init"},
      {sym::func_00281720, "func_00281720"},
      {sym::input_init, "input_init"},
      {sym::screen_init, "screen_init"},
      {sym::player_manager_init, "player_manager_init"},
      {sym::collision_results_init, "collision_results_init"},
      {sym::fonts_init, "fonts_init"},
      {sym::input_publish_all, "input_publish_all"},
      {sym::video_mode_refresh, "video_mode_refresh"},
      {sym::sound_stream_stop, "sound_stream_stop"},
      {sym::sound_stop_all, "sound_stop_all"},
      {sym::sound_ambient_off, "sound_ambient_off"},
      {sym::music_unduck, "music_unduck"},
      {sym::music_stop, "music_stop"},
      {sym::rumble_init_all, "rumble_init_all"},
      {sym::game_options_init, "game_options_init"},
      {sym::mtx_fixed_identity, "mtx_fixed_identity"},
      {sym::cutscene_init, "cutscene_init"},
      {sym::cutscene_step, "cutscene_step"},
      {sym::res_frame_step, "res_frame_step"},
      {sym::tex_cache_invalidate, "tex_cache_invalidate"},
      {sym::render_modes_invalidate, "render_modes_invalidate"},
      {sym::screen_update, "screen_update"},
      {sym::hud_slide_step, "hud_slide_step"},
      {sym::voice_speakers_update, "voice_speakers_update"},
      {sym::pak_presence_update, "pak_presence_update"},
      {sym::sound_ambient_on, "sound_ambient_on"},
      {sym::emitter_pool_resume, "emitter_pool_resume"},
  };
  for (const auto& [addr, name] : plain) service(addr, name);

  // The first argument is logged as signed, so 0xFFFFFFFF appears as -1, and the second as
  // unsigned.
  m_fakes.fake(sym::music_play, [this](Guest& g) {
    note("music_play " + std::to_string(static_cast<int32_t>(g.a0())) + " " + std::to_string(g.a1()));
  });
  m_fakes.fake(sym::input_set_mode, [this](Guest& g) { note("input_set_mode " + std::to_string(g.a0())); });
  m_fakes.fake(sym::res_frame_begin,
               [this](Guest& g) { note("res_frame_begin " + std::to_string(g.a0()) + " " + std::to_string(g.a1())); });
  m_fakes.fake(sym::world_boot_init, [this](Guest& g) {
    // Wrong arguments add a question mark to the entry, so a test that compares the log fails at
    // this call without a separate check.
    note(g.a0() == GameState::at(GameState::world) && g.a1() == 0x9C8EFC ? "world_boot_init" : "world_boot_init ?");
  });
  m_fakes.fake(sym::memory_map_setup, [this](Guest& g) {
    note("memory_map_setup");
    place_buffers(g);
  });
  // The result is loaded at each call, so a test can change it between frames while guest threads
  // are running.
  m_fakes.fake(sym::res_frame_end, [this](Guest& g) {
    note("res_frame_end");
    g.set_v0(static_cast<uint32_t>(res_frame_end_result.load()));
  });
  // Makes no note, so the log does not depend on how often the kernel asks.
  m_fakes.fake(sym::cutscene_playing,
               [this](Guest& g) { g.set_v0(static_cast<uint32_t>(cutscene_playing_result.load())); });
  m_fakes.fake(sym::menu_count_open, [this](Guest& g) {
    note("menu_count_open");
    g.set_v0(static_cast<uint32_t>(menus_open.load()));
  });
  m_fakes.fake(sym::emitter_pool_get, [](Guest& g) { g.set_v0(0x800E9E80); });
  // Keeps only the fourth byte of the colour that a1 points to, its alpha. The values go to a list
  // of their own, in call order, and not to the log.
  m_fakes.fake(sym::draw_colour_rect, [this](Guest& g) {
    std::lock_guard lk(m_mutex);
    m_alphas.push_back(g.u8(g.a1() + 3));
  });

  for (uint32_t m = 0; m < 2; m++) {
    std::string update = "mode" + std::to_string(m) + " update", draw = "mode" + std::to_string(m) + " draw";
    m_fakes.fake(kModeUpdate[m], [this, update](Guest&) { note(update); });
    // Appends one 8-byte command to the current display list, the marker followed by the mode
    // number, so the captured list shows which mode drew and where. The head must move past it, or
    // the kernel's next command would overwrite it.
    m_fakes.fake(kModeDraw[m], [this, draw, m](Guest& g) {
      note(draw);
      uint32_t head = game::kernel::words::display_list_head.get(g);
      g.write_u32(head, kDrawMarker);
      g.write_u32(head + 4, m);
      game::kernel::words::display_list_head.set(g, head + 8);
    });
  }
  // The switch completes once no frame is in flight, as the game's does, and
  // never while sound is muted.
  m_fakes.fake(kSwitchUpdate, [this](Guest& g) {
    // Noted before the conditions are tested, so the log also counts the updates in which the
    // switch has to wait.
    note("mode16 update");
    const uint32_t gs = GameState::base;
    if (g.read(gs, GameState::sound_mute) != 0 || game::kernel::words::free_frames.get(g) != 2) return;
    g.write(gs, GameState::mode, g.read(gs, GameState::mode_request));
  });

  install_fake_scheduler();
}

// Replaces the scheduler with bookkeeping: it fills the fields set here, links clients and records
// submitted tasks, but runs no task and sends no message.
void KernelServices::install_fake_scheduler() {
  m_fakes.fake(sym::sched_init, [this](Guest& g) {
    note("sched_init " + std::to_string(static_cast<int32_t>(g.a2())) + " " + std::to_string(g.stack_arg(4)));
    // Clients may read the message values from the scheduler's record, so they are put there as
    // the 16-bit fields the record declares. Clearing the client list here means sched_init has to
    // come before the first sched_add_client.
    g.write_s16(kSched + game::kernel::Scheduler::retrace_msg, game::kernel::kMsgRetrace);
    g.write_s16(kSched + game::kernel::Scheduler::reset_msg, game::kernel::kMsgReset);
    g.write(kSched, game::kernel::Scheduler::clients, 0);
  });
  m_fakes.fake(sym::sched_add_client, [this](Guest& g) {
    note("sched_add_client");
    g.write_u32(g.a1() + 4, g.a2());
    // Links the new client in at the front. The old head has to be saved in the client before the
    // head is replaced, or the earlier clients would be lost: adding A and then B leaves B, A, 0.
    g.write_u32(g.a1(), g.read(kSched, game::kernel::Scheduler::clients));
    g.write(kSched, game::kernel::Scheduler::clients, g.a1());
  });
  m_fakes.fake(sym::sched_submit_task, [this](Guest& g) { on_submit(g, g.a1()); });
}

// Takes a snapshot at the moment of submission, because the guest may reuse the frame record and
// the list buffer for a later frame. The 16 task words are copied and the display list is decoded
// right away.
void KernelServices::on_submit(Guest& g, uint32_t record) {
  SubmittedTask t{};
  t.record = record;
  for (uint32_t i = 0; i < 16; i++) t.task[i] = g.u32(record + game::kernel::FrameRecord::task_list + 4 * i);
  // The field's byte offset is divided by 4 to index the copied words.
  t.list = dlkit::read(g.rdram(), t.task[guest::os::Task::data_ptr.off / 4], 0, 4096);
  calls.note("sched_submit_task");
  // Taken only after the guest memory has been read, so the lock is held just for the two appends.
  // Both happen under one lock, so a reader never finds an unanswered record whose task is not yet
  // in the list.
  std::lock_guard lk(m_mutex);
  m_tasks.push_back(std::move(t));
  m_unanswered.push_back(record);
}

// Returns a copy made under the lock, so the caller can go through it while guest threads submit
// more.
std::vector<SubmittedTask> KernelServices::tasks() const {
  std::lock_guard lk(m_mutex);
  return m_tasks;
}

std::vector<uint8_t> KernelServices::rect_alphas() const {
  std::lock_guard lk(m_mutex);
  return m_alphas;
}

// Swapping empties the list in the same locked step, so a record is handed out once per
// submission, in order of arrival, and one submitted meanwhile waits for the next call. Answering
// the records is left to the caller.
std::vector<uint32_t> KernelServices::take_unanswered() {
  std::lock_guard lk(m_mutex);
  std::vector<uint32_t> out;
  out.swap(m_unanswered);
  return out;
}

}  // namespace kerneltest
