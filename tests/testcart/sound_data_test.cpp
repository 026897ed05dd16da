// The cartridge's sound data against its readers: ADPCM frames through the
// audio microcode, the music's stored tracks through the compact-sequence
// reader, and the blocks where the cartridge image puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "game/audiolib/seq.h"
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/audio_mgr.h"
#include "tests/support/guest_test.h"
#include "tools/audiokit/audio_task.h"
#include "tools/testcart/sound.h"
#include "tools/testcart/sound_adpcm.h"

namespace {

using game::guest::call_guest;
namespace sc = testcart::sound;
namespace adpcm = testcart::adpcm;
namespace gs = game::sound;

// The pitch sweeps upward, and noise joins only in the second half, so both smooth and rough
// frames reach the encoder. The peaks of 12000 and 3000 add up to 15000 at most, which fits
// int16_t.
std::vector<int16_t> chirp_and_noise(size_t n) {
  std::vector<int16_t> s(n);
  uint32_t x = 99;
  for (size_t i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / 22050.0;
    // Unsigned arithmetic wraps, so every run gets the same noise; read as signed and divided by
    // 2^31 it lies in [-1, 1).
    x = x * 1664525u + 1013904223u;
    const double noise = i > n / 2 ? static_cast<int32_t>(x) / 2147483648.0 : 0.0;
    s[i] =
        static_cast<int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * (200 + 4000 * t) * t) + 3000 * noise));
  }
  return s;
}

// The encoder's own decoded samples are the reference: the host decoder must match them, and so
// must the microcode run on the same frames, sample by sample. The coding is lossy, so the source
// itself is only compared as a ratio.
TEST(SoundAdpcmTest, TheMicrocodeDecodesExactlyWhatTheEncoderChoseAndItIsCloseToTheSource) {
  const std::vector<adpcm::Predictor> book = {adpcm::Predictor{}, adpcm::second_order(1.8, -0.85),
                                              adpcm::second_order(0.9, 0.0)};
  constexpr size_t kFrames = 40;
  const std::vector<int16_t> source = chirp_and_noise(16 * kFrames);
  const adpcm::Encoded e = adpcm::encode(source, book);
  ASSERT_EQ(e.frames.size(), 9 * kFrames);
  EXPECT_EQ(adpcm::decode(e.frames, book), e.decoded);

  constexpr uint32_t kBook = 0x30000, kInput = 0x31000, kState = 0x32000;
  // 40 frames of 9 bytes make 360 bytes of input loaded at 0, so output from 0x200 (512) on does
  // not overlap it.
  constexpr uint16_t kOut = 0x200;
  audiokit::TaskMemory m;
  const std::vector<int16_t> coefficients = adpcm::book_coefficients(book);
  for (uint32_t i = 0; i < coefficients.size(); i++) m.set_g16(kBook + 2 * i, coefficients[i]);
  for (uint32_t i = 0; i < e.frames.size(); i++) m.set_g8(kInput + i, e.frames[i]);
  audiokit::AudioList list;
  list.load_codebook(static_cast<uint16_t>(2 * coefficients.size()), kBook);
  list.set_buffers(0, 0, static_cast<uint16_t>(e.frames.size()));
  list.load_buffer(kInput);
  list.set_buffers(0, kOut, static_cast<uint16_t>(32 * kFrames));
  list.adpcm_decode(1, kState);
  m.prepare(list, audiokit::ucode_data_image());
  ASSERT_EQ(m.run(), 1);
  double noise = 0, signal = 0;
  for (uint32_t i = 0; i < 16 * kFrames; i++) {
    // The decoder writes the 16 samples preceding the first frame, 32 bytes, ahead of its output,
    // so sample 0 lies at 0x5C0 + 0x200 + 32 = 0x7E0.
    const int16_t got = static_cast<int16_t>(m.d16(0x5C0 + kOut + 32 + 2 * i));
    ASSERT_EQ(got, e.decoded[i]) << "sample " << i;
    noise += std::pow(got - source[i], 2);
    signal += std::pow(source[i], 2);
  }
  // 20 dB asks for more than 100 times as much signal power as error power.
  EXPECT_GT(10 * std::log10(signal / noise), 20.0) << "signal to noise in dB";
}

struct Note {
  uint32_t tick;
  uint8_t status, key;
  uint32_t duration;
  bool operator==(const Note&) const = default;
};
// Without int{} the byte fields would print as characters.
std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << n.tick << " " << int{n.status} << " " << int{n.key} << " " << n.duration << "}";
}

