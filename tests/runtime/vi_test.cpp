// The VI: retraces, the registers a display mode gives, frame-buffer swaps,
// the game hold (no retrace message, screen updates go on) and the receive
// hook on the game's main queue.
#include <string>
#include <vector>

#include "tests/support/fake_renderer.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/ring_events.h"
#include "game/os/sym.h"

namespace {

using guest::Guest;
using rttest::receive_value;
using rttest::RuntimeTest;

// Steps the VI by hand: retraces() runs a number of retraces and lets the threads settle, and the
// tests then look at message counts, the register block and what the fake renderer recorded. A
// mode or buffer that the game sets shows in the registers only after the next retrace, so the
// tests make their calls first and then step. The hold flag, the ring log hook and the receive
// hook are global to the process and are put back after use.
std::atomic<int> g_vi_callbacks{0};
void count_vi_callback() { g_vi_callbacks.fetch_add(1); }

class ViTest : public RuntimeTest {
 protected:
  rt::RuntimeStartConfig start_config() override {
    // Set before the runtime starts, so the fake renderer reports into this test's own state.
    tftest::g_fake_renderer = &renderer;
    g_vi_callbacks.store(0);
    rt::RuntimeStartConfig c;
    c.renderer.create_render_context = tftest::make_fake_renderer;
    c.events.vi_callback = count_vi_callback;
    return c;
  }
  void TearDown() override {
    // Cleared here as well as in the tests, so a test that stops early cannot leave the next one
    // held.
    rt::game_hold_flag.store(false);
    RuntimeTest::TearDown();
  }
  // The retraces follow one another without a pause; only after the last one do the threads get to
  // settle.
  void retraces(int n) {
    for (int i = 0; i < n; i++) runtime->retrace();
    settle();
  }
  uint32_t vi(int reg) { return rt::get_vi_registers()[reg]; }

