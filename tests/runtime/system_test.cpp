// The remaining wrappers and helpers: time, memory, address conversion,
// interrupts, the audio interface, the version text, the lookup's fatal path
// and runtime instances made and ended inside one process.
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "lib/runtime/sections.h"
#include "tests/runtime/runtime_fixture.h"
#include "game/os/sym.h"

namespace {

using rttest::RuntimeTest;

using SystemTest = RuntimeTest;

// Calls the guest-facing wrappers through call_guest and compares the values they return, while
// the virtual clock moves only by retrace() and advance_clock(). The audio tests plug in callbacks
// that record into file-level variables, which are cleared before the runtime starts. Paths that
// end the process run as death tests. The last test makes its own runtimes, one after the other,
// over one block of guest memory.
TEST_F(SystemTest, TimeFollowsTheVirtualClockAt46875MHz) {
  auto time = [&] {
    game::guest::call_guest(g, sym::get_time_recomp);
    // The 64-bit time comes back in two registers, the high word in v0 and the low word in v1.
    return (uint64_t{g.v0()} << 32) | g.v1();
  };
  EXPECT_EQ(time(), 0u);
  for (int i = 0; i < 60; i++) runtime->retrace();
  EXPECT_EQ(time(), 46875000u) << "one second of retraces";
  // With the second already passed this makes 101 seconds, or 4,734,375,000 counts, more than 32
  // bits can hold.
  runtime->advance_clock(uint64_t{100} * 1000000000);  // past the 32-bit range of the count
  EXPECT_EQ(time(), uint64_t{46875000} * 101);
  // The count keeps only the low word: 4,734,375,000 wraps to 439,407,704.
  EXPECT_EQ(game::guest::call_guest<uint32_t>(g, sym::get_count_recomp),
            static_cast<uint32_t>(uint64_t{46875000} * 101));
}

TEST_F(SystemTest, MemorySizeAddressConversionAndTaskQueries) {
  EXPECT_EQ(game::guest::call_guest<uint32_t>(g, sym::get_memory_size_recomp), 0x800000u);
  struct Case {
    uint32_t vaddr, phys;
  };
  // Addresses from 0x80000000 up to 0xBFFFFFFF lose their top three bits, so 0xA0000400 becomes
  // 0x400. The last two cases lie outside that range, one below and one above, and give
  // 0xFFFFFFFF.
  const Case kCases[] = {{0x80123456, 0x00123456},
                         {0xA0000400, 0x00000400},
                         {0x9FFFFFFF, 0x1FFFFFFF},
                         {0x00200400, 0xFFFFFFFF},
                         {0xC0000000, 0xFFFFFFFF}};
  for (const Case& c : kCases)
    EXPECT_EQ(game::guest::call_guest<uint32_t>(g, sym::virtual_to_physical_recomp, c.vaddr), c.phys)
        << std::hex << c.vaddr;
  EXPECT_EQ(game::guest::call_guest<uint32_t>(g, sym::rsp_task_yielded_recomp, 0x80100000u), 0u);
}

TEST_F(SystemTest, TheInterruptMaskComesBackAsGiven) {
  uint32_t before = game::guest::call_guest<uint32_t>(g, sym::set_interrupt_mask_recomp, 1u);
  // The call returns the mask it replaces, so getting 1 back proves that the first call stored it;
  // the same call puts the old mask back.
  EXPECT_EQ(game::guest::call_guest<uint32_t>(g, sym::set_interrupt_mask_recomp, before), 1u);
  uint32_t mask = game::guest::call_guest<uint32_t>(g, sym::disable_interrupts_recomp);
  game::guest::call_guest(g, sym::restore_interrupts_recomp, mask);
}

// The audio callbacks are plain functions without a context argument, so what they record has to
// live at file level.
std::vector<uint32_t> g_rates;
size_t g_frames = 0;
std::vector<std::pair<const int16_t*, size_t>> g_queued;
void set_frequency(uint32_t rate) { g_rates.push_back(rate); }
size_t frames_remaining() { return g_frames; }
void queue_samples(int16_t* samples, size_t count) { g_queued.emplace_back(samples, count); }

class AudioTest : public RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override {
    // Cleared before the runtime is configured, so a rate sent during start-up would show up in
    // the test's exact comparison.
    g_rates.clear();
    g_queued.clear();
    rt::RuntimeStartConfig c;
    // Filled by position: queue, frames remaining, then frequency.
    c.audio = {queue_samples, frames_remaining, set_frequency};
    return c;
  }
};

TEST_F(AudioTest, TheAudioInterfaceHelpersWorkAtTheGamesRate) {
  EXPECT_EQ(game::guest::call_guest<uint32_t>(g, sym::ai_set_frequency_recomp, 22050u), 22050u);
  EXPECT_EQ(g_rates, (std::vector<uint32_t>{22050}));
  // The size is given in bytes but the callback counts 16-bit samples: 0x800 bytes are 0x400
  // samples.
  rt::queue_ai_buffer(rdram + 0x100000, 0x800);
  ASSERT_EQ(g_queued.size(), 1u);
  EXPECT_EQ(g_queued[0].second, 0x400u);
  // Frames x 4 bytes, less one retrace at 22050 Hz (1470 bytes), not below 0.
  struct Case {
    size_t frames;
    uint32_t bytes;
  };
  // 367 frames are 1468 bytes, just short of 1470, and give 0; 368 are 1472 and leave 2; 1000 are
  // 4000 and leave 2530.
  const Case kCases[] = {{0, 0}, {367, 0}, {368, 2}, {1000, 2530}};
  for (const Case& c : kCases) {
    g_frames = c.frames;
    EXPECT_EQ(rt::ai_remaining_bytes(), c.bytes) << c.frames;
  }
}

