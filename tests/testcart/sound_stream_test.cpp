// The cartridge's packed wave stream in the whole game: the options' speech
// volume plays its preview through the stream player, the packed wave
// decoder and the load filter, to the port's audio output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/records/audiolib/packed_wave.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/sound/sound_frame.h"
#include "game/records/sound/sound_player.h"
#include "tests/testcart/support/whole_game.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/sound.h"

namespace {

using game::audiolib::PackedWaveState;
using game::frontend::kRootMenuManager;
using game::frontend::MenuInstance;
using game::frontend::MenuManager;
using P = game::sound::SoundPlayer;
using S = game::sound::StreamPlayer;
namespace sc = testcart::sound;
namespace tm = testcart::menus;

constexpr uint16_t kA = 0x8000, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kAudible = 1000;
constexpr uint32_t kStream = P::base + P::stream;

class SoundStreamTest : public cartest::WholeGameTest {
 protected:
  uint32_t top_menu() const { return g.read(kRootMenuManager, MenuManager::head); }
  // From power on to the options, the music turned down to nothing (so that
  // the output hears the stream alone), with the speech volume's line selected.
  void to_speech_volume() {
    boot();
    ASSERT_NO_FATAL_FAILURE(to_main_menu());
    press(kDown);
    press(kDown);
    press(kA);
    ASSERT_TRUE(run_until([&] { return menu_active(tm::kOptions); }, 120));
    for (int i = 0; i < 40 && game::behaviour::options::music_volume.get(g) > 0; i++) press(kLeft);
    ASSERT_EQ(game::behaviour::options::music_volume.get(g), 0);
    press(kDown);
    press(kDown);
    ASSERT_EQ(g.read(top_menu(), MenuInstance::selected), 3) << "SPEECH";
  }
  int32_t stream_state() const { return g.read(kStream, S::state); }
  // The loudest sample of the decoder's newest output block.
  int32_t newest_block_peak() const {
    namespace pk = game::audiolib::packed;
    const uint32_t block = pk::ring + game::audiolib::kPackedBlockBytes * pk::ring_index.get(g);
    int32_t peak = 0;
    for (uint32_t i = 0; i < game::audiolib::kPackedBlockSamples; i++)
      peak = std::max(peak, std::abs(static_cast<int32_t>(static_cast<int16_t>(g.u16(block + 2 * i)))));
    return peak;
  }
};

TEST_F(SoundStreamTest, TheSpeechVolumesPreviewPlaysItsPackedStreamToTheEnd) {
  ASSERT_NO_FATAL_FAILURE(to_speech_volume());
  ASSERT_EQ(stream_state(), game::sound::kStreamIdle);
  run(30);
  take_audio_peak();
  run(20);
  ASSERT_LT(take_audio_peak(), kAudible) << "the menus are silent";
  const uint16_t before = game::behaviour::options::speech_volume.get(g);

  pad(kRight);
  ASSERT_TRUE(run_until([&] { return stream_state() == game::sound::kStreamPlaying; }, 20))
      << "state " << stream_state();
  pad(0);
  EXPECT_EQ(game::behaviour::options::speech_volume.get(g), before + 8 > 256 ? 256 : before + 8);
  EXPECT_EQ(g.read(kStream, S::track), 3) << "the fourth track: the preview's";
  EXPECT_EQ(g.read(PackedWaveState::base, PackedWaveState::blocks), sc::kSpeechPreviewBlocks);
  EXPECT_EQ(g.read(PackedWaveState::base, PackedWaveState::sample_rate), 22050u);

  // The decoder works through the blocks while the voice plays; the output
  // hears it.
  const int32_t early = g.read(PackedWaveState::base, PackedWaveState::blocks_left);
  run(10);
  const int32_t later = g.read(PackedWaveState::base, PackedWaveState::blocks_left);
  EXPECT_LT(later, early);
  EXPECT_GT(newest_block_peak(), 4 * kAudible) << "the decoded tone";
  EXPECT_GT(take_audio_peak(), kAudible) << "the stream at the output";

  // At its end the decoder has nothing left and the output is silent; the
  // player keeps its library sound until the next request stops it.
  ASSERT_TRUE(run_until([&] { return g.read(PackedWaveState::base, PackedWaveState::blocks_left) == 0; }, 120));
  run(20);
  take_audio_peak();
  run(20);
  EXPECT_LT(take_audio_peak(), kAudible) << "silence after the stream";
  EXPECT_EQ(stream_state(), game::sound::kStreamPlaying);
  const int32_t sound = g.read(kStream, S::sound_id);
  EXPECT_GE(sound, 0);

  // A second step of the volume: the old sound is stopped and freed, and the
  // stream starts again from its first block.
  const int32_t handle = g.read(kStream, S::handle_counter);
  press(kRight);
  EXPECT_EQ(g.read(kStream, S::handle_counter), handle + 1);
  ASSERT_TRUE(run_until(
      [&] {
        return stream_state() == game::sound::kStreamPlaying &&
               g.read(PackedWaveState::base, PackedWaveState::blocks_left) > 0;
      },
      20))
      << "state " << stream_state();
  EXPECT_GT(g.read(PackedWaveState::base, PackedWaveState::blocks_left), sc::kSpeechPreviewBlocks / 2);
  run(10);
  EXPECT_GT(take_audio_peak(), kAudible) << "the stream again";
}

}  // namespace