  tftest::FakeRendererState renderer;
};

TEST_F(ViTest, WhileHeldNoRetraceMessageArrivesYetScreenUpdatesAndTheCallbackGoOn) {
  uint32_t q = make_queue(0, 8);
  runtime->set_vi_event(q, 666, 1);
  runtime->set_game_started(true);
  retraces(2);
  EXPECT_EQ(count(q), 2u);
  rt::game_hold_flag.store(true);
  retraces(3);
  EXPECT_EQ(count(q), 2u) << "no retrace message while the game is held";
  // Two updates from before the hold and three during it.
  EXPECT_EQ(renderer.screens.load(), 5);
  EXPECT_EQ(g_vi_callbacks.load(), 5);
  rt::game_hold_flag.store(false);
  retraces(1);
  EXPECT_EQ(count(q), 3u);
}

TEST_F(ViTest, RetraceMessagesComeEveryNthRetraceOnceTheGameHasStarted) {
  uint32_t q = make_queue(0, 8);
  game::guest::call_guest(g, sym::vi_set_event_recomp, q, 666u, 3u);
  // Three retraces are one full period, so the first message is due on the third retrace after the
  // start whether or not the countdown ran before it.
  retraces(3);
  EXPECT_EQ(count(q), 0u) << "not before the game has started";
  runtime->set_game_started(true);
  retraces(2);
  EXPECT_EQ(count(q), 0u);
  retraces(1);
  EXPECT_EQ(count(q), 1u);
  // The countdown restarts even when the held retrace sends nothing.
  rt::game_hold_flag.store(true);
  // A whole period ends while held and its message is lost, not kept for later: two more retraces
  // bring nothing and the third brings the next one.
  retraces(3);
  rt::game_hold_flag.store(false);
  retraces(2);
  EXPECT_EQ(count(q), 1u);
  retraces(1);
  EXPECT_EQ(count(q), 2u);
  EXPECT_EQ(receive_value(g, q, false), 666);
}

constexpr uint32_t kMode = rttest::RuntimeTest::kDataBase;
constexpr uint32_t kFrameBuffer = 0x80380000;

void write_mode(Guest& g) {
  // A 320-wide 16-bit mode.
  const uint32_t kWords[rt::vi_mode::words] = {0x02000000, 0x0000311E, 320,        0x03E52239, 0x0000020D,
                                               0x00000C15, 0x0C150C15, 0x006C02EC, 0x00000200, 0x00000000,
                                               0x00000280, 0x00000400, 0x002501FF, 0x000E0204, 0x00000002,
                                               0x00000280, 0x00000400, 0x002501FF, 0x000E0204, 0x00000002};
  // Word i lies at kMode + 4 x i. Word 10, the first field's origin, is therefore at 0x28 and word
  // 17, the second field's vertical window, at 0x44; the adjusted-mode test writes to these
  // offsets.
  for (int i = 0; i < rt::vi_mode::words; i++) g.write_u32(kMode + 4u * static_cast<uint32_t>(i), kWords[i]);
}

TEST_F(ViTest, TheModeAndTheSwappedBufferReachTheRegistersAtTheNextRetrace) {
  write_mode(g);
  game::guest::call_guest(g, sym::vi_set_mode_recomp, kMode);
  game::guest::call_guest(g, sym::vi_swap_buffer_recomp, kFrameBuffer);
  EXPECT_EQ(game::guest::call_guest<uint32_t>(g, sym::vi_get_current_framebuffer_recomp), 0u)
      << "not before the retrace";
  retraces(1);
  EXPECT_EQ(game::guest::call_guest<uint32_t>(g, sym::vi_get_current_framebuffer_recomp), kFrameBuffer);
  EXPECT_EQ(vi(rt::vi_reg::status), 0x311Eu);
  // The buffer's physical address 0x00380000 plus the mode's origin 0x280, which is 640 bytes or
  // one line of 320 16-bit pixels.
  EXPECT_EQ(vi(rt::vi_reg::origin), 0x00380280u);
  EXPECT_EQ(vi(rt::vi_reg::width), 320u);
  EXPECT_EQ(vi(rt::vi_reg::h_start), 0x006C02ECu);
  EXPECT_EQ(vi(rt::vi_reg::v_start), 0x002501FFu);
  EXPECT_EQ(vi(rt::vi_reg::x_scale), 0x200u);
  EXPECT_EQ(vi(rt::vi_reg::y_scale), 0x400u);
  EXPECT_EQ(renderer.origin_at_screen.load(), 0x00380280u) << "the block is refreshed before update_screen";
  EXPECT_EQ(rt::display_refresh_rate(), 144u);
  EXPECT_EQ(rt::resolution_scale(), 3.0f);
}

// The copy of a mode that the game's video mode code adjusts: the first
// field's origin word 0, the second field's one line (twice the width), and
// each field its own vertical window. The second field's registers are
// shown: the picture starts at the frame's first line, not the line before.
TEST_F(ViTest, AnAdjustedModeShowsItsSecondFieldOneLineIntoTheFrame) {
  write_mode(g);
  g.write_u32(kMode + 0x28, 0);           // first field: origin 0,
  g.write_u32(kMode + 0x30, 0x00300200);  // its own vertical window
  g.write_u32(kMode + 0x44, 0x00270201);  // second field's window
  game::guest::call_guest(g, sym::vi_set_mode_recomp, kMode);
  game::guest::call_guest(g, sym::vi_swap_buffer_recomp, kFrameBuffer);
  retraces(1);
  // The first field's origin of 0 would have given 0x00380000, so the 0x280 shows that the second
  // field was used.
  EXPECT_EQ(vi(rt::vi_reg::origin), 0x00380280u);
  EXPECT_EQ(vi(rt::vi_reg::v_start), 0x00270201u);
  EXPECT_EQ(vi(rt::vi_reg::y_scale), 0x400u);
}

TEST_F(ViTest, BlackYScaleAndSpecialFeaturesChangeTheirRegisters) {
  write_mode(g);
  game::guest::call_guest(g, sym::vi_set_mode_recomp, kMode);
  game::guest::call_guest(g, sym::vi_black_recomp, 1u);
  // Scales the mode's own value: 0x400 x 0.5 is the 0x200 expected below.
  game::guest::call_guest(g, sym::vi_set_y_scale_recomp, 0.5f);
  // Dither filter on, divot off, gamma off.
  game::guest::call_guest(g, sym::vi_set_special_features_recomp, 0x40u | 0x20u | 0x02u);
  retraces(1);
  // Black works by clearing the horizontal window; the y scale and the status keep their values.
  EXPECT_EQ(vi(rt::vi_reg::h_start), 0u);
  EXPECT_EQ(vi(rt::vi_reg::y_scale), 0x200u);
  EXPECT_EQ(vi(rt::vi_reg::status),
            (0x311Eu | rt::vi_ctrl::dither_filter) & ~(rt::vi_ctrl::divot | rt::vi_ctrl::gamma));
  // Lifting black brings the mode's window back without setting the mode again.
  game::guest::call_guest(g, sym::vi_black_recomp, 0u);
  retraces(1);
  EXPECT_EQ(vi(rt::vi_reg::h_start), 0x006C02ECu);
}

TEST_F(ViTest, TheRingLogGetsTheSwapAndTheScreenUpdateOrigin) {
  tftest::capture_ring_events();
  write_mode(g);
  game::guest::call_guest(g, sym::vi_set_mode_recomp, kMode);
  game::guest::call_guest(g, sym::vi_swap_buffer_recomp, kFrameBuffer);
  retraces(1);
  // Taken off before the events are read, so that nothing is added to the list during the
  // comparison.
  rt::set_ring_log_hook(nullptr);
  // The swap is logged when the game asks for it, the origin at the retrace that shows it, hence
  // this order.
  EXPECT_EQ(tftest::ring_events(),
            (std::vector<tftest::RingEvent>{{"vi swap buffer", kFrameBuffer}, {"screen update origin", 0x00380280u}}));
}

// --- the receive hook ---

std::atomic<int> g_before{0}, g_polls{0}, g_polls_to_fail{0};
void hook_before() { g_before.fetch_add(1); }
bool hook_poll() {
  g_polls.fetch_add(1);
  // fetch_sub returns the value before the subtraction. Starting from 2, the polls see 2, 1 and 0,
  // so two fail and the third succeeds.
  return g_polls_to_fail.fetch_sub(1) <= 0;
}

TEST_F(ViTest, OnlyAReceiveOnTheHookedQueueRunsTheHookAndWaitsForThePoll) {
  uint32_t hooked = make_queue(0, 4), other = make_queue(1, 4);
  g_before.store(0);
  g_polls.store(0);
  g_polls_to_fail.store(2);
  rt::set_receive_hook(hooked, hook_before, hook_poll);
  // Both messages are queued before the thread starts, so neither receive has to wait for one and
  // any delay comes from the poll.
  rttest::send(g, hooked, 1, false);
  rttest::send(g, other, 2, false);
  std::vector<std::string> log;
  spawn(1, 10, [&](Guest& tg) {
    log.push_back("other " + std::to_string(receive_value(tg, other)));
    log.push_back("hooked " + std::to_string(receive_value(tg, hooked)));
  });
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"other 2"}));
  EXPECT_EQ(g_before.load(), 1);
  // The receive on the other queue ran neither part of the hook; this one poll belongs to the
  // hooked queue and failed, so the thread is still inside its receive.
  EXPECT_EQ(g_polls.load(), 1);
  EXPECT_EQ(count(hooked), 0u) << "the message is taken before the poll loop";
  // Each failed poll yields until a host message or about 1 ms of clock.
  runtime->advance_clock(1000000);
  settle();
  EXPECT_EQ(g_polls.load(), 2);
  // Sent to the other queue on purpose: a host message ends the yield even if it is not for the
  // hooked queue. The third poll then succeeds and the receive returns.
  runtime->post(other, 3, false, rt::MessageKind::vi);
  settle();
  EXPECT_EQ(g_polls.load(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"other 2", "hooked 1"}));
  // The hook is global, so a later test could otherwise run it on a queue at the same address.
  rt::set_receive_hook(0, nullptr, nullptr);
}

}  // namespace