class SoundSequenceTest : public tftest::GuestTest {
 protected:
  static constexpr uint32_t kData = 0x80300000, kSequence = 0x80310000, kEvent = 0x80310200;
  // Notes read until the reader's ticks pass a limit.
  std::vector<Note> notes_until(uint32_t limit) {
    using game::audiolib::AudioEvent;
    std::vector<Note> out;
    uint32_t tick = 0;
    // The tracks loop, so the tick limit has to end the reading; the guard ends it if the ticks
    // stop advancing. The limit is tested before each event, so the last note returned can lie at
    // or past it.
    for (int guard = 0; guard < 1000 && tick < limit; guard++) {
      call_guest(g, sym::cseq_next_event, kSequence, kEvent);
      // Each event carries the ticks since the one before it. Those of other events count too, or
      // the notes after them would come out early.
      tick += g.u32(kEvent + 4);
      if (g.read(kEvent, AudioEvent::type) == game::audiolib::kSeqMidi && (g.u8(kEvent + 8) & 0xF0) == 0x90)
        out.push_back({tick, g.u8(kEvent + 8), g.u8(kEvent + 9), g.u32(kEvent + 12)});
    }
    return out;
  }
};

TEST_F(SoundSequenceTest, TheStoredTracksPlayTheirNotesThroughBackReferencesAndLoopForEver) {
  const sc::SoundRom& rom = sc::sound_rom();
  for (size_t k = 0; k < rom.tracks.size(); k++) {
    const testcart::Blob stored = rom.tracks[k].bytes();
    EXPECT_LT(stored.size(), rom.tracks[k].plain().size()) << "track " << k << " holds back-references";
  }
  testcart::write_seq_constants(g);
  testcart::GuestSink(g).put_bytes(kData, rom.sequence);
  call_guest(g, sym::cseq_new, kSequence, kData);
  EXPECT_EQ(g.u32(kSequence + game::audiolib::CompactSequence::valid_tracks.off), 3u);

  // Three times through the two bars: melody eighths, bass half notes.
  const uint8_t melody[16] = {72, 76, 79, 76, 72, 76, 79, 76, 74, 77, 81, 77, 74, 77, 81, 77};
  const uint8_t bass[4] = {48, 48, 50, 50};
  std::vector<Note> want;
  for (uint32_t pass = 0; pass < 3; pass++)
    for (uint32_t i = 0; i < 16; i++) {
      // One pass lasts 16 * 48 = 768 ticks. In pass 1, i = 4 gives 768 + 192 = 960, where
      // melody[4] and bass[1] start together.
      const uint32_t t = 768 * pass + 48 * i;
      want.push_back({t, 0x90, melody[i], 40});  // track 0 first at equal ticks
      if (i % 4 == 0) want.push_back({t, 0x91, bass[i / 4], 180});
    }
  std::vector<Note> got = notes_until(3 * 768);
  // Drops notes read beyond the third pass. If too few were read, the list stays short and the
  // comparison fails.
  got.resize(std::min(got.size(), want.size()));
  EXPECT_EQ(got, want);
}

TEST(SoundCartImageTest, TheBlocksSitWhereTheSoundCodeMapsThemAndTheDataWhereItReadsIt) {
  const std::vector<uint8_t> image = testcart::make_cart().image();
  const sc::SoundRom& rom = sc::sound_rom();
  auto word = [&](uint32_t at) { return testcart::get_be32(image, at); };
  EXPECT_EQ(word(gs::kBankRegionRom + gs::kRegionMusicBankFile.off), rom.music_bank_file);
  EXPECT_EQ(word(gs::kBankRegionRom + gs::kRegionEffectsBankFile.off), rom.effects_bank_file);
  // The offset applies to block and image alike, so the bytes before it are left out of the
  // comparison.
  auto holds = [&](uint32_t rom_at, const testcart::Blob& b, size_t from = 0) {
    return std::equal(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), image.begin() + rom_at + from);
  };
  EXPECT_TRUE(holds(gs::kBankRegionRom, rom.bank_region, sc::kBankRecordsOffset));
  EXPECT_TRUE(holds(gs::kSampleRomBase, rom.samples));
  EXPECT_TRUE(holds(gs::kSoundDataRom, rom.sound_data));
  // The audio microcode's handler table, in its data segment.
  const uint32_t table = rommaker::DataImage::rom_offset_of(gs::data::kAudioUcodeData) + 0x10;
  // The entries are big-endian halfwords: op 3 comes from bytes 6 and 7 of the table.
  for (uint32_t op = 0; op < 16; op++)
    EXPECT_EQ(image[table + 2 * op] << 8 | image[table + 2 * op + 1], audiokit::kHandlerTable[op]) << op;
}

}  // namespace
