// Frame timing and submission: the display-list start (0x00206C60), the task
// hand-over (0x00206DCC), the frame update and render (0x002074E0,
// 0x00207978), the frames outside the loop (0x002095B0, 0x002098A8,
// 0x002098EC), the record set-up (0x00209D78), the stand-alone fade steps
// (0x00209DD8..0x00209F7C) and the record rotation (0x0020A0EC).
#include "game/kernel/frame.h"

#include <algorithm>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/main_thread.h"
#include "game/kernel/scheduler.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/records/frontend/memory_map_setup.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/main_queue.h"
#include "game/records/screen/hud_slide.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::kernel {

using game::player::PlayerManager;
using guest::call_guest;

namespace {

// The float nearest an unsigned 64-bit value, through the game's signed
// conversion: values of 2^63 and above are halved first with their lowest
// bit kept sticky, so the one rounding stays correct, and doubled after.
float u64_to_float(Guest& g, uint64_t v) {
  constexpr int32_t kLess = 0;
  if (call_guest<int32_t>(g, sym::s64_compare, static_cast<int64_t>(v), int64_t{0}) != kLess)
    return call_guest<float>(g, sym::s64_to_float, static_cast<int64_t>(v));
  float half = call_guest<float>(g, sym::s64_to_float, static_cast<int64_t>((v >> 1) | (v & 1)));
  return half + half;
}

// Retraces the next frame is to last: the rounded-up mean of the three
// shortest of the last four frames, at least 2 (3 with three or more
// players in play or while a cut-scene plays); no upper bound.
uint32_t choose_divisor(Guest& g, uint32_t gs) {
  uint32_t sum = 0, longest = 0;
  for (const auto& h : words::frame_time_history) {
    uint32_t v = h.get(g);
    sum += v;
    longest = std::max(longest, v);
  }
  uint32_t d = static_cast<uint32_t>(call_guest<uint64_t>(g, sym::u64_div, uint64_t{sum - longest + 2}, uint64_t{3}));
  uint32_t divisor = std::max(d, 2u);
  if (g.read(gs + GameState::player_manager, PlayerManager::player_count) >= 3) divisor = std::max(d, 3u);
  if (call_guest<int32_t>(g, sym::cutscene_playing) != 0) divisor = std::max(d, 3u);
  return divisor;
}

// The pause menu of play mode has just closed: play, sound, rumble and
// input come back.
void leave_pause(Guest& g, uint32_t gs) {
  game::screen::hud_slide_state.set(g, game::screen::kHudSlidingIn);
  g.write(gs, GameState::pause_menus, 0);
  g.write(gs, GameState::paused, 0);
  call_guest(g, sym::music_unduck);
  call_guest(g, sym::sound_ambient_on);
  call_guest(g, sym::emitter_pool_resume, call_guest<uint32_t>(g, sym::emitter_pool_get));
  call_guest(g, sym::rumble_init_all);
  call_guest(g, sym::input_set_mode, 1);
}

// The black rectangle of the mode-switch fade over the whole screen.
void draw_fade_rect(Guest& g, uint32_t gs, const data::FadeDrawConstants& k) {
  float level = g.read(gs, GameState::fade_level);
  uint32_t alpha;
  if (level < 0.0f)
    alpha = 255;
  else if (level > k.full.get(g))
    alpha = 0;
  else
    alpha = (255u - static_cast<uint32_t>(guest::f32_to_s32(level * k.alpha.get(g)))) & 0xFF;
  guest::GuestFrame colour(g, 4);
  g.write_u8(colour.addr(0), 0);
  g.write_u8(colour.addr(1), 0);
  g.write_u8(colour.addr(2), 0);
  g.write_u8(colour.addr(3), static_cast<uint8_t>(alpha));
  call_guest(g, sym::draw_colour_rect, guest::unread, colour.addr(), 0, 0, game::frontend::video::screen_width.get(g),
             game::frontend::video::screen_height.get(g));
}

// One step of the mode-switch fade: up to its top while fading in; down to
// the switch level while fading out, which makes mode 16 current.
void step_fade(Guest& g, uint32_t gs, const data::FadeStepConstants& k) {
  float step = words::frame_step.get(g);
  float level = g.read(gs, GameState::fade_level);
  switch (g.read(gs, GameState::fade_state)) {
    case 1:
      level = step >= k.min_step.get(g) ? level + step * k.rate.get(g) : level + k.fixed.get(g);
      g.write(gs, GameState::fade_level, level);
      if (level >= k.top.get(g)) {
        g.write(gs, GameState::fade_state, 0);
        g.write(gs, GameState::fade_level, k.top.get(g));
      }
      break;
    case 2:
      if (level > 0.0f) {
        level = level - k.rate.get(g) * step;
        if (level < 0.0f) level = 0.0f;
      } else {
        level = level - k.dark.get(g);
      }
      g.write(gs, GameState::fade_level, level);
      if (level < k.switch_level.get(g)) {
        g.write(gs, GameState::mode, kModeSwitching);
        g.write(gs, GameState::fade_level, 0.0f);
        g.write(gs, GameState::fade_state, 1);
      }
      break;
    default: break;
  }
}

// The screen-clear commands: a fill of the whole screen in fill mode.
void append_screen_clear(Guest& g) {
  uint32_t right = static_cast<uint32_t>(std::max(game::frontend::video::screen_width.get(g) - 1, 0));
  uint32_t bottom = static_cast<uint32_t>(std::max(game::frontend::video::screen_height.get(g) - 1, 0));
  dl_append(g, gbi::pipe_sync());
  dl_append_black_fill_mode(g);
  dl_append(g, gbi::fill_rect(0, 0, gbi::fixed_coord(right), gbi::fixed_coord(bottom)));
}

// Ends the list of the current frame and hands it over; a frame whose
// resources were purged while it was built is dropped, its done message
// posted at once so that the slot comes back.
void end_frame(Guest& g, uint32_t gs) {
  dl_append(g, gbi::full_sync());
  dl_append(g, gbi::end_dl());
  uint32_t cur = g.read(gs, GameState::current_frame);
  g.write(cur, FrameRecord::retraces, words::frame_divisor.get(g));
  g.write(cur, FrameRecord::list_size, words::display_list_head.get(g) - g.read(cur, FrameRecord::list_start));
  if (call_guest<int32_t>(g, sym::res_frame_end) == 0)
    call_guest(g, sym::send_message_recomp, MainQueue::base, cur + FrameRecord::done_msg, 1u);
  else
    frame_send(g, gs, cur);
}

void open_frame(Guest& g, uint32_t gs) {
  call_guest(g, sym::res_frame_begin, guest::unread, words::frame_parity.get(g));
  call_guest(g, sym::tex_cache_invalidate);
  call_guest(g, sym::render_modes_invalidate);
  frame_begin(g, gs);
}

void write_task(Guest& g, uint32_t rec) {
  using guest::os::Task;
  const uint32_t task = rec + FrameRecord::task_list;
  g.write(rec, FrameRecord::task_next, 0);
  g.write(rec, FrameRecord::task_flags, kTaskFlagsFrame);
  g.write(rec, FrameRecord::task_framebuffer, g.read(rec, FrameRecord::frame_buffer));
  g.write(task, Task::type, guest::os::kTaskGraphics);
  g.write(task, Task::flags, 0);
  g.write(task, Task::ucode_boot, data::kGfxUcodeBoot);
  g.write(task, Task::ucode_boot_size, data::kGfxUcodeBootSize);
  g.write(task, Task::ucode, data::kGfxUcode);
  g.write(task, Task::ucode_size, data::kGfxUcodeSize);
  g.write(task, Task::ucode_data, data::kGfxUcodeData);
  g.write(task, Task::ucode_data_size, data::kGfxUcodeDataSize);
  g.write(task, Task::dram_stack, 0);
  g.write(task, Task::dram_stack_size, 0);
  g.write(task, Task::output_buff, game::frontend::memmap::output.get(g));
  // The field is the buffer's end here, as the game's microcode takes it.
  g.write(task, Task::output_buff_size,
          game::frontend::memmap::output.get(g) + game::frontend::memmap::output_size.get(g));
  g.write(task, Task::data_ptr, g.read(rec, FrameRecord::list_start));
  g.write(task, Task::data_size, g.read(rec, FrameRecord::list_size));
  g.write(task, Task::yield_data_ptr, data::kGfxYieldData);
  g.write(task, Task::yield_data_size, data::kGfxYieldDataSize);
  g.write(rec, FrameRecord::task_reply_queue, MainQueue::base);
  g.write(rec, FrameRecord::task_reply_msg, rec + FrameRecord::done_msg);
}

}  // namespace

