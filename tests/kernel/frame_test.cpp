// Frame timing and submission, called from the test thread: the record
// rotation, the display-list start, the divisor and time step, the task, the
// dropped frame, the fade and the screen clear.
#include <gtest/gtest.h>

#include <vector>

#include "game/frontend/video_mode.h"
#include "tests/kernel/support/kernel_test.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/screen/hud_slide.h"

namespace {

using namespace kerneltest;
using game::player::PlayerManager;
using game::guest::call_guest;
using game::kernel::FrameRecord;
using game::kernel::GameState;
namespace words = game::kernel::words;

// Runs whole frames on the test thread: each test calls frame_update itself, so nothing advances
// between two checks unless the test does it. Set-up leaves mode 1 active and record 1 as the
// frame to build.
class FrameTest : public rttest::RuntimeTest {
 protected:
  kerneltest::MainLoop main_loop{g, fakes, runtime, threads};
  void SetUp() override {
    RuntimeTest::SetUp();
    main_loop.set_up();
    place_buffers(g);
    // This queue is where finished frames are reported: submitted tasks name it as their reply
    // queue, and the dropped-frame test reads its message from it. It has to exist before the
    // first frame_update.
    call_guest(g, sym::create_message_queue_recomp, game::kernel::MainQueue::base, game::kernel::MainQueue::buffer,
               128u);
    call_guest(g, sym::frame_records_init, kGs);
    g.write(kGs, GameState::mode, 1);
    // The normal time step is divisor x 15 / this rate, so with the usual divisor of 2 a frame
    // advances the game by 0.5, the step the fade tests count on.
    words::frame_rate_base.set(g, kFrameRate);
  }
  void frame_update() { call_guest(g, sym::frame_update, kGs); }
  void set_history(uint32_t h0, uint32_t h1, uint32_t h2, uint32_t h3) {
    const uint32_t h[4] = {h0, h1, h2, h3};
    for (int i = 0; i < 4; i++) words::frame_time_history[i].set(g, h[i]);
  }
  // The commands the last submitted frame's list holds after frame_begin's.
  std::vector<dlkit::Cmd> last_list_after_begin() {
    // tasks() is held in a local so that both iterators below come from the same vector. The seven
    // commands skipped are the ones frame_begin writes, so a submitted list must hold at least
    // seven; with no task submitted the result is empty.
    std::vector<SubmittedTask> t = main_loop.services.tasks();
    if (t.empty()) return {};
    return std::vector<dlkit::Cmd>(t.back().list.begin() + 7, t.back().list.end());
  }
};

// Records rotate by three while parity alternates between two values, so a record is not tied to
// one list buffer. From record 1 with parity 1 the frames go to record 2 with parity 0, record 0
// with parity 1, then record 1 with parity 0.
TEST_F(FrameTest, RecordSetUpMakesRecord1WithParity1TheFirstFrame) {
  for (uint32_t i = 0; i < 3; i++) {
    EXPECT_EQ(g.s16(frame_record(i) + FrameRecord::done_msg), game::kernel::kMsgFrameDone) << i;
    EXPECT_EQ(g.read(frame_record(i), FrameRecord::frame_buffer), kFrameBuffers[i]) << i;
  }
  EXPECT_EQ(main_loop.state(GameState::current_frame), frame_record(1));
  EXPECT_EQ(words::frame_parity.get(g), 1u);
  EXPECT_EQ(words::frame_counter.get(g), 1u);
  EXPECT_EQ(g.read(frame_record(1), FrameRecord::list_start), kListBuffers[1]);

  frame_update();
  ASSERT_EQ(main_loop.services.tasks().size(), 1u);
  EXPECT_EQ(main_loop.services.tasks()[0].record, frame_record(1));
  // The task is kept as an array of words, so the field's byte offset is divided by 4 to index it.
  EXPECT_EQ(main_loop.services.tasks()[0].task[guest::os::Task::data_ptr.off / 4], kListBuffers[1]);
  EXPECT_EQ(main_loop.state(GameState::current_frame), frame_record(2)) << "the next record";
  EXPECT_EQ(words::frame_parity.get(g), 0u);
  // The list buffer follows the parity and not the record number: record 2 gets buffer 0.
  EXPECT_EQ(g.read(frame_record(2), FrameRecord::list_start), kListBuffers[0]);
  frame_update();
  frame_update();
  EXPECT_EQ(main_loop.state(GameState::current_frame), frame_record(1)) << "three records rotate";
  EXPECT_EQ(words::mode_frame_count.get(g), 4u);
}

// Calls frame_begin alone and sets parity, list start and current record by hand, so both parities
// can be checked on record 0 without going through the rotation.
TEST_F(FrameTest, FrameBeginWritesTheFrameSetUpForItsParity) {
  for (uint32_t parity = 0; parity < 2; parity++) {
    words::frame_parity.set(g, parity);
    g.write(frame_record(0), FrameRecord::list_start, kListBuffers[parity]);
    g.write(kGs, GameState::current_frame, frame_record(0));
    call_guest(g, sym::frame_begin, kGs);
    EXPECT_EQ(dlkit::read(rdram, kListBuffers[parity], 7), expected_frame_begin(parity))
        << dlkit::disasm(dlkit::read(rdram, kListBuffers[parity], 7));
    // The head must stand just past the set-up, seven commands of 8 bytes or 56 bytes in, because
    // the mode's drawing is appended from there.
    EXPECT_EQ(words::display_list_head.get(g), kListBuffers[parity] + 7 * 8);
    const uint32_t vp = 0x800CFC08 + 16 * parity;
    // Scale then translation, in quarter pixels for x and y: half of 320 is 160, x 4 = 640, and
    // half of 240 is 120, x 4 = 480. Each parity has its own 16-byte copy, so building one frame
    // leaves the other's viewport alone.
    const int16_t want[8] = {640, 480, 0x3FF, 0, 640, 480, 0, 0};
    for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(g.s16(vp + 2 * i), want[i]) << "parity " << parity << " half " << i;
  }
}

// The longest of the four times is left out, the other three are averaged and a fraction goes up:
// {2, 2, 3, 5} gives 7 / 3 = 2.33, so 3. The result is then raised to at least 2, or to 3 with
// three players or a cut-scene. {9, 8, 7, 30} gives 24 / 3 = 8, which the floor of 3 for four
// players leaves as it is.
TEST_F(FrameTest, DivisorIsTheRoundedMeanOfTheThreeShortestFramesWithItsFloors) {
  struct Case {
    const char* name;
    uint32_t h[4];
    int32_t players;
    int32_t cutscene;
    uint32_t divisor;
  };
  const Case kCases[] = {
      {"steady 2", {2, 2, 2, 2}, 1, 0, 2},
      {"the longest is dropped", {2, 2, 3, 5}, 1, 0, 3},
      {"fast frames raised to 2", {1, 1, 1, 1}, 1, 0, 2},
      {"three players", {2, 2, 2, 2}, 3, 0, 3},
      {"cut-scene", {2, 2, 2, 2}, 1, 1, 3},
      {"all zero at boot", {0, 0, 0, 0}, 0, 0, 2},
      {"slow frames, no upper bound", {9, 8, 7, 30}, 4, 0, 8},
  };
  for (const Case& c : kCases) {
    set_history(c.h[0], c.h[1], c.h[2], c.h[3]);
    g.write(kGs + GameState::player_manager, PlayerManager::player_count, c.players);
    main_loop.services.cutscene_playing_result.store(c.cutscene);
    // Read before the update, which moves current_frame on to the next record; the divisor is
    // stored in the record just built.
    const uint32_t rec = main_loop.state(GameState::current_frame);
    frame_update();
    EXPECT_EQ(words::frame_divisor.get(g), c.divisor) << c.name;
    EXPECT_EQ(g.read(rec, FrameRecord::retraces), c.divisor) << c.name;
    // In a cut-scene the step is measured from the clock instead of derived from the divisor, so
    // it is left to the next test.
    if (!c.cutscene) {
      EXPECT_EQ(words::frame_step.get(g), static_cast<float>(c.divisor * 15) / kFrameRate) << c.name;
    }
  }
}

// The first update gives the clock a starting point; the second measures from it. With no
// cut-scene playing the 50 ms would have no part in the step.
TEST_F(FrameTest, CutsceneStepComesFromTheTimeSinceTheLastFrame) {
  frame_update();
  runtime->advance_clock(50'000'000);  // 50 ms: 50000 microseconds
  main_loop.services.cutscene_playing_result.store(1);
  const float mode_time = main_loop.state(GameState::mode_time);
  frame_update();
  // The float comparison is exact, so the expected value is multiplied in two stages; folding the
  // two constants into one could round differently.
  EXPECT_EQ(words::frame_step.get(g), (50000.0f * kStep1) * kStep2);
  EXPECT_EQ(main_loop.state(GameState::mode_time), mode_time + words::frame_step.get(g));
}

TEST_F(FrameTest, SubmittedTaskCarriesTheFrameAndItsGraphicsTask) {
  const uint32_t rec = main_loop.state(GameState::current_frame);
  frame_update();
  const std::vector<SubmittedTask> all = main_loop.services.tasks();
  ASSERT_EQ(all.size(), 1u);
  const SubmittedTask& t = all[0];
  using guest::os::Task;
  // The words of a libultra OSTask in order: type (1 is graphics), flags, boot code, microcode,
  // microcode data, stack, output, display list and yield buffer, each address followed by its
  // size. The output pair is the exception: its second word is the end address, not a length. The
  // list's size is in bytes, 8 for each command.
  const uint32_t want[16] = {1,
                             0,
                             0x800B7F90,
                             0xD0,
                             0x800B8060,
                             0x1000,
                             0x800BB3A0,
                             0x800,
                             0,
                             0,
                             kRdpOutput,
                             kRdpOutput + kRdpOutputSize,
                             kListBuffers[1],
                             static_cast<uint32_t>(t.list.size() * 8),
                             0x800F5C70,
                             0xC00};
  for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(t.task[i], want[i]) << "OSTask word " << i;
  EXPECT_EQ(t.task[Task::data_size.off / 4], g.read(rec, FrameRecord::list_size));
  EXPECT_EQ(g.read(rec, FrameRecord::task_next), 0u);
  EXPECT_EQ(g.read(rec, FrameRecord::task_flags), 0x23u);
  EXPECT_EQ(g.read(rec, FrameRecord::task_framebuffer), kFrameBuffers[1]);
  EXPECT_EQ(g.read(rec, FrameRecord::task_reply_queue), game::kernel::MainQueue::base);
  // The reply is the address of the done_msg field inside the record, so whoever receives it can
  // tell which frame has finished.
  EXPECT_EQ(g.read(rec, FrameRecord::task_reply_msg), rec + FrameRecord::done_msg);
  // Set-up, the mode's draw, then the end of the list.
  EXPECT_EQ(std::vector<dlkit::Cmd>(t.list.begin(), t.list.begin() + 7), expected_frame_begin(1));
  // Mode 1's fake draw leaves one marker command; after it come the full sync of the RDP and the
  // end of the display list.
  EXPECT_EQ(last_list_after_begin(), (std::vector<dlkit::Cmd>{{kDrawMarker, 1}, {0xE9000000, 0}, {0xDF000000, 0}}));
  // The whole log is compared, so an extra, missing or reordered call fails. Resources are closed
  // with res_frame_end before the task is submitted, and the HUD and cut-scene steps come after
  // the submission.
  EXPECT_EQ(main_loop.services.calls.lines(),
            (std::vector<std::string>{"res_frame_step", "res_frame_begin 0 1", "tex_cache_invalidate",
                                      "render_modes_invalidate", "screen_update", "voice_speakers_update",
                                      "input_publish_all", "pak_presence_update", "mode1 draw", "res_frame_end",
                                      "sched_submit_task", "hud_slide_step", "cutscene_step"}));
}

// A result of 0 from res_frame_end drops the frame: no task goes out, yet the done message is
// posted with the same address a finished task would send. Record and frame counter stay put, so
// the next update reuses them.
TEST_F(FrameTest, FrameWhoseResourcesWentAwayIsDroppedAndReportedDone) {
  main_loop.services.res_frame_end_result.store(0);
  const uint32_t rec = main_loop.state(GameState::current_frame);
  frame_update();
  EXPECT_EQ(main_loop.services.tasks().size(), 0u);
  ASSERT_EQ(count(game::kernel::MainQueue::base), 1u);
  EXPECT_EQ(rttest::receive_value(g, game::kernel::MainQueue::base, false), rec + FrameRecord::done_msg);
  EXPECT_EQ(main_loop.state(GameState::current_frame), rec) << "the record is built again next time";
  EXPECT_EQ(words::frame_counter.get(g), 1u);
}

// The level stops at 0 even when a step would pass it, and from there falls by kFadeDark a frame:
// 0.2, 0, -0.25, -0.5, then -0.75 triggers the switch. The rectangle is drawn from the level at
// the start of the frame, which is why the first alpha is 255 - 51 = 204.
TEST_F(FrameTest, FadeOutStopsAtBlackThenGoesOnBelowItUntilTheSwitch) {
  g.write(kGs, GameState::fade_state, 2);
  g.write(kGs, GameState::fade_level, 0.2f);
  const float want[] = {0.0f, -kFadeDark, -2 * kFadeDark};
  for (float w : want) {
    frame_update();
    EXPECT_EQ(main_loop.state(GameState::fade_level), w);
    EXPECT_EQ(main_loop.state(GameState::fade_state), 2);
  }
  frame_update();  // -0.75 is below the switch level
  EXPECT_EQ(main_loop.state(GameState::mode), game::kernel::kModeSwitching);
  // The switch leaves the level at black and the state at 1, fading in, so the new mode starts
  // dark and brightens.
  EXPECT_EQ(main_loop.state(GameState::fade_level), 0.0f);
  EXPECT_EQ(main_loop.state(GameState::fade_state), 1);
  // 0.2 x 255 = 51, then black at 0 and opaque below it.
  EXPECT_EQ(main_loop.services.rect_alphas(), (std::vector<uint8_t>{204, 255, 255, 255}));
}

// The level goes 0.5, 0.75, 0.875 and then the top. The second rise is the fixed amount, because a
// step of 0 would otherwise leave the fade standing still.
TEST_F(FrameTest, FadeInRisesByTheStepOrAFixedAmountUpToTheTop) {
  g.write(kGs, GameState::fade_state, 1);
  g.write(kGs, GameState::fade_level, 0.5f);
  frame_update();  // step 0.5: + 0.5 x rate
  EXPECT_EQ(main_loop.state(GameState::fade_level), 0.5f + 0.5f * kFadeRate);
  main_loop.services.cutscene_playing_result.store(1);  // a step of 0 now: below the minimum
  frame_update();
  EXPECT_EQ(main_loop.state(GameState::fade_level), 0.75f + kFadeFixed);
  main_loop.services.cutscene_playing_result.store(0);
  // Another rise of 0.25 would give 1.125, so the level is held at kFadeTop and the fade ends.
  // This frame's rectangle still uses the 0.875 it began with, hence alpha 32.
  frame_update();
  EXPECT_EQ(main_loop.state(GameState::fade_level), kFadeTop);
  EXPECT_EQ(main_loop.state(GameState::fade_state), 0);
  EXPECT_EQ(main_loop.services.rect_alphas().back(), 255 - 223) << "0.875 x 255 = 223.1";
}

TEST_F(FrameTest, ScreenClearCounterMakesThatManyFramesBlack) {
  game::frontend::video::video_mode_countdown.set(g, 3);
  // Pipe sync, fill cycle type, combiner, render mode 0, fill colour and fill rectangle. The
  // colour is two 16-bit black pixels with their alpha bit set, and the rectangle's corner is the
  // last pixel, 319 by 239, in quarter-pixel fields.
  const std::vector<dlkit::Cmd> clear = {{0xE7000000, 0},          {0xE3000A01, 0x00300000},
                                         {0xFCFFFFFF, 0xFFFE793C}, {0xE200001C, 0},
                                         {0xF7000000, 0x00010001}, {0xF6000000 | 319u << 14 | 239u << 2, 0}};
  // The mode's own drawing still goes into the list; the clear comes after it and covers it.
  std::vector<dlkit::Cmd> black = {{kDrawMarker, 1}};
  black.insert(black.end(), clear.begin(), clear.end());
  black.push_back({0xE9000000, 0});
  black.push_back({0xDF000000, 0});
  for (int i = 0; i < 3; i++) {
    frame_update();
    EXPECT_EQ(last_list_after_begin(), black) << "frame " << i;
  }
  EXPECT_EQ(game::frontend::video::video_mode_countdown.get(g), 0);
  frame_update();
  EXPECT_EQ(last_list_after_begin().size(), 3u) << "the fourth frame is drawn";
}

// The close is noticed by the frame update itself: with pause_menus set and no menu open any more,
// it leaves pause before the rest of the frame runs.
TEST_F(FrameTest, ClosingThePauseMenuInPlayBringsPlayBack) {
  g.write(kGs, GameState::mode, game::kernel::kModePlay);
  g.write(kGs, GameState::pause_menus, 1);
  g.write(kGs, GameState::paused, 1);
  main_loop.services.menus_open.store(1);
  frame_update();
  EXPECT_EQ(main_loop.state(GameState::pause_menus), 1);
  EXPECT_EQ(main_loop.state(GameState::paused), 1) << "still open";
  main_loop.services.menus_open.store(0);
  // Empties the log so that the calls compared below begin with the frame in which the menu is
  // found closed.
  main_loop.services.calls.clear();
  frame_update();
  EXPECT_EQ(main_loop.state(GameState::pause_menus), 0);
  EXPECT_EQ(main_loop.state(GameState::paused), 0);
  EXPECT_EQ(game::screen::hud_slide_state.get(g), game::screen::kHudSlidingIn);
  const std::vector<std::string> calls = main_loop.services.calls.lines();
  const std::vector<std::string> want = {"menu_count_open",     "music_unduck",    "sound_ambient_on",
                                         "emitter_pool_resume", "rumble_init_all", "input_set_mode 1"};
  // Guards the begin() + 6 below. The log goes on with the ordinary calls of the frame, so just
  // its start is compared.
  ASSERT_GE(calls.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6), want);
}

TEST_F(FrameTest, StandAloneFadeStepsUseTheirOwnConstants) {
  call_guest(g, sym::fade_start_black, kGs);
  EXPECT_EQ(main_loop.state(GameState::fade_state), 1);
  EXPECT_EQ(main_loop.state(GameState::fade_level), 0.0f);
  // No frame_update runs in this test, so the step is set by hand. fade_step uses twice the rate
  // of the frame's own fade: 0.5 x (2 x 0.5) = 0.5.
  words::frame_step.set(g, 0.5f);
  call_guest(g, sym::fade_step, kGs);
  EXPECT_EQ(main_loop.state(GameState::fade_level), 0.5f * (2 * kFadeRate));
  // A level below 0 must draw as fully opaque, 255, and not wrap round when turned into a byte.
  g.write(kGs, GameState::fade_level, -0.5f);
  call_guest(g, sym::fade_draw, kGs);
  EXPECT_EQ(main_loop.services.rect_alphas(), (std::vector<uint8_t>{255}));
}

}  // namespace
