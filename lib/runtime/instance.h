// The runtime instance: every piece of the runtime's mutable state, with one
// owner. The program uses one instance for the whole process; a test makes
// its own, makes it current, and destroys it at the end (its guest threads
// then stay blocked for good: their synchronisation objects are never freed
// and they are not joined).
//
// Process-wide values: the pointer to the current instance below (the
// *_recomp wrappers and the free functions of runtime.h reach the runtime
// through it), the function lookup (sections.h), guest memory
// (port/guest_memory.h), DMEM (rsp.h) and game_hold_flag.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lib/runtime/gfx_thread.h"
#include "lib/runtime/port/lockstep.h"
#include "lib/runtime/runtime.h"
#include "lib/runtime/scheduler.h"
#include "lib/runtime/sp_task.h"
#include "lib/runtime/vi.h"

namespace rt {

struct RuntimeOptions {
  // Tests: no VI thread; retrace() runs one retrace on the caller's thread.
  bool manual_retraces = false;
  // Tests: time stands still except through advance_clock() and retraces
  // (one 60th of a second each); yields end only at host messages or when the
  // clock passes their deadline.
  bool virtual_clock = false;
};

// Console event numbers the runtime serves.
namespace event {
inline constexpr uint32_t sp = 4, si = 5, ai = 6, dp = 9;
}

class Runtime {
 public:
  explicit Runtime(const RuntimeOptions& options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The current instance; the process's own is made on first use.
  static Runtime& current();
  // The instance of the calling guest thread, else current(). A guest thread
  // whose instance is gone stops here for good.
  static Runtime& for_caller();
  void make_current();

  const RuntimeOptions& options() const { return m_options; }
  // Before the start: retraces follow the game (lib/runtime/port/lockstep.h),
  // on the virtual clock.
  void follow_the_game();
  port::Lockstep& lockstep() { return m_lockstep; }

  // --- start ---
  // Takes the start configuration's callbacks and flags.
  void configure(const RuntimeStartConfig& config);
  const RuntimeStartConfig& config() const { return m_config; }
  // The whole start: see start_runtime.
  void run(const RuntimeStartConfig& config);
  // Starts the VI (unless manual), graphics and SP task threads.
  void start_service_threads(uint8_t* rdram, WindowHandle window);
  void stop_service_threads();
  void request_start(const std::string& game_id);
  void request_quit();
  bool quit_requested() const { return m_quit.load(); }
  // The game's entry has run: from then on its threads run the game.
  bool game_entered() const { return m_entered.load(); }
  // Messages of the VI go out only once the game has started. Tests: as if
  // the game's entry had run, too.
  void set_game_started(bool started) {
    m_game_started.store(started);
    m_entered.store(started);
  }

  // --- registration and ROM ---
  void set_config_folder(const std::filesystem::path& folder);
  const std::filesystem::path& config_folder() const { return m_config_folder; }
  bool register_game(const GameEntry& entry);
  const GameEntry* find_game(const std::string& game_id) const;
  void refresh_valid_roms();
  bool game_rom_is_valid(const std::string& game_id);
  int select_rom(const std::filesystem::path& rom, const std::string& game_id);
  bool check_rom_hash(const uint8_t* bytes, size_t size) const;
  // Loads and checks the kept copy; false when it is unreadable or wrong.
  bool load_kept_rom(const GameEntry& game);
  const std::vector<uint8_t>& rom() const { return m_rom; }
  void set_rom_for_tests(std::vector<uint8_t> image) { m_rom = std::move(image); }
  void copy_from_rom(uint8_t* rdram, uint32_t guest_addr, uint32_t cart_addr, size_t size) const;

  // --- host messages and events ---
  void post(uint32_t queue, uint32_t msg, bool jam, MessageKind kind);
  void set_event_message(uint32_t event, uint32_t queue, uint32_t msg);
  // Sends the message registered for the event, if any.
  void post_event(uint32_t event, MessageKind kind);
  void set_vi_event(uint32_t queue, uint32_t msg, uint32_t retraces);
  void set_receive_hook(uint32_t queue, void (*before_receive)(), bool (*poll)());
  // The hook on the calling receive's queue: {before, poll} or {nullptr, nullptr}.
  struct ReceiveHook {
    void (*before_receive)() = nullptr;
    bool (*poll)() = nullptr;
  };
  ReceiveHook receive_hook_for(uint32_t queue);
  void set_lock_queue_hooks(uint32_t queue, void (*taken)(), void (*given)());
  // The lock hooks on the calling receive's or send's queue, or {nullptr, nullptr}.
  struct LockQueueHooks {
    void (*taken)() = nullptr;
    void (*given)() = nullptr;
  };
  LockQueueHooks lock_queue_hooks_for(uint32_t queue);
  void set_ring_log_hook(RingLogHook hook) { m_ring.store(hook); }
  RingLogHook ring_log_hook() const { return m_ring.load(); }

  // --- VI ---
  // One retrace: screen update, the VI message (not while the game is held),
  // the VI callback.
  void retrace();

  // --- clock ---
  uint64_t now_ns() const;
  void advance_clock(uint64_t ns);

  // The console's 64-bit count (46.875 MHz) since this runtime began.
  uint64_t console_count() const;
  // The interrupt mask wrapper's value: returns the previous one.
  uint32_t exchange_interrupt_mask(uint32_t mask) { return m_interrupt_mask.exchange(mask); }

  // --- audio ---
  void set_ai_frequency(uint32_t rate);
  uint32_t ai_frequency() const { return m_ai_rate.load(); }

  // Tests: waits until no guest thread runs (or only the idle loop waits),
  // no host message waits and the graphics and SP task threads are idle.
  // false once the guest threads made no console-OS call for the stall time.
  bool wait_until_quiet(std::chrono::milliseconds stall = std::chrono::seconds(10));
  // Tests: stops scheduling for good and waits until no guest thread runs
  // code of its own, so that a failed test can return without its threads
  // touching what it leaves behind.
  void park_guest_threads();

  Scheduler& scheduler() { return *m_scheduler; }
  Vi& vi() { return m_vi; }
  GfxThread& gfx() { return m_gfx; }
  SpTaskThread& sp() { return m_sp; }
  uint8_t* rdram() const { return m_rdram; }
  void set_rdram(uint8_t* rdram);

 private:
  void game_start_thread(WindowHandle window);
  bool wait_for_game_started(std::string& game_id);
  void enter_game(const GameEntry& game);
  void vi_thread();
  // Lockstep: waits until the game has done what the last retrace asked and
  // hands it the completions kept since; false when the VI thread stops.
  bool wait_for_the_game(std::unique_lock<std::mutex>& vi_lock);
  // No guest thread runs (or only the idle loop waits), no host message waits
  // and the graphics and SP task threads are idle.
  bool idle_now();
  void main_loop(void* gfx_data);

  RuntimeOptions m_options;
  RuntimeStartConfig m_config;
  uint8_t* m_rdram = nullptr;
  uint64_t m_clock_origin_ns = 0;
  std::atomic<uint64_t> m_virtual_ns{0};
  std::atomic<RingLogHook> m_ring{nullptr};
  std::atomic<uint32_t> m_ai_rate{48000};
  std::atomic<uint64_t> m_retraces{0};
  std::atomic<uint32_t> m_interrupt_mask{0xFFFFFFFF};  // starts with everything enabled

  std::shared_ptr<Scheduler> m_scheduler;  // shared with the guest threads, which outlive this object
  Vi m_vi;
  GfxThread m_gfx{*this};
  SpTaskThread m_sp{*this};
  port::Lockstep m_lockstep;

  // Registration and ROM (main thread before the start; then read only).
  std::filesystem::path m_config_folder;
  std::vector<GameEntry> m_games;
  std::mutex m_rom_mutex;  // guards m_valid_roms
  std::set<std::string> m_valid_roms;
  std::vector<uint8_t> m_rom;  // the kept copy of the started game, big-endian

  std::mutex m_events_mutex;  // the events mutex: guards the registrations below
  struct EventTarget {
    uint32_t queue = 0, msg = 0;
  };
  EventTarget m_events[16];
  uint32_t m_vi_queue = 0, m_vi_msg = 0, m_vi_retraces = 1, m_vi_countdown = 1;

  // The receive hook: callbacks are stored before the queue, so a receive
  // that sees the queue sees its callbacks.
  std::atomic<uint32_t> m_hook_queue{0};
  std::atomic<void (*)()> m_hook_before{nullptr};
  std::atomic<bool (*)()> m_hook_poll{nullptr};
  // The lock-queue hooks, stored the same way.
  std::atomic<uint32_t> m_lock_queue{0};
  std::atomic<void (*)()> m_lock_taken{nullptr};
  std::atomic<void (*)()> m_lock_given{nullptr};

  // Start and stop.
  std::mutex m_start_mutex;  // guards m_start_game_id and m_start_requested
  std::condition_variable m_start_cv;
  bool m_start_requested = false;
  std::string m_start_game_id;
  std::atomic<bool> m_quit{false};
  std::atomic<bool> m_game_started{false};
  std::atomic<bool> m_entered{false};  // the game's entry has returned: its threads run the game
  recomp_context m_boot_ctx{};         // the start-up register record the entry runs on
  std::thread m_game_start;
  std::thread m_vi_thread;
  std::mutex m_vi_thread_mutex;  // guards m_vi_stop
  std::condition_variable m_vi_thread_cv;
  bool m_vi_stop = false;
  bool m_services_started = false;
};

}  // namespace rt
