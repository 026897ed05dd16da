// The runtime's host API: what the port calls to register the game, check
// and keep the ROM, configure graphics and start the game, and the records
// and callbacks it hands over.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "lib/runtime/graphics_config.h"
#include "lib/guest/recomp.h"
#include "lib/runtime/renderer_context.h"
#include "lib/runtime/rsp.h"
#include "lib/runtime/sections.h"

namespace rt {

struct Version {
  int32_t major = -1, minor = -1, patch = -1;
  std::string suffix;
};
// "0.3.0" or "1.2.3-suffix" -> version; false when the text is not one.
bool parse_version_string(std::string_view text, Version& out);

using ThreadContextCallback = void(uint8_t* rdram, recomp_context* ctx);

struct GameEntry {
  uint64_t rom_hash = 0;      // XXH3-64 of the big-endian image
  std::string internal_name;  // compared with the ROM header's name at 0x20
  std::string display_name;   // required: "Game display name was not set." otherwise
  std::string game_id;        // kept copy is <config folder>/<game_id>.z64
  std::string mod_game_id;    // empty: mods stay dormant
  int32_t save_type = 0;
  bool is_enabled = false;  // the one flag byte the port sets to 1
  uint64_t entrypoint_address = 0;
  recomp_func_t* entrypoint = nullptr;
  ThreadContextCallback* thread_create_callback = nullptr;  // every new guest thread's record
  ThreadContextCallback* on_init_callback = nullptr;        // once, the start-up record
};

// Message kinds of the runtime's host threads, in the order of the requeue
// flags.
enum class MessageKind : uint8_t { timer = 0, rsp = 1, si = 2, ai = 3, vi = 4, pi = 5, dp = 6 };
inline constexpr int kMessageKinds = 7;

struct RspCallbacks {
  // Microcode for a non-graphics task (host copy of the 16-word OSTask), or nullptr.
  RspUcodeFunc* (*get_rsp_microcode)(const uint8_t* task) = nullptr;
};
struct RendererCallbacks {
  RendererContext* (*create_render_context)(uint8_t* rdram, WindowHandle window, bool developer_mode) = nullptr;
  std::string (*get_graphics_api_name)(int32_t api) = nullptr;
};
struct AudioCallbacks {
  void (*queue_samples)(int16_t* samples, size_t count) = nullptr;  // count of 16-bit values
  size_t (*get_frames_remaining)() = nullptr;                       // frames at the game rate
  void (*set_frequency)(uint32_t rate) = nullptr;
};
struct InputCallbacks {
  void (*poll_input)() = nullptr;
  // false: not connected (the pad keeps its last state). Sticks -1..1, +y up.
  bool (*get_input)(int port, uint16_t* buttons, float* x, float* y) = nullptr;
  void (*set_rumble)(int port, bool on) = nullptr;
  // low 32 bits: device kind (1 standard controller); high: accessory (1 rumble pak).
  uint64_t (*get_connected_device_info)(int port) = nullptr;
};
struct GfxCallbacks {
  void* (*create_gfx)() = nullptr;
  WindowHandle (*create_window)(void* gfx_data) = nullptr;
  void (*update_gfx)(void* gfx_data) = nullptr;  // main thread, every main-loop pass
};
struct EventCallbacks {
  void (*vi_callback)() = nullptr;  // VI thread, after every retrace
  void (*gfx_init_callback)() = nullptr;
};
struct ErrorCallbacks {
  void (*message_box)(const char* text) = nullptr;
};
struct ThreadCallbacks {
  std::string (*get_game_thread_name)(int32_t id) = nullptr;  // nullptr: "Game Thread <id>"
};

struct RuntimeStartConfig {
  int32_t argc = 0;
  char** argv = nullptr;
  Version version;
  void* window_handle = nullptr;
  int32_t window_thread_id = -1;
  RspCallbacks rsp;
  RendererCallbacks renderer;
  AudioCallbacks audio;
  InputCallbacks input;
  GfxCallbacks gfx;
  EventCallbacks events;
  ErrorCallbacks error;
  ThreadCallbacks threads;
  uint8_t message_requeue_flags[kMessageKinds] = {};  // timer, RSP, SI, AI, VI, PI, DP
};

// --- registration ---
// The runtime keeps the kept ROM copy, mods/, mod_config/ and saves/ here.
void set_config_folder(const std::filesystem::path& folder);
const std::filesystem::path& config_folder();
// false (with the error report) for a record without a display name.
bool register_game(const GameEntry& entry);
// set_section_tables (sections.h) takes the code sections.

// --- ROM ---
void refresh_valid_roms();
bool game_rom_is_valid(const std::string& game_id);
// 0 kept; 1 unreadable or empty; 2 unknown byte order; 3 another game;
// 4 the kept copy could not be written; 5 same internal name, other digest;
// 6 no game of that id; 7 larger than any cartridge; 8 the kept copy could
// not be written because its path is too long.
int select_rom(const std::filesystem::path& rom, const std::string& game_id);
bool check_rom_hash(const uint8_t* bytes, size_t size);
// The ROM image loaded at game start (big-endian bytes).
size_t rom_size();
// Copies from the ROM image at (cart_addr - 0x10000000) into guest memory;
// bytes beyond the image read as zero.
void copy_from_rom(uint8_t* rdram, uint32_t guest_addr, uint32_t cart_addr, size_t size);

// --- graphics ---
// Before the graphics thread exists this sets the current configuration
// directly; afterwards it queues an update to the graphics thread.
void set_graphics_config(const GraphicsConfig& config);
GraphicsConfig get_graphics_config();

// --- start and stop ---
// Sets up guest memory, starts the runtime's threads and runs the main loop;
// returns after quit_game once the runtime's threads are joined.
void start_runtime(const RuntimeStartConfig& config);
void start_game(const std::string& game_id);
void quit_game();

// --- messages from host threads (and the port's hooks) ---
// Non-blocking send from the calling guest thread: 0 sent, -1 queue full.
int32_t send_message(uint8_t* rdram, recomp_context* ctx, uint32_t queue, uint32_t msg);
// From a host thread: delivered to the guest queue at the next scheduling
// point; a full queue keeps a message of a requeue-flagged kind for later
// and drops any other.
void send_message_from_host(uint32_t queue, uint32_t msg, bool jam, MessageKind kind);
// Keeps events 4 (SP), 5 (SI), 6 (AI) and 9 (DP); ignores the rest.
void set_event_message(uint32_t event, uint32_t queue, uint32_t msg);

// The port's receive hook on one guest queue (0: none): before_receive runs
// first, then the receive, then while (!poll()) yield_and_reschedule().
void set_receive_hook(uint32_t queue, void (*before_receive)(), bool (*poll)());
// The port's hooks on one guest queue that the game uses as a lock (holding
// its one message holds the lock; 0: none): taken runs after a receive from
// it succeeded, given after a send to it succeeded, on the calling guest
// thread, before the call returns to the game.
void set_lock_queue_hooks(uint32_t queue, void (*taken)(), void (*given)());
// The calling guest thread waits for the next host message or about 1 ms,
// letting other guest threads run meanwhile.
void yield_and_reschedule(uint8_t* rdram, recomp_context* ctx);
// The idle thread's body: waits for host messages, delivers them and lets
// whoever is ready run. The translated idle thread calls it; an empty spin
// would hold the CPU for ever.
[[noreturn]] void run_idle_loop(uint8_t* rdram, recomp_context* ctx);

// The port's debug ring: the runtime writes its "screen update origin"
// (graphics thread) and "vi swap buffer" (under the VI-state mutex) events
// through it. nullptr: none.
using RingLogHook = void (*)(const char* name, uint32_t a, uint32_t b, uint32_t c);
void set_ring_log_hook(RingLogHook hook);
// One event of the debug ring through the hook, from any thread (translated
// code included); nothing when no hook is set.
void ring_log_event(const char* name, uint32_t a, uint32_t b, uint32_t c);

// The port's call at the start of every host thread the runtime creates
// (guest threads, VI, graphics, SP task, game start). nullptr: none.
using ThreadStartHook = void (*)();
void set_thread_start_hook(ThreadStartHook hook);

// --- audio interface ---
void queue_ai_buffer(uint8_t* samples, uint32_t length_bytes);
uint32_t ai_remaining_bytes();

// --- RSP ---
// Copies the 64-byte task at the guest address; graphics tasks go to the
// graphics thread, others to the SP task thread. Returns at once.
void submit_rsp_task(uint8_t* rdram, uint32_t task_addr);

// --- VI ---
// The 14 VI registers in the console's order (status, origin, width, v-intr,
// current line, burst, v-sync, h-sync, leap, h-start, v-start, v-burst,
// x-scale, y-scale). The graphics thread refreshes them before each screen
// update.
uint32_t* get_vi_registers();
void set_next_framebuffer(uint32_t addr);
// What the renderer reported after the last screen update.
uint32_t display_refresh_rate();
float resolution_scale();
// Set by the port's game hold: while set the VI thread sends no retrace message.
extern std::atomic<bool> game_hold_flag;

}  // namespace rt
