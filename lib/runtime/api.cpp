// The host API of runtime.h: each call goes to the current runtime instance
// (or, from a guest thread, to the instance that runs it).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/guest/mem.h"
#include "lib/guest/os.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/port/game_hold.h"

namespace rt {

// Reads three dotted numbers and an optional suffix after a dash: "1.2.3-beta" gives 1, 2, 3 and
// "beta", "1.2.3" an empty suffix, and "1.2.3x" is refused. Every check comes before the first
// write to out, so a refused text leaves it as it was.
bool parse_version_string(std::string_view text, Version& out) {
  std::string t(text);
  int ma, mi, pa, n = 0;
  // %n stores how many characters were read and is not counted in the result, so 3 means all three
  // numbers; n is then where the suffix begins, 5 for "1.2.3-beta".
  if (sscanf(t.c_str(), "%d.%d.%d%n", &ma, &mi, &pa, &n) != 3) return false;
  std::string suffix = t.substr(static_cast<size_t>(n));
  if (!suffix.empty() && suffix[0] != '-') return false;
  if (!suffix.empty()) suffix.erase(0, 1);
  out.major = ma, out.minor = mi, out.patch = pa;
  out.suffix = suffix;
  return true;
}

void set_config_folder(const std::filesystem::path& folder) { Runtime::current().set_config_folder(folder); }
const std::filesystem::path& config_folder() { return Runtime::current().config_folder(); }
bool register_game(const GameEntry& entry) { return Runtime::current().register_game(entry); }

void refresh_valid_roms() { Runtime::current().refresh_valid_roms(); }
bool game_rom_is_valid(const std::string& game_id) { return Runtime::current().game_rom_is_valid(game_id); }
int select_rom(const std::filesystem::path& rom, const std::string& game_id) {
  return Runtime::current().select_rom(rom, game_id);
}
bool check_rom_hash(const uint8_t* bytes, size_t size) { return Runtime::current().check_rom_hash(bytes, size); }
size_t rom_size() { return Runtime::for_caller().rom().size(); }
void copy_from_rom(uint8_t* rdram, uint32_t guest_addr, uint32_t cart_addr, size_t size) {
  Runtime::for_caller().copy_from_rom(rdram, guest_addr, cart_addr, size);
}

// Once the graphics thread takes actions this only queues the record: get_graphics_config()
// returns the old one until that thread has applied the new one, and goes on doing so if the
// renderer refuses it.
void set_graphics_config(const GraphicsConfig& config) { Runtime::current().gfx().set_config(config); }
GraphicsConfig get_graphics_config() { return Runtime::current().gfx().config(); }

// Blocks: the calling thread runs the main loop until quit_game(). start_game() only records the
// id and wakes the start thread, so it may come before this call, from another thread or from a
// callback of the loop.
void start_runtime(const RuntimeStartConfig& config) { Runtime::current().run(config); }
void start_game(const std::string& game_id) { Runtime::current().request_start(game_id); }
void quit_game() { Runtime::current().request_quit(); }

int32_t send_message(uint8_t*, recomp_context*, uint32_t queue, uint32_t msg) {
  return Runtime::for_caller().scheduler().send(queue, msg, false, false);
}
// The message goes through post(), where its kind picks the requeue flag given in the start
// configuration.
void send_message_from_host(uint32_t queue, uint32_t msg, bool jam, MessageKind kind) {
  Runtime::current().post(queue, msg, jam, kind);
}
void set_event_message(uint32_t event, uint32_t queue, uint32_t msg) {
  Runtime::for_caller().set_event_message(event, queue, msg);
}

void set_receive_hook(uint32_t queue, void (*before_receive)(), bool (*poll)()) {
  Runtime::current().set_receive_hook(queue, before_receive, poll);
}
void set_lock_queue_hooks(uint32_t queue, void (*taken)(), void (*given)()) {
  Runtime::current().set_lock_queue_hooks(queue, taken, given);
}
void yield_and_reschedule(uint8_t*, recomp_context*) { Runtime::for_caller().scheduler().yield(); }
void run_idle_loop(uint8_t*, recomp_context*) { Runtime::for_caller().scheduler().idle_loop(); }
void set_ring_log_hook(RingLogHook hook) { Runtime::current().set_ring_log_hook(hook); }
void ring_log_event(const char* name, uint32_t a, uint32_t b, uint32_t c) {
  if (RingLogHook hook = Runtime::for_caller().ring_log_hook()) hook(name, a, b, c);
}

void queue_ai_buffer(uint8_t* samples, uint32_t length_bytes) {
  Runtime& rt = Runtime::for_caller();
  // The two counts differ in unit: lockstep takes stereo frames of 4 bytes, the port 16-bit
  // samples of 2 bytes, so 1600 bytes are 400 frames and 800 samples.
  if (rt.lockstep().on()) rt.lockstep().queued_audio(length_bytes / 4);
  if (auto queue = rt.config().audio.queue_samples) queue(reinterpret_cast<int16_t*>(samples), length_bytes / 2);
}

uint32_t ai_remaining_bytes() {
  Runtime& rt = Runtime::for_caller();
  auto frames = rt.config().audio.get_frames_remaining;
  if (!frames && !rt.lockstep().on()) return 0;
  // 16-bit stereo frames at the game's rate, less one retrace's worth, not
  // below 0. The port's frame count already leaves out a video frame; the
  // audio handshake is tuned to both.
  const size_t queued = rt.lockstep().on() ? rt.lockstep().audio_frames() : frames();
  uint64_t bytes = static_cast<uint64_t>(queued) * 4;
  uint64_t retrace = static_cast<uint64_t>(rt.ai_frequency()) * 4 / 60;
  // At 48000 Hz a retrace is 3200 bytes: 1000 queued frames (4000 bytes) report 800, while 500
  // frames (2000 bytes) report 0, where the unsigned difference would wrap.
  return bytes > retrace ? static_cast<uint32_t>(std::min<uint64_t>(bytes - retrace, UINT32_MAX)) : 0;
}

void submit_rsp_task(uint8_t* rdram, uint32_t task_addr) {
  Runtime& rt = Runtime::for_caller();
  // The host copy keeps the guest's layout of 16 host-order words.
  uint8_t task[guest::os::Task::size];
  std::memcpy(task, gmem::host_ptr(rdram, task_addr), guest::os::Task::size);
  // A graphics task is copied again into the graphics thread's queue, so the local buffer may end
  // with this call; the SP and DP events follow once the renderer has taken the list.
  if (guest::os::task_word(task, guest::os::Task::type) == guest::os::kTaskGraphics)
    rt.gfx().submit_task(task);
  else
    rt.sp().submit(task);
}

uint32_t* get_vi_registers() { return Runtime::current().gfx().vi_block(); }
void set_next_framebuffer(uint32_t addr) {
  Runtime& rt = Runtime::for_caller();
  rt.vi().set_next_framebuffer(addr, rt.ring_log_hook());
}
uint32_t display_refresh_rate() { return Runtime::current().gfx().display_refresh_rate(); }
float resolution_scale() { return Runtime::current().gfx().resolution_scale(); }

}  // namespace rt