/// 0x00206C60 frame_begin: a0 GameState; points the display-list head at the
/// current frame's buffer and appends the fixed frame set-up, with this
/// parity's viewport written from the screen size.
void frame_begin(Guest& g, uint32_t gs) {
  words::display_list_head.set(g, g.read(g.read(gs, GameState::current_frame), FrameRecord::list_start));
  const int32_t w = game::frontend::video::screen_width.get(g), h = game::frontend::video::screen_height.get(g);
  dl_append(g, gbi::set_segment(0, 0));
  dl_append(g, gbi::dl(data::kFrameStaticList1));
  dl_append(g, gbi::geometry_mode(0, 0x00800000));
  dl_append(g, gbi::dl(data::kFrameStaticList2));
  dl_append(g, gbi::set_depth_image(game::frontend::memmap::depth_image.get(g)));
  const uint32_t vp = words::kFrameViewports + words::kViewportSize * words::frame_parity.get(g);
  const int16_t sx = static_cast<int16_t>(w * 2), sy = static_cast<int16_t>(h * 2);
  const int16_t viewport[8] = {sx, sy, 0x3FF, 0, sx, sy, 0, 0};
  for (uint32_t i = 0; i < 8; i++) g.write_s16(vp + 2 * i, viewport[i]);
  dl_append(g, gbi::viewport(vp));
  const float k = data::scissor.get(g);
  const uint32_t sw = static_cast<uint32_t>(guest::f32_to_s32(static_cast<float>(w - 1) * k)) & 0xFFF;
  const uint32_t sh = static_cast<uint32_t>(guest::f32_to_s32(static_cast<float>(h - 1) * k)) & 0xFFF;
  dl_append(g, gbi::set_scissor(0, 0, 0, sw, sh));
}
GUEST_ROUTINE(frame_begin);

