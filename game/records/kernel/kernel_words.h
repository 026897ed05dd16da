// The kernel words of boot, the main thread and the frame code, the
// constants of the game's data image they read, and the words of other
// subsystems they touch. Values of the data image come from the user's ROM;
// the code reads them at these addresses and carries no copies.
#pragma once

#include <cstdint>

#include "game/records/kernel/frame_step.h"
#include "lib/guest/global.h"
#include "lib/guest/os.h"

namespace game::kernel {

using guest::Global;

namespace words {

// --- set up by the main thread ---
inline constexpr Global<int32_t> free_frames{0x800CFC74};        // frames that may start without a frame_done
inline constexpr Global<float> frame_rate_base{0x800CFBFC};      // divisor of the time-step formula
inline constexpr Global<uint32_t> mode_frame_count{0x800AB6B0};  // frames advanced since the mode's init

// --- frame timing ---
inline constexpr Global<float> frame_step{kFrameStep};        // every per-frame rate is multiplied by it
inline constexpr Global<uint64_t> frame_stamp{0x800AB6A0};    // console count at the previous frame_update
inline constexpr Global<uint32_t> frame_divisor{0x800CF870};  // retraces per frame, 2 or more
// Retraces taken by the last four graphics frames, newest first; shifted by
// the scheduler when a graphics task completes.
inline constexpr Global<uint32_t> frame_time_history[4] = {{0x800CFC70}, {0x800C4754}, {0x800CF874}, {0x800CFBF4}};
inline constexpr Global<uint32_t> frame_counter{0x800AB6AC};      // frames advanced since boot
inline constexpr Global<uint32_t> frame_parity{0x800AB6B4};       // 0 or 1, flips every frame
inline constexpr Global<uint32_t> display_list_head{0x800CFEA8};  // next free 8-byte command
// One console viewport per parity: s16 scale {w*2, h*2, 0x3FF, 0}, s16
// translation {w*2, h*2, 0, 0}.
inline constexpr uint32_t kFrameViewports = 0x800CFC08;
inline constexpr uint32_t kViewportSize = 16;

// --- the scheduler's frame pacing ---
inline constexpr Global<uint32_t> retraces_since_swap{0x800CF8E0};  // notices since the frame on screen was first shown
inline constexpr Global<uint32_t> swapped_fb{0x800CFBF0};    // handed to the VI at the last swap, until the next notice
inline constexpr Global<uint32_t> shown_fb{0x800CFBF8};      // frame buffer on screen
inline constexpr Global<uint32_t> swap_pending{0x800CFE84};  // non-zero from a swap to the next notice
inline constexpr Global<uint32_t> pending_frames{0x800CFE8C};  // finished frames waiting in frame_ring
inline constexpr uint32_t kFrameRing = 0x800CF878;             // FrameRecord addresses, one word per record in rotation
inline constexpr Global<uint32_t> ring_read{0x800C4750};       // next frame to show
inline constexpr Global<uint32_t> ring_write{0x800CFE88};      // next free ring entry
inline constexpr Global<uint32_t> worker_boost{0x800B0D44};    // notices left before the worker's priority drops back
// The pacing words (and the history), all cleared by the main thread before
// the scheduler starts.
inline constexpr uint32_t kSchedPacingWords[] = {retraces_since_swap.addr,
                                                 pending_frames.addr,
                                                 shown_fb.addr,
                                                 swapped_fb.addr,
                                                 frame_time_history[3].addr,
                                                 ring_read.addr,
                                                 frame_time_history[1].addr,
                                                 swap_pending.addr,
                                                 ring_write.addr,
                                                 frame_time_history[0].addr,
                                                 frame_time_history[2].addr};

// --- built at boot ---
inline constexpr uint32_t kUnitQuadVertices = 0x800CF8A0;  // 4 console vertices of 16 bytes
inline constexpr uint32_t kIdentityMtx = 0x800CFC30;       // 64-byte fixed-point identity
inline constexpr uint32_t kBootTextBuffer = 0x800EC660;    // the text the start-up formats
}  // namespace words

// Constants of the game's data image.
namespace data {

inline constexpr Global<float> frame_rate_base_tv0{0x800A763C};  // taken when guest::os::tv_type is 0
inline constexpr Global<float> frame_rate_base_other{0x800A7640};
inline constexpr uint32_t kBootTextFormat = 0x800A761C;  // formatted at start-up with two texts
inline constexpr uint32_t kBootTextArg1 = 0x800A7624;
inline constexpr uint32_t kBootTextArg2 = 0x800A7630;
inline constexpr Global<uint32_t> frame_record_count{0x800C1A10};  // FrameRecords in rotation
inline constexpr Global<float> step1{0x800A7644};                  // cut-scene step: micros x step1 x step2
inline constexpr Global<float> step2{0x800A7648};
inline constexpr Global<float> scissor{0x800A7618};  // screen size to scissor units

// The fade of the mode switch, and the stand-alone copies with constants of their own.
struct FadeStepConstants {
  Global<float> rate, dark, switch_level, min_step, fixed, top;
};
struct FadeDrawConstants {
  Global<float> full, alpha;
};
inline constexpr FadeStepConstants kFrameFadeStep{{0x800A7658}, {0x800A765C}, {0x800A7660},
                                                  {0x800A7664}, {0x800A7668}, {0x800A766C}};
inline constexpr FadeDrawConstants kFrameFadeDraw{{0x800A764C}, {0x800A7650}};
inline constexpr FadeStepConstants kStandaloneFadeStep{{0x800A7708}, {0x800A770C}, {0x800A7710},
                                                       {0x800A7714}, {0x800A7718}, {0x800A771C}};
inline constexpr FadeDrawConstants kStandaloneFadeDraw{{0x800A7720}, {0x800A7724}};

// Static display lists called at the start of every frame.
inline constexpr uint32_t kFrameStaticList1 = 0x800B1020;
inline constexpr uint32_t kFrameStaticList2 = 0x800B1050;
// The graphics microcode and its yield buffer.
inline constexpr uint32_t kGfxUcodeBoot = 0x800B7F90, kGfxUcodeBootSize = 0xD0;
inline constexpr uint32_t kGfxUcode = 0x800B8060, kGfxUcodeSize = 0x1000;
inline constexpr uint32_t kGfxUcodeData = 0x800BB3A0, kGfxUcodeDataSize = 0x800;
inline constexpr uint32_t kGfxYieldData = 0x800F5C70, kGfxYieldDataSize = 0xC00;
}  // namespace data

// Words of other subsystems that the kernel reads or writes.
namespace ext {

// The memory map's buffers and the video mode's picture size are the front
// end's (game/frontend/memory_map_setup.h, game/frontend/video_mode.h).
// 2D drawing's HUD slide and text printer words are game/screen/hud_slide.h's
// and game/screen/text_state.h's.
// The save screens' words that the mode handlers set or read are the front
// end's (game/frontend/save_screen.h).
// The results screen's ending word is the front end's (game/frontend/results.h).
inline constexpr Global<uint32_t> cutscene_id{0x80105A94};  // of the front end's cut-scene mode
// 0x800B0D54, which the port reads, is the Views' cut-scene latch
// (game::screen::cutscene_latch in game/screen/view.h).
// The voice code's speaker pool.
inline constexpr uint32_t kSpeakerPool = 0x800E9100;
// The RCP scheduler's stack top.
inline constexpr uint32_t kSchedulerStackTop = 0x801058F0;
inline constexpr uint32_t kRetracesPerNotice = 1;
}  // namespace ext

}  // namespace game::kernel
