// The main thread: start-up of every game service, the first game mode and
// the main message loop (0x00207074), its restart entry (0x00209CAC) and the
// retrace notice (0x0020A028).
#include "game/kernel/main_thread.h"
#include "game/records/frontend/memory_map_setup.h"

#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/controllers.h"
#include "game/kernel/frame.h"
#include "game/kernel/scheduler.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/player/sym.h"
#include "game/records/frontend/save_screen.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/main_queue.h"
#include "game/records/kernel/thread_priorities.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/runtime/runtime.h"

namespace game::kernel {

using guest::call_guest;

namespace {

// ROM address of the game's main data container.
constexpr uint32_t kDataRomAddress = 0x9C8EFC;
// FPU control bit the start-up sets: the divide-by-zero trap enable (the
// runtime's wrapper keeps only the rounding mode).
constexpr uint32_t kFpuDivideByZeroEnable = 0x400;
constexpr int32_t kViManagerPriority = 254;

void create_main_queue(Guest& g) {
  call_guest(g, sym::create_message_queue_recomp, MainQueue::base, MainQueue::buffer, MainQueue::capacity);
}

// The scheduler thread, with the main thread as its client from then on.
void start_scheduler(Guest& g) {
  call_guest(g, sym::sched_init, Scheduler::base, ext::kSchedulerStackTop, thread_priorities::scheduler.get(g),
             guest::unread, ext::kRetracesPerNotice);
  call_guest(g, sym::sched_add_client, Scheduler::base, kMainSchedClient, MainQueue::base);
}

void fade_in_from_black(Guest& g, uint32_t gs) {
  g.write(gs, GameState::fade_state, 1);
  g.write(gs, GameState::fade_level, 0.0f);
}

// The first mode: 0 for the first controller record showing START (kept for
// the front end), else 1; the first retrace switches into it.
void choose_first_mode(Guest& g, uint32_t gs) {
  int32_t first = kModeFirst;
  for (uint32_t i = 0; i < 4; i++) {
    uint32_t rec = input::controller(i);
    if (g.read(rec, ControllerRecord::pub_pressed) & kButtonStart) {
      game::frontend::save_controller.set(g, rec);
      first = kModeStartPressed;
      break;
    }
  }
  g.write(gs, GameState::mode_request, first);
  fade_in_from_black(g, gs);
  g.write(gs, GameState::mode, kModeSwitching);
}

// The console is about to reset: fade out into mode 16 for good, with sound
// muted and stopped, rumble and input off.
void handle_reset(Guest& g, uint32_t gs) {
  g.write(gs, GameState::fade_state, 2);
  g.write(gs, GameState::mode_request, kModeSwitching);
  g.write(gs, GameState::sound_mute, 1);
  call_guest(g, sym::sound_stream_stop);
  call_guest(g, sym::sound_stop_all);
  call_guest(g, sym::sound_ambient_off);
  call_guest(g, sym::music_play, -1, 0);
  call_guest(g, sym::music_unduck);
  call_guest(g, sym::music_stop);
  call_guest(g, sym::rumble_init_all);
  call_guest(g, sym::input_set_mode, 0);
}

}  // namespace

/// 0x00207074 main_thread: a0 its argument (not read). Starts the game's
/// services in a fixed order, chooses the first mode and runs the main
/// message loop for ever.
void main_thread(Guest& g, guest::Unread) {
  const uint32_t gs = GameState::base;
  call_guest(g, sym::sprintf, words::kBootTextBuffer, data::kBootTextFormat, data::kBootTextArg1, data::kBootTextArg2);
  uint32_t csr = call_guest<uint32_t>(g, sym::fpu_get_csr);
  call_guest(g, sym::set_fpu_control_status_recomp, csr | kFpuDivideByZeroEnable);
  call_guest(g, sym::sys_init);
  call_guest(g, sym::create_vi_manager_recomp, kViManagerPriority);
  call_guest(g, sym::vi_black_recomp, 1);
  call_guest(g, sym::memmap_clear, game::frontend::MemoryMap::base);
  call_guest(g, sym::memory_map_setup, game::frontend::MemoryMap::base);
  call_guest(g, sym::vi_swap_buffer_recomp, game::frontend::memmap::colour_images[0].get(g));
  call_guest(g, sym::vi_black_recomp, 0);

  words::frame_rate_base.set(
      g, guest::os::tv_type.get(g) == 0 ? data::frame_rate_base_tv0.get(g) : data::frame_rate_base_other.get(g));

  // The received message lands in a word of this thread's stack.
  guest::GuestFrame frame(g, 8);
  const uint32_t msg_word = frame.addr();
  words::free_frames.set(g, 2);
  g.write_u32(msg_word, 0);
  for (uint32_t w : words::kSchedPacingWords) g.write_u32(w, 0);
  g.write(gs, GameState::mode, -1);
  g.write(gs, GameState::mode_request, -1);
  g.write(gs, GameState::mode_time, 0.0f);
  words::mode_frame_count.set(g, 0);
  g.write(gs, GameState::data_rom_address, kDataRomAddress);

  create_main_queue(g);
  start_scheduler(g);
  fade_in_from_black(g, gs);
  frame_records_init(g, gs);

  call_guest(g, sym::sound_init);
  call_guest(g, sym::func_00281720);
  call_guest(g, sym::input_init);
  uint8_t controllers = input::present_count.get(g);
  // The byte is the options' count of score entries in use (2 by default);
  // the boot counts the controllers found into it.
  if (controllers >= 2) g.write(gs + GameState::game_options, GameOptions::score_entries, controllers);

  call_guest(g, sym::screen_init, gs + GameState::screen);
  call_guest(g, sym::player_manager_init, gs + GameState::player_manager);
  call_guest(g, sym::collision_results_init);
  call_guest(g, sym::world_boot_init, gs + GameState::world, g.read(gs, GameState::data_rom_address));
  call_guest(g, sym::fonts_init, gs + GameState::text_state);
  controllers_frame_step(g, guest::unread);
  choose_first_mode(g, gs);

  for (;;) {
    call_guest<int32_t>(g, sym::receive_message_recomp, MainQueue::base, msg_word, 1u);
    int16_t type = g.read(g.u32(msg_word), MessageRecord::type);
    rt::ring_log_event("main msg type", static_cast<uint32_t>(static_cast<int32_t>(type)), 0, 0);
    switch (type) {
      case kMsgFrameDone:
        if (g.read(gs, GameState::mode) == kModeSwitching)
          words::free_frames.set(g, words::free_frames.get(g) + 1);
        else
          frame_update(g, gs);
        break;
      case kMsgRetrace: retrace_tick(g, gs); break;
      case kMsgReset: handle_reset(g, gs); break;
      default: break;
    }
  }
}
GUEST_ROUTINE(main_thread);

/// 0x00209CAC main_services_restart: a0 GameState; repeats the queue,
/// scheduler, fade, frame-record and sound parts of the start-up. Nothing in
/// the game calls it.
void main_services_restart(Guest& g, uint32_t gs) {
  g.write(gs, GameState::data_rom_address, kDataRomAddress);
  create_main_queue(g);
  start_scheduler(g);
  fade_in_from_black(g, gs);
  frame_records_init(g, gs);
  call_guest(g, sym::sound_init);
}
GUEST_ROUTINE(main_services_restart);

/// 0x0020A028 retrace_tick: a0 GameState; the current mode's update, then
/// one frame when a frame slot is free and no switch is under way.
void retrace_tick(Guest& g, uint32_t gs) {
  call_guest(g, sym::video_mode_refresh);
  uint32_t update = g.read(GameModeTable::row(g.read(gs, GameState::mode)), GameModeRow::update);
  if (update != 0) call_guest(g, update, gs);
  // The update may have changed the mode.
  if (g.read(gs, GameState::mode) != kModeSwitching && words::free_frames.get(g) > 0) {
    words::free_frames.set(g, words::free_frames.get(g) - 1);
    frame_update(g, gs);
  }
}
GUEST_ROUTINE(retrace_tick);

}  // namespace game::kernel
