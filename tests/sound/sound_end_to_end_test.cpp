// A sound from sound_play to its release, on the runtime stand-in with the
// audio thread and a fake library: the start's events, the voice updated
// while the fake says it plays, then the stop and the release.
#include <gtest/gtest.h>

#include <memory>

#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sym.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/sections.h"
#include "tests/sound/support/effect_fixture.h"
#include "tests/sound/support/sound_fakes.h"
#include "tests/support/guest_threads.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using P = game::sound::SoundPlayer;
using V = game::sound::SoundVoice;
using Lines = std::vector<std::string>;

constexpr uint32_t kHeap = P::base + P::heap;
constexpr uint32_t kHeapBlock = 0x80740000;
constexpr uint32_t kConfigs = 0x80400000;  // SynthConfig, then AudioMgrConfig

// The audio thread runs on the runtime, and a test moves it on by one frame with audio_frame.
// Between two such calls the thread has settled, so the test can change the fake's state and then
// compare the events of a single frame.
class SoundEndToEndTest : public soundtest::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    runtime = std::make_unique<rt::Runtime>(rt::RuntimeOptions{true, true});
    runtime->set_rdram(rdram);
    runtime->make_current();
    runtime->configure({});
    runtime->start_service_threads(rdram, rt::WindowHandle{});
    // Fetched before library.install, so that it is still the real function; the fake set below
    // forwards to it, and the frames really update the voices.
    recomp_func_t* update = rt::get_function(sym::sound_update);
    library.install();
    fake(sym::sound_update, [update](Guest& fg) { update(fg.rdram(), fg.ctx()); });  // the real one
    fake(sym::sound_api_lock, [](Guest& fg) { call_guest(fg, sym::sound_player_lock, P::base); });
    fake(sym::sound_api_unlock, [](Guest& fg) { call_guest(fg, sym::sound_player_unlock, P::base); });
    g.write_f32(0x800A9B88, 1.0f / 60.0f);
    g.write_f32(0x800A9BA0, 1.0f / 256.0f);
    g.write_f32(0x800A9C08, 0.01f);
    // The option counts in 256ths: 128 times the 1/256 written above gives 0.5, the effects_volume
    // that the test expects.
    g.write_u16(0x800CF71E, 128);  // effects at 0.5
    g.write_u8(0x800CF722, 1);
    threads.run(10, [](Guest& tg) {
      // The lock and the heap come first. The audio manager is created last, because its
      // configuration points at the heap and its first frames are made before SetUp ends.
      call_guest(tg, sym::lock_init, P::base + P::lock);
      call_guest(tg, sym::audio_heap_init, kHeap, kHeapBlock, 0x21000u);
      call_guest(tg, sym::music_player_init, P::base + P::music, P::base);
      call_guest(tg, sym::stream_player_init, P::base + P::stream, P::base);
      tg.write_u32(kConfigs + 0x14, kHeap);
      tg.write_s32(kConfigs + 0x24, 22050);
      tg.write_u32(kConfigs + 0x28, 1);
      tg.write_s32(kConfigs + 0x2C, 2048);
      call_guest(tg, sym::audio_mgr_create, kConfigs, 40, kConfigs + 0x24);
    });
  }
  void TearDown() override {
    // The threads run on the runtime, so they must be at rest before it is destroyed. If waiting
    // does not achieve that, the test fails and they are parked by force.
    if (!runtime->scheduler().all_parked() && !runtime->wait_until_quiet()) {
      ADD_FAILURE() << "guest threads still busy at the end of the test";
      runtime->park_guest_threads();
    }
    runtime.reset();
    EffectTest::TearDown();
  }
  // The interface plays one buffer out and the port's VI hook tells the thread.
  void audio_frame() {
    // The count drops before the message is posted, so that the woken thread already finds one
    // buffer fewer. settle then waits for its work to finish.
    library.playing--;
    runtime->post(library.ai_queue, library.ai_msg, false, rt::MessageKind::vi);
    threads.settle();
  }
  int frames() { return library.synth_frames.load(); }

  // Stands before threads, which receives it at construction while it is still empty; SetUp fills
  // it later.
  std::unique_ptr<rt::Runtime> runtime;
  tftest::GuestThreads threads{fakes, g, runtime};
  soundtest::SoundFakes library{fakes};
};

TEST_F(SoundEndToEndTest, APlayedSoundIsUpdatedWhileItPlaysAndFreedAfterItsStop) {
  ASSERT_EQ(frames(), 2) << "the first fill";
  const int32_t start_frame = g.read(kSp, P::audio_frame);
  int32_t handle = 0;
  threads.run(10, [&](Guest& tg) { handle = call_guest<int32_t>(tg, sym::sound_play, 5, 0u); });
  EXPECT_EQ(handle, 1);
  const Lines started = effect.sfx.lines();
  ASSERT_GE(started.size(), 3u);
  EXPECT_EQ(started.front(), "alloc 0x80540000");
  EXPECT_EQ(started.back(), "play");
  EXPECT_EQ(effect.sfx.count("pan 64"), 1) << "a non-positional start";
  EXPECT_EQ(g.read(slot(0), V::handle), 1);

  effect.states[0] = 1;
  for (int i = 0; i < 3; i++) {
    effect.sfx.clear();
    audio_frame();
    EXPECT_EQ(effect.sfx.lines(), (Lines{"select 0", "state"})) << "a plain voice: nothing to post";
    EXPECT_EQ(game::sound::words::voices_updated.get(g), 1);
  }
  EXPECT_EQ(frames(), 5);
  EXPECT_EQ(g.read(kSp, P::audio_frame), start_frame + 3);
  EXPECT_EQ(g.read(kSp, P::effects_volume), 0.5f);

  effect.sfx.clear();
  threads.run(10, [](Guest& tg) { call_guest(tg, sym::sound_stop_all); });
  EXPECT_EQ(effect.sfx.lines(), (Lines{"select 0", "state", "stop"}));
  effect.sfx.clear();
  // A stop does not free the slot. While the fake still reports state 1, the frame stops the voice
  // once more and the sound id stays. Only a frame that finds state 0 frees the voice and sets the
  // id to -1, both in the slot and in slot_sound_ids.
  audio_frame();
  EXPECT_EQ(effect.sfx.lines(), (Lines{"select 0", "state", "select 0", "state", "stop"}))
      << "still playing: stopped again";
  EXPECT_NE(g.read(slot(0), V::sound_id), -1);
  effect.states[0] = 0;
  effect.sfx.clear();
  audio_frame();
  EXPECT_EQ(effect.sfx.lines(), (Lines{"select 0", "state", "free 0"}));
  EXPECT_EQ(g.read(slot(0), V::sound_id), -1);
  EXPECT_EQ(g.read(kSp, P::slot_sound_ids[0]), -1);
  // A depth of 0 shows that the start, the frames and the stop gave back the locks they took.
  EXPECT_EQ(lock_depth(), 0);
}

}  // namespace
