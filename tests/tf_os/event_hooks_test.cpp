// Event registrations and cartridge DMA.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/os/sym.h"
#include "tests/runtime/runtime_fixture.h"
#include "src/tf_os/hooks.h"
#include "src/tf_os/os_state.h"
#include "tests/shared/test_port.h"

namespace {

using game::guest::call_guest;

class EventHooksTest : public rttest::RuntimeTest {
 protected:
  // The hooks find their state in the process's Port.
  tftest::TestPort tp;
  tf::Port& port = tp.port;

  // The hooks keep their registrations in port.os, so it must be made before a test calls one of
  // them.
  void SetUp() override {
    RuntimeTest::SetUp();
    port.os.make();
  }
  void set_event(uint32_t event, uint32_t q, uint32_t msg) {
    call_guest(g, sym::set_event_message_hook, event, q, msg);
  }
  // The return register is set to a nonzero value first, so an answer of 0 must have been written
  // by the hook.
  int32_t pi_dma(uint32_t direction, uint32_t cart, uint32_t ram, uint32_t size) {
    g.set_v0(0x5555);
    call_guest(g, sym::pi_dma_hook, direction, cart, ram, size);
    return static_cast<int32_t>(g.v0());
  }
};

// The message numbers differ per event, so a registration stored in the wrong place would show.
// Posting to the runtime then tells which events it knows.
TEST_F(EventHooksTest, AudioAndPiEventsAreKeptByThePortAndOthersGoToTheRuntime) {
  const uint32_t ai = make_queue(0, 4), pi = make_queue(1, 4), sp = make_queue(2, 4);
  set_event(6, ai, 7);
  set_event(8, pi, 2001);
  set_event(4, sp, 667);
  uint32_t q, m;
  ASSERT_TRUE(port.os->hooks.ai_event.load(q, m));
  EXPECT_EQ(q, ai);
  EXPECT_EQ(m, 7u);
  ASSERT_TRUE(port.os->hooks.pi_event.load(q, m));
  EXPECT_EQ(q, pi);
  EXPECT_EQ(m, 2001u);
  runtime->post_event(rt::event::ai, rt::MessageKind::ai);
  runtime->post_event(rt::event::sp, rt::MessageKind::rsp);
  settle();
  EXPECT_EQ(count(ai), 0u) << "the runtime never learns of the AI event";
  EXPECT_EQ(count(sp), 1u) << "the runtime serves the SP event";
}

TEST_F(EventHooksTest, DmaFromTheCartridgeCopiesThenSendsThePiMessage) {
  std::vector<uint8_t> rom(0x20000);
  // Mixing in the higher bits keeps the pattern from repeating every 256 bytes: byte 0 is 0, but
  // byte 0x100 is 2. A copy from a wrong offset is therefore noticed.
  for (size_t i = 0; i < rom.size(); i++) rom[i] = static_cast<uint8_t>(i ^ (i >> 7));
  runtime->set_rom_for_tests(rom);
  const uint32_t pi = make_queue(0, 4);
  set_event(8, pi, 2001);
  // The address is taken modulo the cartridge window.
  EXPECT_EQ(pi_dma(0, 0xB0001230, 0x80400000, 0x400), 0);
  // 0xB0001230 is another address for cartridge address 0x10001230, so the data starts at ROM
  // offset 0x1230.
  for (uint32_t i = 0; i < 0x400; i++) ASSERT_EQ(g.u8(0x80400000 + i), rom[0x1230 + i]) << "byte " << i;
  EXPECT_EQ(g.u8(0x80400400), 0) << "nothing beyond the size";
  settle();
  ASSERT_EQ(count(pi), 1u);
  EXPECT_EQ(rttest::receive_value(g, pi, false), 2001);
}

TEST_F(EventHooksTest, DmaBeyondTheRomImageReadsZeros) {
  runtime->set_rom_for_tests(std::vector<uint8_t>(0x1000, 0xAB));
  // The target holds 0x77 beforehand, so the zeros checked below must have been written by the
  // transfer.
  g.fill(0x80400000, 0x77, 0x200);
  EXPECT_EQ(pi_dma(0, 0x10000F00, 0x80400000, 0x200), 0);
  // The copy starts at offset 0xF00 of a 0x1000-byte image. The first 0x100 bytes come from the
  // image and the other 0x100 lie past its end.
  EXPECT_EQ(g.u8(0x80400000), 0xAB);
  EXPECT_EQ(g.u8(0x804000FF), 0xAB);
  EXPECT_EQ(g.u8(0x80400100), 0x00) << "past the image's end";
  EXPECT_EQ(g.u8(0x804001FF), 0x00);
}

// A game that waits for the transfer's message would stop there if an ignored write sent none, so
// completion is reported all the same.
TEST_F(EventHooksTest, DmaToTheCartridgeCopiesNothingButStillSendsAndAnswers0) {
  runtime->set_rom_for_tests(std::vector<uint8_t>(0x1000, 0xAB));
  const uint32_t pi = make_queue(0, 4);
  set_event(8, pi, 2001);
  g.fill(0x80400000, 0x77, 0x100);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pi_dma(1, 0x10000100, 0x80400000, 0x100), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[tf] osPiRawStartDma: write to cart 10000100 ignored\n");
  // The RAM side must keep its fill. A transfer run in the wrong direction would put 0xAB there.
  for (uint32_t i = 0; i < 0x100; i++) ASSERT_EQ(g.u8(0x80400000 + i), 0x77) << "byte " << i;
  settle();
  EXPECT_EQ(count(pi), 1u);
}

// With no queue registered there is nowhere to send a message, but the copy must still take place
// and the answer must still be 0.
TEST_F(EventHooksTest, DmaBeforeThePiEventIsRegisteredSendsNothing) {
  runtime->set_rom_for_tests(std::vector<uint8_t>(0x1000, 0xAB));
  EXPECT_EQ(pi_dma(0, 0x10000000, 0x80400000, 4), 0);
  EXPECT_EQ(g.u8(0x80400000), 0xAB);
}

}  // namespace
