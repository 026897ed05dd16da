// The command loop: batches, the handler table, the end of a task and the
// unhandled jump target.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/audiokit/audio_task.h"
#include "rsp.nv/aspMain.h"
#include "lib/runtime/rsp.h"

namespace rsptest {
using namespace audiokit;
namespace {

class AudioMachine : public ::testing::Test {
 protected:
  // DMEM bytes outside what the runtime writes, marked to see what changes.
  void prepare(const AudioList& list) {
    mem.prepare(list, ucode_data_image());
    for (uint32_t a = 0x380; a < 0x4C0; a++) mem.set_d8(a, 0xA5);
    mem.set_d32(0x320, 0x00123456);
  }
  TaskMemory mem;
};

TEST_F(AudioMachine, EmptyListClearsSegmentZeroAndReadsNothing) {
  AudioList list;
  prepare(list);
  ASSERT_EQ(mem.run(), 1);
  EXPECT_EQ(mem.d32(0x320), 0u);
  for (uint32_t a = 0x380; a < 0x4C0; a++) ASSERT_EQ(mem.d8(a), 0xA5) << "batch byte 0x" << std::hex << a;
}

TEST_F(AudioMachine, EightByteListRunsOneCommandThroughTheProcessDmem) {
  AudioList list;
  list.set_segment(3, 0x00ABCDEF);
  prepare(list);
  std::copy(mem.dmem.begin(), mem.dmem.end(), rt::dmem());
  ASSERT_EQ(rsp::aspMain(mem.guest(), 0x04001080), 1);
  std::copy(rt::dmem(), rt::dmem() + rt::kDmemSize, mem.dmem.begin());
  EXPECT_EQ(mem.d32(0x32C), 0x00ABCDEFu);
  EXPECT_EQ(mem.d32(0x388), 0xA5A5A5A5u);  // exactly 8 bytes fetched
}

TEST_F(AudioMachine, LongListRunsAFullBatchThenTheRest) {
  AudioList list;
  for (uint32_t i = 0; i < 41; i++) list.set_segment(1 + i % 15, 0x1000 + i);
  ASSERT_EQ(list.bytes(), 328u);
  prepare(list);
  ASSERT_EQ(mem.run(), 1);
  // Command 40 came alone in the second batch; the first batch's commands 1..39 are still behind it.
  EXPECT_EQ(mem.d32(0x384), list.words()[81]);
  EXPECT_EQ(mem.d32(0x388), list.words()[2]);
  EXPECT_EQ(mem.d32(0x4BC), list.words()[79]);
  EXPECT_EQ(mem.d32(0x320 + 4 * 10), 0x1000u + 39);  // command 39, the last of the first batch
  EXPECT_EQ(mem.d32(0x320 + 4 * 11), 0x1000u + 40);
}

TEST_F(AudioMachine, OpcodeIsTakenModulo128) {
  // adpcm_decode as 0x01 and as 0x81, with a state to load and frames to decode.
  TaskMemory results[2];
  for (uint32_t high = 0; high < 2; high++) {
    mem = TaskMemory{};
    AudioList list;
    list.set_buffers(0x000, 0x100, 64);
    list.load_buffer(0x030000);
    list.set_buffers(0x000, 0x100, 64);
    list.cmd(AudioList::op(1 | high << 7, 0), 0x031000);
    for (uint32_t i = 0; i < 0x40; i++) mem.set_g8(0x030000 + i, static_cast<uint8_t>(i * 37 + 5));
    for (uint32_t i = 0; i < 32; i++) mem.set_g8(0x031000 + i, static_cast<uint8_t>(i * 11));
    prepare(list);
    ASSERT_EQ(mem.run(), 1);
    results[high] = mem;
  }
  for (uint32_t a = 0x5C0; a < 0x1000; a++) ASSERT_EQ(results[0].d8(a), results[1].d8(a)) << std::hex << a;
  for (uint32_t a = 0x031000; a < 0x031020; a++) ASSERT_EQ(results[0].g8(a), results[1].g8(a)) << std::hex << a;
  EXPECT_NE(results[0].g8(0x031010), 11 * 0x10);  // the state was written back
}

TEST_F(AudioMachine, OnlyTheLow12BitsOfATableEntryCount) {
  AudioList list;
  list.set_segment(5, 0x00000777);
  prepare(list);
  mem.set_d16(0x010 + 2 * 7, 0xF2D0);
  ASSERT_EQ(mem.run(), 1);
  EXPECT_EQ(mem.d32(0x334), 0x777u);
}

TEST_F(AudioMachine, UnknownTargetPrintsTheRegistersAndEndsWithThree) {
  AudioList list;
  list.set_segment(1, 0x00111111);
  list.set_segment(2, 0x00222222);
  list.set_segment(3, 0x00333333);
  prepare(list);
  mem.set_d16(0x010 + 2 * 7, 0x0123);
  testing::internal::CaptureStdout();
  int result = mem.run();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 3);
  EXPECT_EQ(mem.d32(0x324), 0u);  // nothing ran
  const std::string first = "Unhandled jump target 0x0123 in microcode aspMain, coming from [rsp.nv\\aspMain:";
  ASSERT_EQ(out.compare(0, first.size(), first), 0) << out;
  size_t end = out.find("]\n");
  ASSERT_NE(end, std::string::npos) << out;
  EXPECT_GT(std::stoi(out.substr(first.size(), end - first.size())), 0);
  // Four lines of eight registers, read back and printed again with the same format.
  const char* formats[4] = {
      "Register dump: r0  = %08X r1  = %08X r2  = %08X r3  = %08X r4  = %08X r5  = %08X r6  = %08X r7  = %08X\n",
      "               r8  = %08X r9  = %08X r10 = %08X r11 = %08X r12 = %08X r13 = %08X r14 = %08X r15 = %08X\n",
      "               r16 = %08X r17 = %08X r18 = %08X r19 = %08X r20 = %08X r21 = %08X r22 = %08X r23 = %08X\n",
      "               r24 = %08X r25 = %08X r26 = %08X r27 = %08X r28 = %08X r29 = %08X r30 = %08X r31 = %08X\n"};
  std::string dump = out.substr(end + 2);
  unsigned r[32];
  std::string again;
  for (int line = 0; line < 4; line++) {
    unsigned* v = r + 8 * line;
    std::string scan = formats[line];
    for (size_t p; (p = scan.find("%08X")) != std::string::npos;) scan.replace(p, 4, "%X");
    size_t pos = 0;
    for (int k = 0; k < line; k++) pos = dump.find('\n', pos) + 1;
    ASSERT_EQ(sscanf(dump.c_str() + pos, scan.c_str(), v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7), 8) << dump;
    char text[160];
    snprintf(text, sizeof text, formats[line], v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    again += text;
  }
  EXPECT_EQ(again, dump);
  EXPECT_EQ(r[0], 0u);
  EXPECT_EQ(r[24], 0x07000000u);  // the command words and the table entry
  EXPECT_EQ(r[25], 0x01111111u);
  EXPECT_EQ(r[26], 0x123u);
}

}  // namespace
}  // namespace rsptest