/// 0x00206DCC frame_send: a0 GameState, a1 the FrameRecord; fills its task,
/// hands it to the scheduler and moves on to the next record.
void frame_send(Guest& g, uint32_t gs, uint32_t rec) {
  write_task(g, rec);
  call_guest(g, sym::write_back_data_cache_all_recomp);
  call_guest(g, sym::sched_submit_task, Scheduler::base, rec);
  frame_advance(g, gs);
}
GUEST_ROUTINE(frame_send);

/// 0x002074E0 frame_update: a0 GameState; measures the frame time, chooses
/// the divisor and the time step, builds and submits the frame.
void frame_update(Guest& g, uint32_t gs) {
  const int32_t old_pause_menus = g.read(gs, GameState::pause_menus);
  const uint64_t now = call_guest<uint64_t>(g, sym::get_time_recomp);
  // The console count runs at 46.875 MHz: 64 / 3000 of a count per microsecond.
  const uint64_t counts = (now - words::frame_stamp.get(g)) * 64;
  const uint64_t micros = call_guest<uint64_t>(g, sym::u64_div, counts, uint64_t{3000});
  const float cutscene_step_value = (u64_to_float(g, micros) * data::step1.get(g)) * data::step2.get(g);
  words::frame_stamp.set(g, now);

  if (g.read(gs, GameState::mode) == kModePlay) {
    int32_t open = call_guest<int32_t>(g, sym::menu_count_open, gs + GameState::menu_manager);
    g.write(gs, GameState::pause_menus, open);
    if (open == 0 && old_pause_menus == 1) leave_pause(g, gs);
  }

  const uint32_t divisor = choose_divisor(g, gs);
  words::frame_divisor.set(g, divisor);
  words::frame_step.set(g, static_cast<float>(divisor * 15) / words::frame_rate_base.get(g));
  if (call_guest<int32_t>(g, sym::cutscene_playing) != 0) words::frame_step.set(g, cutscene_step_value);

  call_guest(g, sym::res_frame_step);
  frame_render(g, gs);
  g.write(gs, GameState::mode_time, g.read(gs, GameState::mode_time) + words::frame_step.get(g));
}
GUEST_ROUTINE(frame_update);