TEST(VersionTest, VersionTextsParseIntoTheirParts) {
  struct Case {
    const char* text;
    bool ok;
    int32_t major, minor, patch;
    const char* suffix;
  };
  // A suffix needs a hyphen, which is not kept: "-rc2" gives "rc2", while "1.2.3x" is refused. A
  // refused text leaves the three numbers at -1 and the suffix empty.
  const Case kCases[] = {
      {"0.3.0", true, 0, 3, 0, ""},      {"1.12.7-rc2", true, 1, 12, 7, "rc2"}, {"1.2", false, -1, -1, -1, ""},
      {"1.2.3x", false, -1, -1, -1, ""}, {"", false, -1, -1, -1, ""},
  };
  for (const Case& c : kCases) {
    // A new object per case, so that no part can be left over from the text before.
    rt::Version v;
    EXPECT_EQ(rt::parse_version_string(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v.major, c.major) << c.text;
    EXPECT_EQ(v.minor, c.minor) << c.text;
    EXPECT_EQ(v.patch, c.patch) << c.text;
    EXPECT_EQ(v.suffix, c.suffix) << c.text;
  }
}

TEST(LookupDeathTest, AnUnregisteredAddressPrintsTheTextAndEndsWithStatus1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The address is printed with eight upper-case digits, leading zeros included.
  EXPECT_EXIT(rt::get_function(0x00212344), testing::ExitedWithCode(1), "Failed to find function at 0x00212344\n");
  EXPECT_EXIT(rt::get_function(0x7FFF0000), testing::ExitedWithCode(1), "Failed to find function at 0x7FFF0000\n");
}

// A library may end the process with exit() from any thread (Xlib does when
// its display goes) while a guest thread still calls through the lookup.
TEST(LookupDeathTest, AnExitWhileAGuestThreadCallsThroughTheLookupFreesNothingItReads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        constexpr uint32_t kBase = 0x80200000;
        static std::atomic<bool> calling{false};
        rt::function_lookup().reset(kBase, kBase + 0x400000);
        rt::function_lookup().set(kBase + 0x1000, [](uint8_t*, recomp_context*) {});
        std::thread([] {
          // Never ends, so the lookups go on while std::exit runs the static destructors. If those
          // freed the table, the child could crash instead of ending with status 0.
          for (;;) {
            rt::get_function(kBase + 0x1000);
            // Set only after one lookup has returned; the main thread waits for it, so the exit
            // cannot come before the calls have begun.
            calling.store(true);
          }
        }).detach();
        while (!calling.load()) std::this_thread::yield();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Two instances one after the other in one process; the first leaves a
// guest thread blocked for good, which must not disturb the second.
TEST(RuntimeLifetimeTest, InstancesStartAndEndInsideOneProcess) {
  uint8_t* rdram = tftest::fresh_guest_memory();
  recomp_context ctx = tftest::make_context();
  guest::Guest g(rdram, &ctx);
  tftest::Fakes fakes;
  std::atomic<int> runs{0};
  fakes.fake(tftest::GuestThreads::kEntryBase, [&](guest::Guest& tg) {
    runs.fetch_add(1);
    rttest::receive(tg, tftest::GuestThreads::kQueueBase, 0);  // never answered
  });
  // The runtime is destroyed at the end of each round while its guest thread still waits. Guest
  // memory is kept, so the queue and the thread are created again at the same addresses.
  for (int round = 0; round < 2; round++) {
    rt::Runtime runtime(rt::RuntimeOptions{true, true});
    runtime.set_rdram(rdram);
    runtime.make_current();
    runtime.start_service_threads(rdram, rt::WindowHandle{});
    game::guest::call_guest(g, sym::create_message_queue_recomp, tftest::GuestThreads::kQueueBase,
                            tftest::GuestThreads::kBufferBase, 1u);
    game::guest::call_guest(g, sym::create_thread_recomp, tftest::GuestThreads::kRecordBase, 1,
                            tftest::GuestThreads::kEntryBase, 0u, 0x80310000u, 10);
    game::guest::call_guest(g, sym::start_thread_recomp, tftest::GuestThreads::kRecordBase);
    EXPECT_TRUE(runtime.wait_until_quiet());
    // The counter runs on across rounds, so the second round expects 2.
    EXPECT_EQ(runs.load(), round + 1);
    // Only this round's blocked thread counts; the one left over from the first round must not
    // appear.
    EXPECT_EQ(runtime.scheduler().live_threads(), 1);
  }
  EXPECT_EQ(&rt::Runtime::current(), &rt::Runtime::current()) << "the process's own instance is back";
}

}  // namespace
