// Offers: the kernel's data-image values and a fake for every other subsystem's routine its game threads call.
//
// The values are those the boot, main thread and frame code read; the fake
// scheduler records the graphics tasks it is given.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/support/call_log.h"
#include "tests/support/data_image.h"
#include "tests/support/guest_test.h"
#include "tools/dlkit/dl.h"

namespace kerneltest {

// --- fixture values of the data image ---
inline constexpr int32_t kIdlePriority = 100, kIdleLowPriority = 1, kMainPriority = 10, kSchedPriority = 120;
inline constexpr float kFrameRate = 60.0f;     // word 0x800A7640, taken when the TV type is not 0
inline constexpr float kFrameRateTv0 = 50.0f;  // word 0x800A763C
inline constexpr int32_t kScreenW = 320, kScreenH = 240;
inline constexpr float kScissor = 4.0f;
inline constexpr float kStep1 = 0.001f, kStep2 = 0.06f;
// Fade of frame_render: full, alpha scale; rate, dark, switch level (below 0: the
// fade-out goes on below black for a few frames), minimum step, fixed, top.
inline constexpr float kFadeFull = 1.0f, kFadeAlpha = 255.0f;
inline constexpr float kFadeRate = 0.5f, kFadeDark = 0.25f, kFadeSwitch = -0.6f, kFadeMinStep = 0.25f,
                       kFadeFixed = 0.125f, kFadeTop = 1.0f;
// The game's boot text, formatted by the main thread.
inline constexpr const char* kBootFormat = "%s %s";
inline constexpr const char* kBootArg1 = "Tumble";
inline constexpr const char* kBootArg2 = "ford";

// --- buffers the memory-map fake places ---
inline constexpr uint32_t kRdpOutput = 0x80500000, kRdpOutputSize = 0x8000;
inline constexpr uint32_t kFrameBuffers[3] = {0x80520000, 0x80560000, 0x805A0000};
inline constexpr uint32_t kDepthBuffer = 0x805E0000;
inline constexpr uint32_t kListBuffers[2] = {0x80600000, 0x80620000};

// --- fakes of the mode table, in free code space ---
inline constexpr uint32_t kModeUpdate[2] = {0x0029F800, 0x0029F808};
inline constexpr uint32_t kModeDraw[2] = {0x0029F804, 0x0029F80C};
inline constexpr uint32_t kSwitchUpdate = 0x0029F810;  // mode 16's update
// A mode's draw entry appends G_NOOP with its mode number.
inline constexpr uint32_t kDrawMarker = 0xE0000000;

// Writes the fixture values into guest memory, or into a ROM's data image.
void write_fixture_data(tftest::DataImageWriter data);
// What the memory-map fake writes: the buffer words.
void place_buffers(guest::Guest& g);

// The frame set-up commands frame_begin writes for a parity.
std::vector<dlkit::Cmd> expected_frame_begin(uint32_t parity);

struct SubmittedTask {
  uint32_t record;
  uint32_t task[16];             // the OSTask words
  std::vector<dlkit::Cmd> list;  // the display list up to its G_ENDDL
};

class KernelServices {
 public:
  explicit KernelServices(tftest::Fakes& fakes) : m_fakes(fakes) {}
  // The fakes; sched_init starts no thread: the test answers the tasks handed over.
  void install();

  std::atomic<int32_t> res_frame_end_result{1};
  std::atomic<int32_t> cutscene_playing_result{0};
  std::atomic<int32_t> menus_open{0};

  tftest::CallLog calls;  // the fakes' names, in order, some with their arguments
  std::vector<SubmittedTask> tasks() const;
  std::vector<uint8_t> rect_alphas() const;  // alpha of every draw_colour_rect
  // Tasks handed over and not yet answered (without the scheduler thread).
  std::vector<uint32_t> take_unanswered();

 private:
  void note(std::string name) { calls.note(std::move(name)); }
  void service(uint32_t addr, const char* name);
  void install_fake_scheduler();
  void on_submit(guest::Guest& g, uint32_t record);

  tftest::Fakes& m_fakes;
  mutable std::mutex m_mutex;  // guards what follows (fakes run on guest threads)
  std::vector<SubmittedTask> m_tasks;
  std::vector<uint8_t> m_alphas;
  std::vector<uint32_t> m_unanswered;
};

}  // namespace kerneltest