/// 0x00207978 frame_render: a0 GameState; builds the frame (set-up, screen
/// and speakers, controllers, the mode's draw, fade, screen clear), ends and
/// submits or drops it, then steps the HUD slide, the fade and the cut-scene.
void frame_render(Guest& g, uint32_t gs) {
  open_frame(g, gs);
  call_guest(g, sym::screen_update, gs + GameState::screen);
  call_guest(g, sym::voice_speakers_update, ext::kSpeakerPool);
  controllers_frame_step(g, guest::unread);
  call_guest(g, sym::pak_presence_update);
  uint32_t draw = g.read(GameModeTable::row(g.read(gs, GameState::mode)), GameModeRow::draw);
  if (draw != 0) call_guest(g, draw, gs);
  draw_fade_rect(g, gs, data::kFrameFadeDraw);
  // One frame of black per count: a clear for each frame buffer in rotation.
  int32_t clears = game::frontend::video::video_mode_countdown.get(g);
  if (clears != 0) {
    append_screen_clear(g);
    game::frontend::video::video_mode_countdown.set(g, clears - 1);
  }
  end_frame(g, gs);
  call_guest(g, sym::hud_slide_step);
  step_fade(g, gs, data::kFrameFadeStep);
  call_guest(g, sym::cutscene_step);
}
GUEST_ROUTINE(frame_render);

/// 0x002095B0 frame_wait_done: receives from main_queue until a frame_done
/// arrives, dropping every other message. Nothing in the game calls it.
void frame_wait_done(Guest& g) {
  guest::GuestFrame frame(g, 8);
  do {
    call_guest<int32_t>(g, sym::receive_message_recomp, MainQueue::base, frame.addr(), 1u);
  } while (g.read(g.u32(frame.addr()), MessageRecord::type) != kMsgFrameDone);
}
GUEST_ROUTINE(frame_wait_done);

/// 0x002098A8 frame_begin_now: opens a frame outside frame_render. Nothing
/// in the game calls it.
void frame_begin_now(Guest& g) { open_frame(g, GameState::base); }
GUEST_ROUTINE(frame_begin_now);

/// 0x002098EC frame_end_now: ends and submits (or drops) the current frame
/// outside frame_render. Nothing in the game calls it.
void frame_end_now(Guest& g) { end_frame(g, GameState::base); }
GUEST_ROUTINE(frame_end_now);

/// 0x00209D78 frame_records_init: a0 GameState; done-message types and frame
/// buffers of the three records, then the first rotation step.
void frame_records_init(Guest& g, uint32_t gs) {
  for (uint32_t i = kFrameRecordCount; i-- > 0;)
    g.write(gs + FrameRecord::size * i + FrameRecord::done_msg, MessageRecord::type, kMsgFrameDone);
  for (uint32_t i = 0; i < kFrameRecordCount; i++)
    g.write(gs + FrameRecord::size * i, FrameRecord::frame_buffer, game::frontend::memmap::colour_images[i].get(g));
  frame_advance(g, gs);
}
GUEST_ROUTINE(frame_records_init);

/// 0x00209DD8 fade_start_black: a0 GameState; a fade-in from black. Nothing
/// in the game calls it.
void fade_start_black(Guest& g, uint32_t gs) {
  g.write(gs, GameState::fade_state, 1);
  g.write(gs, GameState::fade_level, 0.0f);
}
GUEST_ROUTINE(fade_start_black);

/// 0x00209DFC fade_step: a0 GameState; the fade step of frame_render with
/// constants of its own. Nothing in the game calls it.
void fade_step(Guest& g, uint32_t gs) { step_fade(g, gs, data::kStandaloneFadeStep); }
GUEST_ROUTINE(fade_step);

/// 0x00209F7C fade_draw: a0 GameState; the fade rectangle of frame_render
/// with constants of its own. Nothing in the game calls it.
void fade_draw(Guest& g, uint32_t gs) { draw_fade_rect(g, gs, data::kStandaloneFadeDraw); }
GUEST_ROUTINE(fade_draw);

/// 0x0020A0EC frame_advance: a0 GameState; counts the frame, flips the parity
/// and makes the next record current with this parity's display-list buffer.
void frame_advance(Guest& g, uint32_t gs) {
  const uint32_t counter = words::frame_counter.get(g) + 1;
  words::frame_counter.set(g, counter);
  const uint32_t index = guest::mod_u32(counter, data::frame_record_count.get(g));
  words::mode_frame_count.set(g, words::mode_frame_count.get(g) + 1);
  const uint32_t parity = words::frame_parity.get(g) ^ 1;
  words::frame_parity.set(g, parity);
  const uint32_t rec = gs + FrameRecord::size * index;
  g.write(gs, GameState::current_frame, rec);
  g.write(rec, FrameRecord::list_start, game::frontend::memmap::command_halves[parity == 0 ? 0 : 1].get(g));
}
GUEST_ROUTINE(frame_advance);

}  // namespace game::kernel
