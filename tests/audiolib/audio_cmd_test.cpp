// Every opcode's encoder against words written out by hand.
#include <gtest/gtest.h>

#include "game/records/audiolib/audio_cmd.h"

namespace audiotest {
namespace {

using namespace game::audiolib;

// Compares the two 32-bit words each encoder returns with constants written by hand, so no guest
// memory or fixture is involved. Building the table already calls the encoders; the loop then
// checks the stored results row by row, and the row's name identifies a failure.
struct Case {
  const char* name;
  CmdWords got;
  CmdWords want;
};

TEST(AudioCommand, EncodersGiveTheMicrocodesWords) {
  // In the expected words the top byte of w0 is the opcode, 0x01 to 0x0F, with flags or small
  // operands below it. The rows marked as masked pass a KSEG address and expect the physical one:
  // 0x80123458 becomes 0x00123458. Negative operands must stay within their 16 bits: -2 gives
  // 0x0904FFFE, with the opcode and flag bytes intact.
  const Case cases[] = {
      {"decode, first, state masked", cmd::decode_adpcm(kCmdFirst, 0x80123458), {0x01010000, 0x00123458}},
      {"decode, loop, KSEG1 state masked", cmd::decode_adpcm(kCmdLoop, 0xA0123460), {0x01020000, 0x00123460}},
      {"clear", cmd::clear(DMEM_DRY_LEFT, 0x140), {0x02000440, 0x00000140}},
      {"env mix after a change", cmd::env_mix(kEnvMixFirst, 0x00345670), {0x03090000, 0x00345670}},
      {"env mix continuing", cmd::env_mix(kEnvMixContinue, 0x00345670), {0x03080000, 0x00345670}},
      {"load", cmd::load(0x00123400), {0x04000000, 0x00123400}},
      {"resample, first, pitch", cmd::resample(kCmdFirst, 0x8000, 0x00222220), {0x05018000, 0x00222220}},
      {"save: the address as given", cmd::save(0x00260000), {0x06000000, 0x00260000}},
      {"segment", cmd::segment(), {0x07000000, 0}},
      {"set buffer, main form", cmd::set_buffer(DMEM_VOICE_IN, DMEM_SCRATCH, 0x140), {0x08000140, 0x00000140}},
      {"set buffer, main form, output", cmd::set_buffer(0, DMEM_DRY_LEFT, 0x140), {0x08000000, 0x04400140}},
      {"set buffer, aux form",
       cmd::set_buffer_aux(DMEM_DRY_RIGHT, DMEM_WET_LEFT, DMEM_WET_RIGHT),
       {0x08080580, 0x06C00800}},
      {"volume: current left", cmd::volume_current_left(0x1234), {0x09061234, 0}},
      {"volume: current right, negative", cmd::volume_current_right(-2), {0x0904FFFE, 0}},
      {"volume: left target and rate", cmd::volume_target_left(0x4000, 1, 0x8000), {0x09024000, 0x00018000}},
      {"volume: right target and rate", cmd::volume_target_right(0x7FFF, 0x7FFF, 0xFFFF), {0x09007FFF, 0x7FFFFFFF}},
      {"volume: dry and wet", cmd::volume_dry_wet(0x5A82, -1), {0x09085A82, 0x0000FFFF}},
      {"move", cmd::move(DMEM_WET_RIGHT, DMEM_WET_LEFT, 0x140), {0x0A000800, 0x06C00140}},
      {"load table", cmd::load_table(0x20, 0x00111100), {0x0B000020, 0x00111100}},
      {"mix at unity", cmd::mix(kUnityGain, DMEM_WET_LEFT, DMEM_DRY_LEFT), {0x0C007FFF, 0x06C00440}},
      {"mix, negative gain",
       cmd::mix(static_cast<int16_t>(0xDA83), DMEM_WET_LEFT, DMEM_WET_LEFT),
       {0x0C00DA83, 0x06C006C0}},
      {"interleave", cmd::interleave(DMEM_DRY_LEFT, DMEM_DRY_RIGHT), {0x0D000000, 0x04400580}},
      {"pole filter, first", cmd::pole_filter(kCmdFirst, 0x1234, 0x00333330), {0x0E011234, 0x00333330}},
      {"set loop, state masked", cmd::set_loop(0x80123480), {0x0F000000, 0x00123480}},
  };
  for (const Case& c : cases) {
    // EXPECT instead of ASSERT, and one check per word, so a single run reports which half of
    // which rows differs.
    EXPECT_EQ(c.got.w0, c.want.w0) << c.name;
    EXPECT_EQ(c.got.w1, c.want.w1) << c.name;
  }
}

}  // namespace
}  // namespace audiotest
