/*
 * Brings up one game and keeps it supplied with time, retraces and device messages. run() prepares
 * guest memory, then loops on the calling thread while a start thread brings up the services,
 * waits for a start request, loads the ROM and calls the game's entry point. Retraces come from
 * the VI thread, or from the caller with manual_retraces, and drive the virtual clock, the screen
 * updates and the VI message. Device completions enter through post_event() and reach guest queues
 * through the scheduler; with lockstep on they are held until the game has settled before the next
 * retrace. Shutdown ends the start thread before the services it starts, and the scheduler last.
 */
#include "lib/runtime/instance.h"

#include <algorithm>
#include <cstdio>

#include "lib/runtime/error.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"
#include "lib/guest/os.h"
#include "src/host/clock.h"
#include "src/host/thread_name.h"
#include "lib/runtime/port/game_hold.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/port/stored_rom.h"
#include "lib/runtime/port/thread_start.h"

namespace rt {

namespace {

// The current instance (documented process-wide value).
std::atomic<Runtime*> g_current{nullptr};

constexpr uint64_t kSecondNs = 1000000000ull;
constexpr uint64_t kRetracesPerSecond = 60;

// The console's boot copies the first MiB of the game from ROM to the start of
// its image.
constexpr uint32_t kBootCopyGuest = guest::memory_map::kGameImage.start;
constexpr uint32_t kBootCopyCart = 0x10001000;
constexpr uint32_t kBootCopySize = 0x100000;

constexpr uint32_t kStartupAudioRate = 48000;

// decision: renderer set-up results the runtime knows, each with a sentence
// of its own; the start then ends with status 1.
const char* renderer_failure_text(SetupResult result) {
  switch (result) {
    case 1: return "The renderer could not start because its libraries are missing.";
    case 2: return "The renderer could not start because the graphics API is not supported on this system.";
    case 3: return "The renderer could not start because the graphics API failed to initialise.";
    case 4: return "The renderer could not start because no compatible graphics device was found.";
    // Null makes main_loop() print the number instead; the -1 of a factory that returned no
    // context ends up here.
    default: return nullptr;
  }
}

}  // namespace

Runtime::Runtime(const RuntimeOptions& options)
    : m_options(options),
      m_clock_origin_ns(host::monotonic_ns()),
      m_scheduler(std::make_shared<Scheduler>(guest_memory_base(), Scheduler::Options{!options.virtual_clock})) {
  m_rdram = guest_memory_base();
  m_scheduler->set_owner(this);
}

// The order matters: the quit request frees a start thread still waiting for a game, and joining
// it first means no service starts after the stop. The owner is cleared before the shutdown so
// that a guest thread still calling in is parked by for_caller() and does not reach a dead
// instance.
Runtime::~Runtime() {
  request_quit();
  if (m_game_start.joinable()) m_game_start.join();
  stop_service_threads();
  m_scheduler->set_owner(nullptr);
  m_scheduler->shutdown();
  Runtime* self = this;
  // Clears the current instance only if it is still this one; another made current since then
  // stays.
  g_current.compare_exchange_strong(self, nullptr);
}

Runtime& Runtime::current() {
  if (Runtime* r = g_current.load()) return *r;
  // The program's own instance: made once, never destroyed (guest threads
  // still run while static destructors do).
  static Runtime* process = [] {
    auto* r = new Runtime();
    Runtime* none = nullptr;
    g_current.compare_exchange_strong(none, r);
    return r;
  }();
  // The static is set up only once, so after another instance was current and has been destroyed,
  // g_current can be null with the process instance already made. It is then put back here.
  Runtime* r = g_current.load();
  if (r) return *r;
  g_current.store(process);
  return *process;
}

Runtime& Runtime::for_caller() {
  if (Scheduler* s = Scheduler::of_caller()) {
    auto* r = static_cast<Runtime*>(s->owner());
    // The owner is null once the instance is being destroyed. The next line relies on this call
    // not returning.
    if (!r) Scheduler::park_caller();
    return *r;
  }
  return current();
}

void Runtime::make_current() { g_current.store(this); }

// Lets game time move only with retraces: now_ns() switches to the virtual count and the scheduler
// stops its timed yields. The option is a plain field that other threads read without a lock, so
// call this before they start.
void Runtime::follow_the_game() {
  m_lockstep.turn_on();
  m_options.virtual_clock = true;
  m_scheduler->set_timed_yields(false);
}

void Runtime::set_rdram(uint8_t* rdram) {
  m_rdram = rdram;
  m_scheduler->set_rdram(rdram);
}

// --- start ---

void Runtime::configure(const RuntimeStartConfig& config) {
  m_config = config;
  set_error_callback(config.error.message_box);
  m_scheduler->set_thread_name_callback(config.threads.get_game_thread_name);
  uint8_t bits = 0;
  // Bit k stands for message kind k: flags set for kinds 0 and 2 give 5. post() looks the bit up
  // again for each message.
  for (int k = 0; k < kMessageKinds; k++)
    if (config.message_requeue_flags[k]) bits |= static_cast<uint8_t>(1u << k);
  m_scheduler->set_requeue_bits(bits);
}

void Runtime::run(const RuntimeStartConfig& config) {
  configure(config);
  void* gfx_data = config.gfx.create_gfx ? config.gfx.create_gfx() : nullptr;
  WindowHandle window{config.window_handle, config.window_thread_id};
  if (config.gfx.create_window) window = config.gfx.create_window(gfx_data);
  // No mods load for this game: nothing to scan beyond the folders made by
  // set_config_folder.
  uint8_t* rdram = setup_guest_memory();
  if (!rdram) {
    error_report("Failed to allocate memory!");
    // decision: the program ends here with status 1; a failed start must not
    // look like a normal end.
    RT_FATAL(1);
  }
  // Must come before the start thread, which takes m_rdram for the services and the boot copy.
  set_rdram(rdram);
  // decision: the rate passed once at start-up, before the game sets its own.
  set_ai_frequency(kStartupAudioRate);
  m_game_start = std::thread(&Runtime::game_start_thread, this, window);
  main_loop(gfx_data);
  m_game_start.join();
  stop_service_threads();
}

void Runtime::main_loop(void* gfx_data) {
  while (!m_quit.load()) {
    // Set-up runs on the graphics thread, so its failure is polled here, about once a millisecond.
    // That thread goes on serving actions without a renderer until this loop ends the process.
    if (m_gfx.setup() == GfxThread::Setup::failed) {
      SetupResult result = m_gfx.setup_result();
      if (const char* text = renderer_failure_text(result))
        error_report("%s", text);
      else
        error_report("The renderer could not start (set-up result %d).", result);
      RT_FATAL(1);
    }
    if (m_config.gfx.update_gfx) m_config.gfx.update_gfx(gfx_data);
    host::sleep_until_ns(host::monotonic_ns() + 1000000);
  }
}

void Runtime::game_start_thread(WindowHandle window) {
  host::set_thread_name("Game Start");
  port::run_thread_start_hook();
  start_service_threads(m_rdram, window);
  std::string game_id;
  if (!wait_for_game_started(game_id)) return;
  const GameEntry* game = find_game(game_id);
  // The call must not return, since a game that was not found is a null pointer on the next line.
  if (!game || !load_kept_rom(*game)) port::stored_rom_failed();
  enter_game(*game);
}

bool Runtime::wait_for_game_started(std::string& game_id) {
  std::unique_lock lk(m_start_mutex);
  // The predicate is tested before the first wait, so a request made earlier is not lost. Quit
  // wins when both are set.
  m_start_cv.wait(lk, [&] { return m_start_requested || m_quit.load(); });
  if (m_quit.load()) return false;
  game_id = m_start_game_id;
  return true;
}

void Runtime::enter_game(const GameEntry& game) {
  copy_from_rom(m_rdram, kBootCopyGuest, kBootCopyCart, kBootCopySize);
  // decision: the words the console's boot would have left.
  guest::Guest boot(m_rdram, nullptr);
  guest::os::memory_size.set(boot, guest::kRdramSize);
  guest::os::tv_type.set(boot, guest::os::kTvTypeNtsc);
  m_boot_ctx = recomp_context{};
  // The pointer leads into m_boot_ctx itself, so it is set again after each reset, and a copied
  // context would need its own.
  m_boot_ctx.f_odd = &m_boot_ctx.f[0];
  m_boot_ctx.fpu_64bit_mode = 0;
  if (game.on_init_callback) game.on_init_callback(m_rdram, &m_boot_ctx);
  m_scheduler->set_thread_context_callback(game.thread_create_callback);
  // Set before the entry point so that VI messages already flow while it runs. m_entered follows
  // only on its return, and lockstep holds retraces back until then.
  m_game_started.store(true);
  if (game.entrypoint) game.entrypoint(m_rdram, &m_boot_ctx);
  m_entered.store(true);
}

void Runtime::start_service_threads(uint8_t* rdram, WindowHandle window) {
  if (m_services_started) return;
  m_services_started = true;
  m_gfx.start(rdram, window);
  m_sp.start(rdram);
  if (!m_options.manual_retraces) m_vi_thread = std::thread(&Runtime::vi_thread, this);
}

void Runtime::stop_service_threads() {
  // The VI thread goes first because it feeds the graphics thread, which handles nothing queued
  // behind its stop action.
  if (m_vi_thread.joinable()) {
    {
      std::lock_guard lk(m_vi_thread_mutex);
      m_vi_stop = true;
    }
    m_vi_thread_cv.notify_all();
    m_vi_thread.join();
  }
  m_gfx.stop();
  m_sp.stop();
}

void Runtime::request_start(const std::string& game_id) {
  std::lock_guard lk(m_start_mutex);
  m_start_game_id = game_id;
  m_start_requested = true;
  m_start_cv.notify_all();
}

void Runtime::request_quit() {
  m_quit.store(true);
  // m_quit is atomic, but without the lock the notify could fall between the waiter's test and its
  // sleep and be lost.
  std::lock_guard lk(m_start_mutex);
  m_start_cv.notify_all();
}

// --- host messages and events ---

void Runtime::post(uint32_t queue, uint32_t msg, bool jam, MessageKind kind) {
  m_scheduler->post(HostMessage{queue, msg, jam, m_scheduler->requeues(static_cast<int>(kind))});
}

void Runtime::set_event_message(uint32_t ev, uint32_t queue, uint32_t msg) {
  // Served: SP, SI, AI and DP. PI is the port's; the CPU-fault and pre-NMI
  // events are never delivered.
  if (ev != event::sp && ev != event::si && ev != event::ai && ev != event::dp) return;
  std::lock_guard lk(m_events_mutex);
  m_events[ev] = EventTarget{queue, msg};
}

void Runtime::post_event(uint32_t ev, MessageKind kind) {
  EventTarget target;
  {
    std::lock_guard lk(m_events_mutex);
    target = m_events[ev];
  }
  // A queue of 0 means that the game has no target for this event, and the completion is dropped.
  if (target.queue == 0) return;
  if (m_lockstep.on())
    m_lockstep.keep({target.queue, target.msg, kind});
  else
    post(target.queue, target.msg, false, kind);
}

void Runtime::set_vi_event(uint32_t queue, uint32_t msg, uint32_t retraces) {
  std::lock_guard lk(m_events_mutex);
  m_vi_queue = queue;
  m_vi_msg = msg;
  // At least 1, or the decrement in retrace() would wrap from 0. With 2, every second retrace
  // sends the message.
  m_vi_retraces = std::max<uint32_t>(retraces, 1);
  m_vi_countdown = m_vi_retraces;
}

void Runtime::set_receive_hook(uint32_t queue, void (*before_receive)(), bool (*poll)()) {
  // The queue is the switch: it is 0 while the functions change and is stored last, so a reader
  // that finds the new queue also finds its functions. set_lock_queue_hooks() keeps the same
  // order.
  m_hook_queue.store(0);
  m_hook_before.store(before_receive);
  m_hook_poll.store(poll);
  m_hook_queue.store(queue);
}

Runtime::ReceiveHook Runtime::receive_hook_for(uint32_t queue) {
  uint32_t hooked = m_hook_queue.load();
  if (hooked == 0 || hooked != queue) return {};
  return ReceiveHook{m_hook_before.load(), m_hook_poll.load()};
}

void Runtime::set_lock_queue_hooks(uint32_t queue, void (*taken)(), void (*given)()) {
  m_lock_queue.store(0);
  m_lock_taken.store(taken);
  m_lock_given.store(given);
  m_lock_queue.store(queue);
}

Runtime::LockQueueHooks Runtime::lock_queue_hooks_for(uint32_t queue) {
  uint32_t hooked = m_lock_queue.load();
  if (hooked == 0 || hooked != queue) return {};
  return LockQueueHooks{m_lock_taken.load(), m_lock_given.load()};
}

// --- VI ---

void Runtime::retrace() {
  if (m_options.virtual_clock) {
    uint64_t n = m_retraces.load();
    // The difference of two running totals spreads the rounding: the first three steps are
    // 16666666, 16666667 and 16666667 ns, exactly 50 ms. A fixed 16666666 would lose 40 ns a
    // second.
    advance_clock((n + 1) * kSecondNs / kRetracesPerSecond - n * kSecondNs / kRetracesPerSecond);
  }
  m_retraces.fetch_add(1);
  if (m_lockstep.on()) m_lockstep.play_one_retrace(ai_frequency());
  m_gfx.screen_update(m_vi.retrace());
  if (m_game_started.load()) {
    std::lock_guard lk(m_events_mutex);
    if (m_vi_queue != 0) {
      if (--m_vi_countdown == 0) {
        // Reloaded before the port is asked, so a message held back does not shift the rhythm of
        // later ones.
        m_vi_countdown = m_vi_retraces;
        if (port::retrace_message_allowed()) post(m_vi_queue, m_vi_msg, false, MessageKind::vi);
      }
    }
  }
  if (m_config.events.vi_callback) m_config.events.vi_callback();
}

void Runtime::vi_thread() {
  host::set_thread_name("VI Thread");
  port::run_thread_start_hook();
  using clock = std::chrono::steady_clock;
  clock::time_point start = clock::now();
  uint64_t n = 0;
  std::unique_lock lk(m_vi_thread_mutex);
  for (;;) {
    n++;
    // Counted from start, not from the last wake-up, so late wake-ups do not add up; n = 60 is
    // exactly one second on.
    auto deadline = start + std::chrono::nanoseconds(n * kSecondNs / kRetracesPerSecond);
    if (m_vi_thread_cv.wait_until(lk, deadline, [&] { return m_vi_stop; })) break;
    if (m_lockstep.on() && !wait_for_the_game(lk)) break;
    // After a long stall, start counting again instead of catching up in a burst.
    if (clock::now() - deadline > std::chrono::milliseconds(100)) {
      start = clock::now();
      n = 0;
    }
    // Released during the retrace so that stop_service_threads() can set m_vi_stop meanwhile.
    lk.unlock();
    retrace();
    lk.lock();
  }
}

// Settles twice: first so that the completions of the work in hand are all kept, then, after they
// are delivered, so that the game has reacted to them before the retrace. Needs vi_lock held,
// which the waits release for a while; false means that the VI thread must stop.
bool Runtime::wait_for_the_game(std::unique_lock<std::mutex>& vi_lock) {
  auto settled = [&] {
    for (;;) {
      if (m_entered.load() && idle_now()) return true;
      if (m_vi_thread_cv.wait_for(vi_lock, std::chrono::microseconds(100), [&] { return m_vi_stop; })) return false;
    }
  };
  if (!settled()) return false;
  // Completions reach the game before the retrace does, in the order they came.
  for (const port::Lockstep::KeptMessage& m : m_lockstep.take()) post(m.queue, m.msg, false, m.kind);
  return settled();
}

// --- clock ---

uint64_t Runtime::now_ns() const {
  if (m_options.virtual_clock) return m_virtual_ns.load();
  return host::monotonic_ns() - m_clock_origin_ns;
}

uint64_t Runtime::console_count() const {
  // 46.875 MHz is 3/64 of a count per nanosecond.
  return static_cast<uint64_t>(static_cast<unsigned __int128>(now_ns()) * 3 / 64);
}

void Runtime::advance_clock(uint64_t ns) {
  uint64_t now = m_virtual_ns.fetch_add(ns) + ns;
  if (m_options.virtual_clock) m_scheduler->clock_advanced(now);
}

// --- audio ---

void Runtime::set_ai_frequency(uint32_t rate) {
  m_ai_rate.store(rate);
  if (m_config.audio.set_frequency) m_config.audio.set_frequency(rate);
}

// --- tests ---

bool Runtime::idle_now() { return m_scheduler->quiet() && m_gfx.idle() && m_sp.idle() && m_scheduler->quiet(); }

bool Runtime::wait_until_quiet(std::chrono::milliseconds stall) {
  // Gives up only when the guest threads make no progress at all for the
  // stall time: on a loaded machine a long run is slow, not stuck.
  uint64_t seen = m_scheduler->progress();
  auto give_up = std::chrono::steady_clock::now() + stall;
  for (;;) {
    if (idle_now()) return true;
    uint64_t now_seen = m_scheduler->progress();
    if (now_seen != seen) {
      seen = now_seen;
      give_up = std::chrono::steady_clock::now() + stall;
    } else if (std::chrono::steady_clock::now() > give_up) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// Waits without a time limit: a guest thread that makes no console-OS call keeps this from
// returning.
void Runtime::park_guest_threads() {
  m_scheduler->shutdown();
  // The thread that holds the CPU parks at its next console-OS call.
  while (!m_scheduler->all_parked()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace rt
