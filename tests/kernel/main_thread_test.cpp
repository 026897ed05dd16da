// The main thread: its start-up, the first mode, and the message loop's
// handling of retraces, frame-done messages, the reset notice and others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kernel/support/kernel_test.h"
#include "game/frontend/save_screen.h"
#include "game/kernel/sym.h"

namespace {

using namespace kerneltest;
using game::guest::call_guest;
using game::kernel::GameState;
namespace words = game::kernel::words;

// Runs the real main thread while the test plays its surroundings: main_loop starts it, posts
// messages to it and answers its frames. The tests then read three things: the recorded service
// calls, the game state and kernel words in guest memory, and the message types logged in the
// event ring.
class MainThreadTest : public rttest::RuntimeTest {
 protected:
  // Built together with the fixture, before any SetUp has run. Its own set_up therefore has to
  // wait until RuntimeTest::SetUp is done.
  kerneltest::MainLoop main_loop{g, fakes, runtime, threads};
  void SetUp() override {
    RuntimeTest::SetUp();
    main_loop.set_up();
  }
  // Picks the message-type entries out of the ring in order and leaves other events aside. The
  // whole ring is read, so messages handled earlier in the test are included.
  std::vector<int32_t> logged_types() {
    std::vector<int32_t> out;
    for (const tftest::RingEvent& e : tftest::ring_events())
      if (e.name == "main msg type") out.push_back(static_cast<int32_t>(e.a));
    return out;
  }
  // Starts the main thread and switches into the first mode (1) with one retrace.
  void start_in_mode_1() {
    // Start-up leaves a request for mode 1 when no controller shows start, and the first retrace
    // carries it out. That retrace also submits a frame, so tests that begin here have one of the
    // two free slots already in use.
    main_loop.start_main_thread();
    main_loop.retrace();
    ASSERT_EQ(main_loop.state(GameState::mode), 1);
  }
  // Copies guest bytes up to the terminating zero, or 64 characters at most, so a missing
  // terminator gives a failed comparison and not an endless read.
  std::string text(uint32_t a) {
    std::string s;
    for (char c; (c = static_cast<char>(g.u8(a))) != 0 && s.size() < 64; a++) s += c;
    return s;
  }
};

TEST_F(MainThreadTest, StartUpRunsTheServicesInOrderAndSetsTheKernelWords) {
  // Filled with junk so that the zeros expected later prove start-up cleared each word.
  for (uint32_t w : words::kSchedPacingWords) g.write_u32(w, 0xDEAD);
  main_loop.start_main_thread();
  // The whole list is compared, so an added, dropped or reordered service call fails here. Calls
  // recorded with arguments include them in the line.
  EXPECT_EQ(
      main_loop.services.calls.lines(),
      (std::vector<std::string>{"sys_init", "memmap_clear", "memory_map_setup", "sched_init 120 1", "sched_add_client",
                                "sound_init", "func_00281720", "input_init", "screen_init", "player_manager_init",
                                "collision_results_init", "world_boot_init", "fonts_init", "input_publish_all"}));
  EXPECT_EQ(text(0x800EC660), "Tumble ford");
  EXPECT_EQ(words::frame_rate_base.get(g), kFrameRate);
  EXPECT_EQ(words::free_frames.get(g), 2);
  for (uint32_t w : words::kSchedPacingWords) EXPECT_EQ(g.u32(w), 0u) << std::hex << w;
  EXPECT_EQ(main_loop.state(GameState::data_rom_address), 0x9C8EFCu);
  // Start-up doesn't enter the first mode itself. It leaves the mode at kModeSwitching with a fade
  // prepared, and the switch waits for a retrace; that is also why no task has been submitted yet.
  EXPECT_EQ(main_loop.state(GameState::mode), game::kernel::kModeSwitching);
  EXPECT_EQ(main_loop.state(GameState::mode_time), 0.0f);
  EXPECT_EQ(main_loop.state(GameState::fade_state), 1);
  EXPECT_EQ(main_loop.state(GameState::fade_level), 0.0f);
  EXPECT_EQ(g.u32(game::kernel::MainQueue::base + guest::os::MessageQueue::capacity.off), 128u);
  EXPECT_EQ(g.u32(game::kernel::MainQueue::base + guest::os::MessageQueue::buffer.off), 0x800CFC78u);
  EXPECT_EQ(g.u32(game::kernel::kMainSchedClient + 4), game::kernel::MainQueue::base)
      << "the main thread is a scheduler client";
  EXPECT_EQ(main_loop.state(GameState::current_frame), frame_record(1)) << "the frame records are set up";
  EXPECT_EQ(main_loop.services.tasks().size(), 0u);
}

TEST_F(MainThreadTest, FrameRateBaseComesFromTheTvTypesWord) {
  // Must be written before the thread starts, because the base rate is set during start-up. A 0
  // here selects kFrameRateTv0 instead of the kFrameRate seen in the start-up test.
  g.write_u32(0x80000300, 0);
  main_loop.start_main_thread();
  EXPECT_EQ(words::frame_rate_base.get(g), kFrameRateTv0);
}

TEST_F(MainThreadTest, NoControllerShowingStartGivesFirstMode1) {
  main_loop.start_main_thread();
  EXPECT_EQ(main_loop.state(GameState::mode_request), 1);
  EXPECT_EQ(game::frontend::save_controller.get(g), 0u);
  main_loop.retrace();
  EXPECT_EQ(main_loop.state(GameState::mode), 1) << "the first retrace switches";
  ASSERT_EQ(main_loop.services.tasks().size(), 1u) << "and starts a frame";
  // The marker's operand is the number of the mode that drew, so this shows that the new mode
  // built the frame and not the switching one.
  EXPECT_EQ(main_loop.services.tasks()[0].list[7], (dlkit::Cmd{kDrawMarker, 1})) << "drawn by mode 1";
}

TEST_F(MainThreadTest, StartOnController2OnlyGivesFirstMode0AndKeepsItsRecord) {
  // Controller records are 0x230 bytes apart, with the buttons tested here at 0xC4. Controllers 2
  // and 3 both show start (0x1000) and the lower one is kept: 0x800E63A8 + 2 * 0x230 is
  // 0x800E6808. Controller 1 shows another button and is passed over.
  g.write_u32(0x800E63A8 + 2 * 0x230 + 0xC4, 0x1000);
  g.write_u32(0x800E63A8 + 3 * 0x230 + 0xC4, 0x1000);
  g.write_u32(0x800E63A8 + 1 * 0x230 + 0xC4, 0x8000);  // A only
  main_loop.start_main_thread();
  EXPECT_EQ(main_loop.state(GameState::mode_request), 0);
  EXPECT_EQ(game::frontend::save_controller.get(g), 0x800E6808u);
  EXPECT_EQ(main_loop.state(GameState::mode), game::kernel::kModeSwitching);
  main_loop.retrace();
  EXPECT_EQ(main_loop.state(GameState::mode), 0);
}

TEST_F(MainThreadTest, ControllersFoundAtBootAreKeptWhenTwoOrMore) {
  // Set before start-up, which must carry the 3 over to the byte read below.
  g.write_u8(0x800ADA72, 3);
  main_loop.start_main_thread();
  EXPECT_EQ(g.u8(0x800CF72E), 3);
}

TEST_F(MainThreadTest, FrameDoneWhileSwitchingRaisesFreeFramesAndStartsNoFrame) {
  main_loop.start_main_thread();
  // The message is the address of the done_msg inside a frame record. No frame was in flight, so
  // the count goes from 2 to 3: the handler adds one without checking that a frame was started.
  main_loop.post(frame_record(0) + game::kernel::FrameRecord::done_msg);
  EXPECT_EQ(words::free_frames.get(g), 3);
  EXPECT_EQ(main_loop.services.tasks().size(), 0u);
  EXPECT_EQ(logged_types(), (std::vector<int32_t>{2}));
}

TEST_F(MainThreadTest, FramesStartOnFreeSlotsAndThenOnFrameDone) {
  start_in_mode_1();
  EXPECT_EQ(main_loop.services.calls.count("sched_submit_task"), 1);
  // Slots go 2, 1, 0: the switching retrace took the first and this one takes the second. The
  // mode's update count is only 1 here because the switching retrace didn't run it.
  main_loop.retrace();
  EXPECT_EQ(main_loop.services.calls.count("mode1 update"), 1);
  EXPECT_EQ(main_loop.services.calls.count("sched_submit_task"), 2) << "the second free slot";
  EXPECT_EQ(words::free_frames.get(g), 0);
  main_loop.retrace();
  EXPECT_EQ(main_loop.services.calls.count("mode1 update"), 2);
  EXPECT_EQ(main_loop.services.calls.count("sched_submit_task"), 2) << "no free slot: the update only";
  // Two frames are in flight. Each answer frees a slot and the loop fills it at once without
  // waiting for a retrace, so submissions rise from 2 to 4 and the free count is back at 0.
  main_loop.answer_frames();
  EXPECT_EQ(main_loop.services.calls.count("sched_submit_task"), 4) << "each frame_done starts the next frame at once";
  EXPECT_EQ(words::free_frames.get(g), 0);
}

TEST_F(MainThreadTest, OtherMessageTypesAreLoggedAndIgnored) {
  start_in_mode_1();
  const uint32_t kRecords = 0x80450000;
  // The type is the 16-bit value at the start of a message. The two messages get 3 and 5, which
  // the loop has no action for.
  g.write_s16(kRecords, 3);
  g.write_s16(kRecords + 0x20, 5);
  // Drops the calls made by start-up and the first retrace, so the empty list expected below
  // covers these two messages only.
  main_loop.services.calls.clear();
  const int32_t free_before = words::free_frames.get(g);
  const float fade_before = main_loop.state(GameState::fade_level);
  main_loop.post(kRecords);
  main_loop.post(kRecords + 0x20);
  const std::vector<int32_t> types = logged_types();
  // Fatal, because the next line steps back two entries from the end. Only those two are compared,
  // since earlier messages may be in the ring as well.
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(std::vector<int32_t>(types.end() - 2, types.end()), (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(main_loop.services.calls.lines(), std::vector<std::string>{});
  EXPECT_EQ(words::free_frames.get(g), free_before);
  EXPECT_EQ(main_loop.state(GameState::mode), 1);
  EXPECT_EQ(main_loop.state(GameState::fade_level), fade_before);
}

TEST_F(MainThreadTest, AfterResetTheGameFadesIntoMode16ForGoodAndBuildsNoFrame) {
  start_in_mode_1();
  main_loop.services.calls.clear();
  main_loop.post(game::kernel::Scheduler::base + game::kernel::Scheduler::reset_msg);  // the scheduler's reset_msg
  // Sound, music and rumble are shut down while the message is handled, before any further
  // retrace. The mode only changes later, once the fade-out has run.
  EXPECT_EQ(main_loop.services.calls.lines(),
            (std::vector<std::string>{"sound_stream_stop", "sound_stop_all", "sound_ambient_off", "music_play -1 0",
                                      "music_unduck", "music_stop", "rumble_init_all", "input_set_mode 0"}));
  EXPECT_EQ(main_loop.state(GameState::sound_mute), 1);
  EXPECT_EQ(main_loop.state(GameState::mode_request), game::kernel::kModeSwitching);
  EXPECT_EQ(main_loop.state(GameState::fade_state), 2);
  // Frames go on until the fade-out ends in mode 16.
  for (int i = 0; i < 20 && main_loop.state(GameState::mode) != game::kernel::kModeSwitching; i++) {
    main_loop.retrace();
    main_loop.answer_frames();
  }
  ASSERT_EQ(main_loop.state(GameState::mode), game::kernel::kModeSwitching);
  // Answers what is still in flight so that both slots are free. Otherwise the missing frames
  // below could be put down to a lack of slots and not to the mode.
  main_loop.answer_frames();
  EXPECT_EQ(words::free_frames.get(g), 2) << "no frame in flight";
  const int submitted = main_loop.services.calls.count("sched_submit_task");
  const int updates = main_loop.services.calls.count("mode16 update");
  // Five retraces must add exactly five updates and no submission to the counts just taken, and
  // the mode must not move on.
  for (int i = 0; i < 5; i++) main_loop.retrace();
  EXPECT_EQ(main_loop.services.calls.count("mode16 update"), updates + 5) << "every retrace runs mode 16's update";
  EXPECT_EQ(main_loop.services.calls.count("sched_submit_task"), submitted) << "no frame starts";
  EXPECT_EQ(main_loop.state(GameState::mode), game::kernel::kModeSwitching);
}

TEST_F(MainThreadTest, RestartEntryRepeatsTheQueueSchedulerFadeAndSoundStart) {
  place_buffers(g);
  // Stands for a game halfway through a fade-out. Start-up values are 1 and 0.0, so the checks
  // below can tell that the restart set them again.
  g.write(kGs, GameState::fade_state, 2);
  g.write(kGs, GameState::fade_level, 0.5f);
  // Called directly, with no main thread running. Of the start-up services only the scheduler and
  // sound calls are repeated; the queue, data address, fade and frame records are checked through
  // memory.
  call_guest(g, sym::main_services_restart, kGs);
  EXPECT_EQ(main_loop.services.calls.lines(),
            (std::vector<std::string>{"sched_init 120 1", "sched_add_client", "sound_init"}));
  EXPECT_EQ(main_loop.state(GameState::data_rom_address), 0x9C8EFCu);
  EXPECT_EQ(main_loop.state(GameState::fade_state), 1);
  EXPECT_EQ(main_loop.state(GameState::fade_level), 0.0f);
  EXPECT_EQ(g.u32(game::kernel::MainQueue::base + guest::os::MessageQueue::capacity.off), 128u);
  EXPECT_EQ(g.read(frame_record(0), game::kernel::FrameRecord::frame_buffer), kFrameBuffers[0]);
}

}  // namespace
