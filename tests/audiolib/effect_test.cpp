// The effect delay network: loads and saves split at the delay line's end,
// which taps store their output, parameter changes, the low-pass
// coefficients and the choice of parameter table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/audiolib/buses.h"
#include "game/audiolib/effect.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/audiolib/voice_chain.h"
#include "game/guest/call.h"
#include "game/records/audiolib/audio_cmd.h"
#include "lib/guest/address.h"
#include "tests/audiolib/support/voice_chain_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using F = EffectFilter;

// Calls the library's effect routines on guest memory and compares the command words they emit and
// the fields they leave behind. Opening a real synth builds the delay filter from a parameter
// table written beforehand; the fixture then finds it through the driver's aux bus and keeps its
// address and line base for the helpers. Positions in the line are byte addresses, while lengths
// and tap offsets in the table count 16-bit samples.
constexpr uint32_t kParams = 0x80181000;
constexpr uint32_t kValue = 0x80181400;
constexpr uint32_t kLowPass = 0x80181500;
constexpr int32_t kK = 160;

uint32_t opcode(const CmdWords& c) { return c.w0 >> 24; }

// The helpers read fx and base, so open_effect has to run before them. A test that opens several
// synths in one body restores the fakes and calls SetUp itself, since gtest sets up once per test.
class EffectTest : public VoiceChainTest {
 protected:
  uint32_t open_effect(int32_t length, const std::vector<EffectTap>& taps) {
    write_effect_table(g, kParams, length, taps);
    open_real({.voices = 1, .effect_type = effect_params::kCustomType, .effect_params = kParams});
    fx = g.read(driver, SynthDriver::aux_bus) + AuxBus::effect;
    base = g.read(fx, F::base);
    return fx;
  }
  uint32_t end() const { return base + 2u * static_cast<uint32_t>(g.read(fx, F::length)); }
  uint32_t tap(uint32_t i) const { return g.read(fx, F::taps) + i * DelayTap::size; }
  std::vector<CmdWords> effect_pull() {
    const uint32_t list_end = call_guest<uint32_t>(g, sym::effect_pull, fx, 0u, kK, 0, kCommandList);
    return commands(g, kCommandList, list_end);
  }
  // The saves after the fold of the wet pair has been stored, as addresses.
  std::vector<uint32_t> tap_saves(const std::vector<CmdWords>& cmds) {
    // The first save is taken to be the fold and is dropped. This holds only while the fold is
    // stored in one part: a write position less than a chunk before the line's end would give it a
    // second save, counted here as a tap's.
    std::vector<uint32_t> out;
    bool fold_saved = false;
    for (const CmdWords& c : cmds) {
      if (opcode(c) != AUDIO_CMD_SAVE) continue;
      if (fold_saved) out.push_back(c.w1);
      fold_saved = true;
    }
    return out;
  }

  uint32_t fx = 0;
  uint32_t base = 0;
};

TEST_F(EffectTest, LoadsAndSavesSplitAtTheLineEnd) {
  struct Case {
    const char* name;
    int32_t pos;     // bytes from the base
    int32_t at;      // where the first part goes, bytes from the base
    int32_t before;  // bytes up to the end; -1: one part
    int32_t after;   // samples from the base
  };
  // A line of 1024 samples ends 2048 bytes after its base.
  const Case cases[] = {
      {"inside the line", 200, 200, -1, 0},
      {"ending exactly at the end", 2048 - 320, 2048 - 320, -1, 0},
      {"crossing the end: up to the end, then from the base", 2048 - 120, 2048 - 120, 120, 100},
      {"below the base: moved up a line first", -120, 2048 - 120, 120, 100},
      {"at the end: nothing there, all from the base", 2048, 2048, 0, 160},
  };
  open_effect(1024, {});
  const uint32_t buffer = DMEM_SCRATCH + 0x40;
  const uint32_t b = 2 * kK;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A negative position relies on unsigned wrap: -120 cast and added gives base - 120, which the
    // routine has to lift by one line length to base + 1928.
    const uint32_t pos = base + static_cast<uint32_t>(c.pos);
    const uint32_t at = guest::physical(base + static_cast<uint32_t>(c.at));
    const uint32_t from_base = guest::physical(base);
    std::vector<CmdWords> load, save;
    if (c.before < 0) {
      load = {cmd::set_buffer(buffer, 0, b), cmd::load(at)};
      save = {cmd::set_buffer(0, buffer, b), cmd::save(at)};
    } else {
      // The cases give the first part in bytes and the second in samples: 120 bytes and 100
      // samples make 120 + 200 = 320 bytes, the whole chunk. At the end itself the first part is 0
      // bytes, yet its two commands are still expected.
      const auto before = static_cast<uint32_t>(c.before), after = 2 * static_cast<uint32_t>(c.after);
      load = {cmd::set_buffer(buffer, 0, before), cmd::load(at), cmd::set_buffer(buffer + before, 0, after),
              cmd::load(from_base)};
      save = {cmd::set_buffer(0, buffer, before), cmd::save(at), cmd::set_buffer(0, buffer + before, after),
              cmd::save(from_base)};
    }
    // Only the load is expected to finish by setting the count back to the full 320 bytes; after a
    // split it would otherwise stay at the second part's size. The save ends on its last transfer.
    load.push_back(cmd::set_buffer(0, 0, b));
    uint32_t e = call_guest<uint32_t>(g, sym::effect_load_delay, fx, pos, buffer, kK, kCommandList);
    EXPECT_EQ(commands(g, kCommandList, e), load);
    e = call_guest<uint32_t>(g, sym::effect_save_delay, fx, pos, buffer, kK, kCommandList);
    EXPECT_EQ(commands(g, kCommandList, e), save);
  }
}

