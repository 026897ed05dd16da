#include "tests/kernel/kernel_services.h"

#include <cstring>

#include "game/guest/call.h"
#include "game/guest/sym.h"
#include "game/kernel/frame_record.h"
#include "game/kernel/game_state.h"
#include "game/kernel/kernel_words.h"
#include "game/kernel/main_queue.h"
#include "game/kernel/scheduler.h"
#include "lib/runtime/instance.h"

namespace kerneltest {

namespace {

using guest::call_guest;
using guest::Guest;
using kernel::GameState;

// Both sinks offer the same five functions, which is all that fixture_data asks of its parameter.
// A new kind of value needs a function in each.
struct GuestSink {
  Guest& g;
  void u8(uint32_t a, uint8_t v) { g.write_u8(a, v); }
  void u32(uint32_t a, uint32_t v) { g.write_u32(a, v); }
  void f32(uint32_t a, float v) { g.write_f32(a, v); }
  void f64(uint32_t a, double v) { g.write_f64(a, v); }
  void text(uint32_t a, const char* s) {
    // The loop runs to i <= n, so the terminating zero is written as well.
    for (size_t i = 0, n = std::strlen(s); i <= n; i++) g.write_u8(a + static_cast<uint32_t>(i), static_cast<uint8_t>(s[i]));
  }
};
struct ImageSink {
  rommaker::DataImage& d;
  void u8(uint32_t a, uint8_t v) { d.put_u8(a, v); }
  void u32(uint32_t a, uint32_t v) { d.put_u32(a, v); }
  void f32(uint32_t a, float v) { d.put_f32(a, v); }
  void f64(uint32_t a, double v) { d.put_f64(a, v); }
  void text(uint32_t a, const char* s) { d.put_text(a, s); }
};

// Being the single source for both sinks keeps the two setups alike, so a value changed here
// changes in guest memory and in the ROM image together.
template <class Sink>
void fixture_data(Sink& s) {
  struct Word {
    uint32_t addr;
    int32_t value;
  };
  const Word priorities[] = {{0x800B22B0, kIdleLowPriority}, {0x800B22B4, kIdlePriority}, {0x800B22BC, 30},
                             {0x800B22C4, kMainPriority},    {0x800B22C8, 31},            {0x800B22CC, 32},
                             {0x800B22D0, 33},               {0x800B22D4, 34},            {0x800B22D8, kSchedPriority}};
  for (const Word& p : priorities) s.u32(p.addr, static_cast<uint32_t>(p.value));
  struct Float {
    uint32_t addr;
    float value;
  };
  // The doubled entries let a test tell which of the two fade sets a routine has read.
  const Float floats[] = {
      {0x800A763C, kFrameRateTv0}, {0x800A7640, kFrameRate}, {0x800A7618, kScissor},
      {0x800A7644, kStep1},        {0x800A7648, kStep2},
      // The fade of frame_render.
      {0x800A764C, kFadeFull}, {0x800A7650, kFadeAlpha}, {0x800A7658, kFadeRate}, {0x800A765C, kFadeDark},
      {0x800A7660, kFadeSwitch}, {0x800A7664, kFadeMinStep}, {0x800A7668, kFadeFixed}, {0x800A766C, kFadeTop},
      // The stand-alone fade steps have constants of their own: twice as fast here.
      {0x800A7708, 2 * kFadeRate}, {0x800A770C, 2 * kFadeDark}, {0x800A7710, kFadeSwitch},
      {0x800A7714, kFadeMinStep}, {0x800A7718, 2 * kFadeFixed}, {0x800A771C, kFadeTop},
      {0x800A7720, kFadeFull}, {0x800A7724, kFadeAlpha}};
  for (const Float& f : floats) s.f32(f.addr, f.value);
  s.text(0x800A761C, kBootFormat);
  s.text(0x800A7624, kBootArg1);
  s.text(0x800A7630, kBootArg2);
  s.u32(0x800C1A10, kernel::kFrameRecordCount);
  // The frame words of the data image start at 0 in the game's ROM.
  for (uint32_t a = 0x800AB6A0; a <= 0x800AB6B8; a += 4) s.u32(a, 0);
  // Clears 228 bytes, room for 19 entries of 12 bytes. It has to come before the mode entries
  // below, or it would wipe them.
  for (uint32_t a = 0x800AB6F0; a < 0x800AB7D4; a += 4) s.u32(a, 0);
  // Each entry has its update routine at + 4 and its draw routine at + 8, so mode 1 draws through
  // the word at 0x800AB704.
  for (uint32_t m = 0; m < 2; m++) {
    s.u32(0x800AB6F0 + 12 * m + 4, kModeUpdate[m]);
    s.u32(0x800AB6F0 + 12 * m + 8, kModeDraw[m]);
  }
  // Only the update word is set for this mode; no draw routine is entered for it here.
  s.u32(0x800AB6F0 + 12 * kernel::kModeSwitching + 4, kSwitchUpdate);
  s.u32(0x800BD998, kScreenW);
  s.u32(0x800BD99C, kScreenH);
  s.u32(0x800BD9A0, 0);
  s.u32(0x800BD9A8, 0);
  s.u32(0x800ADA70, 0);  // the controller service's bytes: one controller present
  s.u8(0x800ADA72, 1);
  // The 64-bit conversion's constants (game base library).
  s.f64(0x800AB538, 4294967296.0);
  s.f64(0x800AB540, 65536.0);
  s.f64(0x800AB548, 4294967296.0);
}

// The ring hook is a plain function without an object to write to, so its events need globals and
// a mutex of their own.
std::mutex g_ring_mutex;
std::vector<RingEvent> g_ring;
void ring_hook(const char* name, uint32_t a, uint32_t, uint32_t) {
  std::lock_guard lk(g_ring_mutex);
  g_ring.push_back(RingEvent{name, a});
}

constexpr uint32_t kSched = kernel::Scheduler::base;

}  // namespace

void write_fixture_data(Guest& g) {
  GuestSink s{g};
  fixture_data(s);
}

void put_fixture_data(rommaker::DataImage& image) {
  ImageSink s{image};
  fixture_data(s);
}

// Writes the buffer addresses and the output size where the game keeps them. The memory_map_setup
// fake calls this, so the buffers are known from that point of a boot on.
void place_buffers(Guest& g) {
  g.write_u32(0x80106464, kRdpOutputSize);
  g.write_u32(0x80106468, kRdpOutput);
  for (uint32_t i = 0; i < 3; i++) g.write_u32(0x8010646C + 4 * i, kFrameBuffers[i]);
  g.write_u32(0x80106490, kDepthBuffer);
  g.write_u32(0x80106498, kListBuffers[0]);
  g.write_u32(0x8010649C, kListBuffers[1]);
}

// The commands expected at the start of a frame. Parity selects one of two areas 16 bytes apart,
// 0x800CFC08 for 0 and 0x800CFC18 for 1.
std::vector<dlkit::Cmd> expected_frame_begin(uint32_t parity) {
  // The casts drop any fraction of the scaled values. The last command packs sx from bit 12 up
  // with sy below it, so sy must stay under 4096.
  const uint32_t sx = static_cast<uint32_t>((kScreenW - 1) * kScissor), sy = static_cast<uint32_t>((kScreenH - 1) * kScissor);
  return {{0xDB060000, 0},           {0xDE000000, 0x800B1020},
          {0xD9FFFFFF, 0x00800000},  {0xDE000000, 0x800B1050},
          {0xFE000000, kDepthBuffer}, {0xDC080008, 0x800CFC08 + 16 * parity},
          {0xED000000, sx << 12 | sy}};
}

void capture_ring_events() {
  {
    // The list is emptied before the hook goes in, as clearing it afterwards could lose new
    // events. The inner scope releases the mutex before the runtime is called.
    std::lock_guard lk(g_ring_mutex);
    g_ring.clear();
  }
  rt::Runtime::current().set_ring_log_hook(ring_hook);
}

std::vector<RingEvent> ring_events() {
  // The returned copy is made before the lock is released, so an event arriving meanwhile cannot
  // disturb it.
  std::lock_guard lk(g_ring_mutex);
  return g_ring;
}

void KernelServices::note(const std::string& name) {
  std::lock_guard lk(m_mutex);
  m_calls.push_back(name);
}

// Fakes a routine that needs no more than a log entry. It sets no return value, so a routine whose
// result matters to its caller needs a fake of its own in install.
void KernelServices::service(uint32_t addr, const char* name) {
  // The fake runs long after this call, so it keeps its own copy of the name.
  std::string n = name;
  m_fakes.fake(addr, [this, n](Guest&) { note(n); });
}

// Has to run before the code under test calls any of these routines. The first group merely logs;
// the fakes after it also record arguments, give results or act on guest memory.
void KernelServices::install(SchedulerUse scheduler) {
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

  m_fakes.fake(sym::music_play, [this](Guest& g) {
    // The first argument is logged as signed, so 0xFFFFFFFF appears as -1.
    note("music_play " + std::to_string(static_cast<int32_t>(g.a0())) + " " + std::to_string(g.a1()));
  });
  m_fakes.fake(sym::input_set_mode, [this](Guest& g) { note("input_set_mode " + std::to_string(g.a0())); });
  m_fakes.fake(sym::res_frame_begin, [this](Guest& g) {
    note("res_frame_begin " + std::to_string(g.a0()) + " " + std::to_string(g.a1()));
  });
  m_fakes.fake(sym::world_boot_init, [this](Guest& g) {
    // Wrong arguments are logged under a different name, so a test comparing the call list fails
    // there and shows the cause.
    note(g.a0() == GameState::at(GameState::world) && g.a1() == 0x9C8EFC ? "world_boot_init" : "world_boot_init ?");
  });
  m_fakes.fake(sym::memory_map_setup, [this](Guest& g) {
    note("memory_map_setup");
    place_buffers(g);
  });
  m_fakes.fake(sym::res_frame_end, [this](Guest& g) {
    note("res_frame_end");
    // The result is loaded at each call, so a test can change it after install.
    g.set_v0(static_cast<uint32_t>(res_frame_end_result.load()));
  });
  // Leaves no log entry, so its calls do not appear in calls() or count().
  m_fakes.fake(sym::cutscene_playing, [this](Guest& g) { g.set_v0(static_cast<uint32_t>(cutscene_playing_result.load())); });
  m_fakes.fake(sym::menu_count_open, [this](Guest& g) {
    note("menu_count_open");
    g.set_v0(static_cast<uint32_t>(menus_open.load()));
  });
  m_fakes.fake(sym::emitter_pool_get, [](Guest& g) { g.set_v0(0x800E9E80); });
  m_fakes.fake(sym::draw_colour_rect, [this](Guest& g) {
    std::lock_guard lk(m_mutex);
    // Keeps the fourth byte of the colour that a1 points to. The rectangle itself is not logged as
    // a call.
    m_alphas.push_back(g.u8(g.a1() + 3));
  });

  for (uint32_t m = 0; m < 2; m++) {
    std::string update = "mode" + std::to_string(m) + " update", draw = "mode" + std::to_string(m) + " draw";
    m_fakes.fake(kModeUpdate[m], [this, update](Guest&) { note(update); });
    m_fakes.fake(kModeDraw[m], [this, draw, m](Guest& g) {
      note(draw);
      // Appends one 8-byte command that carries the mode number and moves the head past it. A test
      // can then find in the finished list where the mode drew, and later commands do not
      // overwrite it.
      uint32_t head = kernel::words::display_list_head.get(g);
      g.write_u32(head, kDrawMarker);
      g.write_u32(head + 4, m);
      kernel::words::display_list_head.set(g, head + 8);
    });
  }
  // The switch completes once no frame is in flight, as the game's does, and
  // never while sound is muted.
  m_fakes.fake(kSwitchUpdate, [this](Guest& g) {
    // Logged before the conditions are tested, so every attempt of a waiting switch shows up in
    // the calls.
    note("mode16 update");
    const uint32_t gs = GameState::base;
    if (g.read(gs, GameState::sound_mute) != 0 || kernel::words::free_frames.get(g) != 2) return;
    g.write(gs, GameState::mode, g.read(gs, GameState::mode_request));
  });

  // The early return means res_post_frame_done is faked only when the real scheduler runs. There
  // the parities it receives are what a test can check.
  if (scheduler == SchedulerUse::fake) {
    install_fake_scheduler();
    return;
  }
  m_fakes.fake(sym::res_post_frame_done, [this](Guest& g) {
    std::lock_guard lk(m_mutex);
    m_parities.push_back(g.a0());
  });
}

void KernelServices::install_fake_scheduler() {
  m_fakes.fake(sym::sched_init, [this](Guest& g) {
    note("sched_init " + std::to_string(static_cast<int32_t>(g.a2())) + " " + std::to_string(g.stack_arg(4)));
    // The fake leaves the two messages and an empty client list in guest memory, which
    // sched_add_client below builds on.
    g.write_s16(kSched + kernel::Scheduler::retrace_msg, kernel::kMsgRetrace);
    g.write_s16(kSched + kernel::Scheduler::reset_msg, kernel::kMsgReset);
    g.write(kSched, kernel::Scheduler::clients, 0);
  });
  m_fakes.fake(sym::sched_add_client, [this](Guest& g) {
    note("sched_add_client");
    g.write_u32(g.a1() + 4, g.a2());
    // The old head goes into the client's first word before the client becomes the head. In the
    // other order the client would link to itself and the rest of the list would be lost.
    g.write_u32(g.a1(), g.read(kSched, kernel::Scheduler::clients));
    g.write(kSched, kernel::Scheduler::clients, g.a1());
  });
  m_fakes.fake(sym::sched_submit_task, [this](Guest& g) { on_submit(g, g.a1()); });
}

// Takes a snapshot of the task and its display list at the moment of submission, so later guest
// writes to either do not change what the test sees.
void KernelServices::on_submit(Guest& g, uint32_t record) {
  SubmittedTask t{};
  t.record = record;
  for (uint32_t i = 0; i < 16; i++) t.task[i] = g.u32(record + kernel::FrameRecord::task_list + 4 * i);
  // The field's offset is in bytes and the copied task is in words, hence the division by 4.
  t.list = dlkit::read(g.rdram(), t.task[guest::os::Task::data_ptr.off / 4], 0, 4096);
  // One lock covers all three lists, so a reader never sees the call without its task. The name is
  // pushed directly because note() takes this same mutex.
  std::lock_guard lk(m_mutex);
  m_calls.push_back("sched_submit_task");
  m_tasks.push_back(std::move(t));
  m_unanswered.push_back(record);
}

std::vector<std::string> KernelServices::calls() const {
  std::lock_guard lk(m_mutex);
  return m_calls;
}

// Compares the whole entry, arguments included, so "music_play" alone does not match an entry such
// as "music_play 3 1".
int KernelServices::count(const std::string& name) const {
  std::lock_guard lk(m_mutex);
  int n = 0;
  for (const std::string& c : m_calls) n += c == name;
  return n;
}

// Empties the call log only; tasks, alphas, parities and unanswered records stay.
void KernelServices::clear_calls() {
  std::lock_guard lk(m_mutex);
  m_calls.clear();
}

std::vector<SubmittedTask> KernelServices::tasks() const {
  std::lock_guard lk(m_mutex);
  return m_tasks;
}

std::vector<uint8_t> KernelServices::rect_alphas() const {
  std::lock_guard lk(m_mutex);
  return m_alphas;
}

std::vector<uint32_t> KernelServices::frame_done_parities() const {
  std::lock_guard lk(m_mutex);
  return m_parities;
}

std::vector<uint32_t> KernelServices::take_unanswered() {
  std::lock_guard lk(m_mutex);
  std::vector<uint32_t> out;
  // The swap empties the list under the lock, so each submission is handed out once and later ones
  // wait for the next call.
  out.swap(m_unanswered);
  return out;
}

}  // namespace kerneltest
