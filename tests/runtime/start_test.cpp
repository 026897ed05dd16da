// start_runtime from the start configuration to the game's entry and back,
// and the kept ROM copy that cannot be used when the game starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/runtime/game_entry.h"
#include "lib/guest/guest.h"
#include "lib/guest/os.h"
#include "tools/rommaker/rom.h"
#include "lib/runtime/instance.h"
#include "tests/support/call_log.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using rttest::kGameId;
// Runs a runtime from configuration to shutdown, with callbacks that write the order of events to
// g_log and the values they find to g_saw. The first update_gfx call starts the game, and the
// game's entry ends it with quit_game, which lets run() return to the test. Only then are the log
// and the values compared. The second half starts with a kept ROM copy that is missing or wrong,
// and expects the process to end with status 5.
constexpr uint32_t kMarkerGuest = 0x80000400;  // first word of the boot copy
constexpr uint32_t kMarker = 0xB007C0DE;

tftest::CallLog g_log;  // the callbacks run on the runtime's threads
void note(std::string s) { g_log.note(std::move(s)); }

struct EntrySaw {
  uint32_t marker = 0, memory_size = 0, tv_type = 0;
  // 0xFF is neither of the expected modes, so a callback that never ran cannot pass the check.
  uint8_t fpu_mode_before_init = 0xFF, fpu_mode = 0xFF;
  size_t rom_size = 0;
} g_saw;

void init_callback(uint8_t*, recomp_context* ctx) {
  note("init");
  // Saved before the switch below, which would hide the mode the record arrived in.
  g_saw.fpu_mode_before_init = ctx->fpu_64bit_mode;
  ctx->f_odd = &ctx->f[1];
  ctx->fpu_64bit_mode = 1;
}
void entry(uint8_t* rdram, recomp_context* ctx) {
  note("entry");
  guest::Guest g(rdram, ctx);
  g_saw.marker = g.u32(kMarkerGuest);
  g_saw.memory_size = guest::os::memory_size.get(g);
  g_saw.tv_type = guest::os::tv_type.get(g);
  g_saw.fpu_mode = ctx->fpu_64bit_mode;
  g_saw.rom_size = rt::rom_size();
  // Without this run() would not return and the test would hang.
  rt::quit_game();
}

void* create_gfx() {
  note("create_gfx");
  // The address serves only as a token: create_window logs a different line if it is handed
  // anything else.
  return &g_saw;
}
rt::WindowHandle create_window(void* data) {
  note(data == &g_saw ? "create_window with the gfx data" : "create_window");
  return rt::WindowHandle{};
}
void update_gfx(void*) {
  // Lasts for the whole process, so only one run per process starts the game. The death test cases
  // each run in a fresh child, where it is false again.
  static bool started = false;
  if (!started) {
    started = true;
    note("first update_gfx");
    rt::start_game(kGameId);
  }
}
void set_frequency(uint32_t rate) { note("set_frequency " + std::to_string(rate)); }

rt::GameEntry game_entry() {
  rt::GameEntry e = rttest::game_entry();
  e.entrypoint = entry;
  e.on_init_callback = init_callback;
  // Both hooks share one function, yet the log expects a single "init" line, so starting the game
  // must not run both.
  e.thread_create_callback = init_callback;
  return e;
}

rt::RuntimeStartConfig start_config() {
  rt::RuntimeStartConfig c;
  c.gfx.create_gfx = create_gfx;
  c.gfx.create_window = create_window;
  c.gfx.update_gfx = update_gfx;
  c.audio.set_frequency = set_frequency;
  return c;
}

TEST(StartTest, StartRuntimeRunsTheEntryAfterTheBootCopyAndReturnsAfterQuit) {
  tftest::TempFolder dir;
  const fs::path& folder = dir.path();
  rommaker::DataImage data;
  data.put_u32(kMarkerGuest, kMarker);
  rommaker::write_file(folder / "rom.z64", rommaker::make_rom({}, &data));
  rt::Runtime runtime;
  runtime.make_current();
  runtime.set_config_folder(folder);
  rt::GameEntry e = game_entry();
  // Made again from the same options and data image, so the hash fits the file that select_rom is
  // about to check.
  e.rom_hash = rommaker::xxh3(rommaker::make_rom({}, &data));
  ASSERT_TRUE(runtime.register_game(e));
  ASSERT_EQ(runtime.select_rom(folder / "rom.z64", kGameId), 0);
  runtime.run(start_config());
  // Comparing the whole list checks the order and also that no callback logged a line twice.
  EXPECT_EQ(g_log.lines(), (std::vector<std::string>{"create_gfx", "create_window with the gfx data",
                                                     "set_frequency 48000", "first update_gfx", "init", "entry"}));
  EXPECT_EQ(g_saw.marker, kMarker);
  EXPECT_EQ(g_saw.memory_size, 0x800000u);
  EXPECT_EQ(g_saw.tv_type, 1u);
  EXPECT_EQ(g_saw.fpu_mode_before_init, 0) << "the start-up record is in 32-bit FPU mode before the init callback";
  EXPECT_EQ(g_saw.fpu_mode, 1);
  EXPECT_EQ(g_saw.rom_size, size_t{rommaker::kRomSize});
}

// --- a kept copy that cannot be used when the game starts ---

void box(const char* text) {
  // Status 42 is not the expected 5, so a box on this route fails the case.
  if (std::getenv("MARROWGATE")) _exit(42);  // the launcher route shows no box
  fprintf(stderr, "box: %s\n", text);
}

void start_with_kept_copy(const fs::path& folder, bool wrong_digest, bool launcher) {
  if (launcher)
    setenv("MARROWGATE", "1", 1);
  else
    unsetenv("MARROWGATE");
  // Emptied first, so a kept copy exists only when the case writes one below.
  fs::remove_all(folder);
  fs::create_directories(folder);
  if (wrong_digest) {
    rommaker::RomOptions other;
    // Another seed gives a ROM that is present under the right name but has different contents.
    other.seed = 3;
    rommaker::write_file(folder / (std::string(kGameId) + ".z64"), rommaker::make_rom(other));
  }
  rt::Runtime runtime;
  runtime.make_current();
  runtime.set_config_folder(folder);
  runtime.register_game(game_entry());
  rt::RuntimeStartConfig c = start_config();
  c.error.message_box = box;
  runtime.run(c);
}

TEST(StartDeathTest, AnUnusableKeptCopyEndsWithStatus5) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* kText = "Error opening stored ROM! Please restart this program\\.\n";
  struct Case {
    const char* name;
    bool wrong_digest, launcher;
    std::string pattern;
  };
  // The text appears twice where a box is shown: once printed by the runtime and once by box(). A
  // pattern may match any part of the output, so in the launcher cases it is status 42, not the
  // pattern, that catches an unwanted box.
  const Case kCases[] = {
      {"missing", false, false, std::string(kText) + "box: " + kText},
      {"wrong_digest", true, false, std::string(kText) + "box: " + kText},
      {"missing_launcher", false, true, kText},
      {"wrong_digest_launcher", true, true, kText},
  };
  for (const Case& c : kCases) {
    tftest::TempFolder folder;
    EXPECT_EXIT(start_with_kept_copy(folder.path(), c.wrong_digest, c.launcher), testing::ExitedWithCode(5), c.pattern)
        << c.name;
  }
}

}  // namespace