TEST_F(EffectTest, AWritePositionOnTheEndIsNotWrapped) {
  open_effect(3 * kK, {});
  // Three chunks of 320 bytes fill the 960-byte line exactly and leave the write position on its
  // end instead of back at the base.
  for (int i = 0; i < 3; i++) effect_pull();
  ASSERT_EQ(g.read(fx, F::write_pos), end());

  const std::vector<CmdWords> got = effect_pull();
  const CmdWords fold = cmd::mix(0x5A82, DMEM_WET_RIGHT, DMEM_WET_LEFT);
  auto it = std::find(got.begin(), got.end(), fold);
  ASSERT_GE(std::distance(it, got.end()), 5);
  const std::vector<CmdWords> want = {cmd::set_buffer(0, DMEM_WET_LEFT, 0), cmd::save(guest::physical(end())),
                                      cmd::set_buffer(0, DMEM_WET_LEFT, 2 * kK), cmd::save(guest::physical(base))};
  EXPECT_EQ(std::vector<CmdWords>(it + 1, it + 5), want);
  // The advance starting from the end goes past it and wraps by one line length: end + 320 becomes
  // base + 320.
  EXPECT_EQ(g.read(fx, F::write_pos), base + 2 * kK);
}

TEST_F(EffectTest, WhichTapsStoreTheirOutputInTheLine) {
  struct Case {
    const char* name;
    EffectTap tap;
    std::vector<char> saves;  // 'o' the output position, 'i' the input position
  };
  const EffectTap plain{.input = 40, .output = 200, .feed_forward = 0x4000, .gain = 0x2000};
  auto with = [&](int32_t rate, int32_t cutoff, int32_t feedback) {
    EffectTap t = plain;
    t.mod_rate = rate;
    t.mod_depth = rate ? 10 : 0;
    t.cutoff = cutoff;
    t.feedback = feedback;
    return t;
  };
  const Case cases[] = {
      {"plain: after the feed-forward and at the end", plain, {'o', 'o'}},
      {"with feedback the input in between", with(0, 0, 0x1000), {'o', 'i', 'o'}},
      {"a low-pass: only at the end", with(0, 0x2000, 0), {'o'}},
      {"a modulator: never", with(500, 0, 0), {}},
      {"a modulator and a low-pass: never", with(500, 0x2000, 0), {}},
      {"a modulator, a low-pass and feedback: the input only", with(500, 0x2000, 0x1000), {'i'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.restore();
    SetUp();
    open_effect(2048, {c.tap});
    const uint32_t wp = base + 2048;
    // Half way into the 4096-byte line the fold at wp, the output at wp - 400 and the input at wp
    // - 80 each fit without a split, so each expected save is one command.
    g.write(fx, F::write_pos, wp);
    std::vector<uint32_t> want;
    for (char s : c.saves)
      want.push_back(guest::physical(wp - 2 * static_cast<uint32_t>(s == 'o' ? c.tap.output : c.tap.input)));
    EXPECT_EQ(tap_saves(effect_pull()), want);
  }
}

TEST_F(EffectTest, AModulatedTapResamplesAroundItsDriftingPosition) {
  // Span 160 samples, depth 8, 0.2 of phase a chunk from the mid-point: the
  // drift runs 1.6, 3.2, 3.2 (the sawtooth wraps), 1.6 samples.
  open_effect(4096, {{.input = 40, .output = 200, .gain = 0x2000, .mod_rate = 500, .mod_depth = 10}});
  const uint32_t d = tap(0);
  const uint32_t mod = g.read(d, DelayTap::modulator);
  // Replaces the values set at opening with round ones. The step is per sample, so the 160 samples
  // of a chunk advance the phase by 0.2.
  g.write(d, DelayTap::mod_step, 0.2f / kK);
  g.write(d, DelayTap::mod_depth, 8.0f);
  ASSERT_EQ(g.read(d, DelayTap::mod_phase), 0.5f);
  // The 3 samples beyond 1024 put the reads off an 8-byte boundary: with an aligned base, 1027 -
  // 200 = 827 is 3 samples past one, and the later chunks start 1, 2 and 3 past.
  g.write(fx, F::write_pos, base + 2 * 1027);
  struct Chunk {
    uint32_t pitch;  // trunc(32768 (1 - trunc(drift / 160 * 32768) / 32768))
    int32_t read;    // samples the resampler takes: the fraction carried plus ratio x k
    int32_t offset;  // the drift of the read position afterwards
    float fraction;
  };
  // The first row traced: 1.6 / 160 * 32768 truncates to 327, so the pitch is 32768 - 327 = 32441.
  // Over 160 samples that ratio takes 158.4033: 158 are read, the fraction is carried, and the
  // offset becomes 158 - 160 = -2. The next chunk takes 156.8018 + 0.4033, hence 157 and -5.
  const Chunk chunks[] = {
      {32441, 158, -2, 0.4033203125f},
      {32113, 157, -5, 0.205078125f},
      {32113, 157, -8, 0.0068359375f},
      {32441, 158, -10, 0.41015625f},
  };
  int32_t offset = 0;
  uint32_t flags = kCmdFirst;
  for (const Chunk& c : chunks) {
    SCOPED_TRACE(c.pitch);
    const uint32_t wp = g.read(fx, F::write_pos);
    const uint32_t pos = wp - 2 * static_cast<uint32_t>(200 - offset);
    // The load starts on the 8-byte boundary below pos, so it fetches align extra samples, and the
    // resampler's input address skips them.
    const uint32_t align = (pos >> 1) & 3;
    const std::vector<CmdWords> cmds = effect_pull();
    const auto it =
        std::find_if(cmds.begin(), cmds.end(), [](const CmdWords& w) { return opcode(w) == AUDIO_CMD_RESAMPLE; });
    ASSERT_NE(it, cmds.end());
    ASSERT_GE(it - cmds.begin(), 4);
    const std::vector<CmdWords> want{
        cmd::set_buffer(DMEM_MOD_IN, 0, 2 * (static_cast<uint32_t>(c.read) + align)),
        cmd::load(guest::physical(pos - 2 * align)),
        cmd::set_buffer(0, 0, 2 * (static_cast<uint32_t>(c.read) + align)),
        cmd::set_buffer(DMEM_MOD_IN + 2 * align, DMEM_VOICE_IN, 2 * kK),
        cmd::resample(flags, c.pitch, guest::physical(g.read(mod, Resampler::state))),
    };
    EXPECT_EQ(std::vector<CmdWords>(it - 4, it + 1), want);
    EXPECT_EQ(g.read(d, DelayTap::mod_offset), c.offset);
    EXPECT_EQ(g.read(mod, Resampler::fraction), c.fraction);
    offset = c.offset;
    flags = 0;
  }
}

TEST_F(EffectTest, SetParamChangesOneTapField) {
  struct Case {
    const char* name;
    int32_t index;
    int32_t value;
    int32_t tap;  // -1: nothing changes
    guest::Field<uint32_t> field;
    uint32_t want;
  };
  // Indices 0 and 1 touch no tap. The other two fit eight parameters a tap counted from index 2:
  // 10 is tap 1's first and 3 is tap 0's second.
  const Case cases[] = {
      {"index 10: tap 1's input offset, rounded down to 8", 10, 1237, 1, DelayTap::input_offset, 1232},
      {"index 3: tap 0's output offset, rounded down to 8", 3, 0x1FF, 0, DelayTap::output_offset, 0x1F8},
      {"index 1: nothing", 1, 1237, -1, DelayTap::input_offset, 0},
      {"index 0: nothing", 0, 1237, -1, DelayTap::input_offset, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.restore();
    SetUp();
    open_effect(4096, {{.input = 16, .output = 800, .gain = 0x1000}, {.input = 24, .output = 1600, .gain = 0x800}});
    std::vector<uint8_t> want(2 * DelayTap::size);
    // Both taps are copied whole and just the expected field is patched in, so a stray write to
    // another field or to the other tap fails too.
    for (uint32_t i = 0; i < want.size(); i++) want[i] = g.u8(tap(0) + i);
    if (c.tap >= 0) {
      const uint32_t at = static_cast<uint32_t>(c.tap) * DelayTap::size + c.field.off;
      for (uint32_t i = 0; i < 4; i++) want[at + i] = static_cast<uint8_t>(c.want >> (24 - 8 * i));
    }
    g.write_s32(kValue, c.value);
    call_guest(g, sym::effect_set_param, fx, c.index, kValue);
    for (uint32_t i = 0; i < want.size(); i++) ASSERT_EQ(g.u8(tap(0) + i), want[i]) << "tap byte " << i;
  }
}

TEST_F(EffectTest, LowPassCoefficientsArePowersOfHalfTheCutoff) {
  for (int16_t cutoff : {int16_t{0x2000}, int16_t{0x7FFE}, int16_t{0x1235}, int16_t{0x6000}, int16_t{2}, int16_t{0}}) {
    SCOPED_TRACE(cutoff);
    g.fill(kLowPass, 0xCD, LowPassFilter::size);
    g.write(kLowPass, LowPassFilter::cutoff, cutoff);
    call_guest(g, sym::low_pass_init, kLowPass);
    // Halving drops the low bit, so 0x1235 gives 0x91A. For 0x2000, f is 0x1000, the gain 0x3000,
    // and the coefficients from index 8 run 0x1000, 0x400, 0x100.
    const int32_t f = cutoff >> 1;
    EXPECT_EQ(g.read(kLowPass, LowPassFilter::first), 1);
    EXPECT_EQ(g.read(kLowPass, LowPassFilter::gain), 0x4000 - f);
    const uint32_t coef = kLowPass + LowPassFilter::coefficients;
    for (uint32_t n = 0; n < 8; n++) EXPECT_EQ(g.s16(coef + 2 * n), 0) << n;
    EXPECT_EQ(g.s16(coef + 16), f);
    // Index 8 holds f itself, the first power, so index 9 is the square and the exponent is n - 7.
    // Products are truncated, not rounded.
    for (int32_t n = 9; n < 16; n++) {
      const auto want = static_cast<int16_t>(std::trunc(0x4000 * std::pow(f / double{0x4000}, n - 7)));
      EXPECT_EQ(g.s16(coef + 2 * static_cast<uint32_t>(n)), want) << n;
    }
  }
}

TEST_F(EffectTest, TheEffectTypeChoosesTheParameterTable) {
  struct Case {
    uint8_t type;
    uint32_t table;
  };
  const Case cases[] = {{1, 0x800B3450}, {2, 0x800B34B8}, {3, 0x800B3568}, {4, 0x800B3590},
                        {5, 0x800B3540}, {6, kParams},    {7, 0x800B35B8}, {200, 0x800B35B8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    fakes.restore();
    SetUp();
    // Every table tells itself apart by its line length and its tap.
    for (const Case& t : cases) {
      // The low 12 bits differ between the tables and so identify them: 0x450 gives a length of
      // 1360 samples and an output offset of 1168, while the custom table gives 256 and 64.
      const auto id = static_cast<int32_t>(t.table & 0xFFF);
      write_effect_table(g, t.table, 256 + id, {{.input = 8, .output = 64 + id, .feedback = id}});
    }
    open_real({.voices = 1, .effect_type = c.type, .effect_params = kParams});
    fx = g.read(driver, SynthDriver::aux_bus) + AuxBus::effect;
    const auto id = static_cast<int32_t>(c.table & 0xFFF);
    EXPECT_EQ(g.read(fx, F::length), 256 + id);
    EXPECT_EQ(g.read(fx, F::tap_count), 1);
    EXPECT_EQ(g.read(tap(0), DelayTap::output_offset), static_cast<uint32_t>(64 + id));
    EXPECT_EQ(g.read(tap(0), DelayTap::feedback), id);
    EXPECT_EQ(g.read(fx, F::param_change), sym::effect_set_param);
  }
}

}  // namespace
}  // namespace audiotest
