// sound_system_update over the effect fixture with its steps faked: the
// volumes every frame, the order of the steps and the lock around the voice
// walk, and the ambience's conditions, frames and position.
#include <gtest/gtest.h>

#include <bit>

#include "game/guest/call.h"
#include "game/kernel/lock.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sym.h"
#include "tests/sound/support/effect_fixture.h"
#include "tests/support/call_log.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using P = game::sound::SoundPlayer;
using Lines = std::vector<std::string>;

// The mode word that the ambience check reads: with 13 the ambience may start, with 12 it may not.
constexpr uint32_t kMode = 0x800CF830;

class FrameUpdateTest : public soundtest::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    // The factor from option value to volume: an option of 40 becomes 20.0.
    g.write_f32(0x800A9BA0, 0.5f);
    step(sym::voice_table_update, "voices");
    step(sym::pending_starts_update, "queue");
    step(sym::stream_update, "stream");
    step(sym::music_fade_step, "fade");
    step(sym::music_update, "music");
    // Logs the id, the three position floats and the eighth argument, which the tests expect to be
    // -1. The position is split: two floats in registers, the third on the stack.
    fake(sym::sound_start, [this](Guest& fg) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "ambience %d %g %g %g %d", static_cast<int32_t>(fg.a1()),
                    static_cast<double>(std::bit_cast<float>(fg.a2())),
                    static_cast<double>(std::bit_cast<float>(fg.a3())),
                    static_cast<double>(std::bit_cast<float>(fg.stack_arg(4))), static_cast<int32_t>(fg.stack_arg(7)));
      log.note(buf);
    });
    // The View's camera.
    g.write_f32(kView + 0x134, 1.0f);
    g.write_f32(kView + 0x138, 2.0f);
    g.write_f32(kView + 0x13C, 3.0f);
    // Frame 0 is one of the frames on which the ambience may start, so a single update is enough
    // to see it.
    g.write(kSp, P::audio_frame, 0);
  }
  // The lock depth is read at the moment the step is called, so each logged line shows whether
  // that step ran under the lock.
  void step(uint32_t addr, std::string name) {
    fake(addr, [this, name](Guest& fg) {
      log.note(name + " lock " + std::to_string(fg.read(kSp + P::lock, game::kernel::Lock::depth)));
    });
  }
  // Sets all the conditions of the ambience together, so no case inherits one from the case
  // before. The ready flag and the mode are global words; the other two are fields of the player.
  void ambience(int32_t id, bool ready, bool on, int32_t mode) {
    g.write(kSp, P::ambient_id, id);
    game::sound::words::sound_ready.set(g, ready ? 1 : 0);
    g.write(kSp, P::ambience_on, on ? 1 : 0);
    g.write_s32(kMode, mode);
  }
  void update() { call_guest(g, sym::sound_system_update, kSp); }
  tftest::CallLog log;
};

TEST_F(FrameUpdateTest, VolumesComeFromTheOptionsEveryFrame) {
  g.write_u16(0x800CF71C, 40);
  g.write_u16(0x800CF71E, 60);
  g.write_u16(0x800CF720, 80);
  g.write_u8(0x800CF722, 0);
  update();
  EXPECT_EQ(g.read(kSp, P::music_volume), 20.0f);
  EXPECT_EQ(g.read(kSp, P::effects_volume), 30.0f);
  EXPECT_EQ(g.read(kSp, P::speech_volume), 40.0f);
  EXPECT_EQ(g.read(kSp, P::stereo), 0);
  // The options change between two updates with no other call, so the new values can only arrive
  // if each update reads them again: 10 * 0.5 = 5.
  g.write_u16(0x800CF71E, 10);
  g.write_u8(0x800CF722, 1);
  update();
  EXPECT_EQ(g.read(kSp, P::effects_volume), 5.0f);
  EXPECT_EQ(g.read(kSp, P::stereo), 1);
  EXPECT_EQ(g.read(kSp, P::audio_frame), 2);
}

TEST_F(FrameUpdateTest, TheStepsRunInOrderWithTheWalkUnderTheLock) {
  ambience(40, true, true, 13);
  update();
  // Depth 1 for the voices and 0 from the queue on: the lock is given back before the remaining
  // steps. The ambience comes last, at the view's camera position.
  EXPECT_EQ(log.lines(), (Lines{"voices lock 1", "queue lock 0", "stream lock 0", "fade lock 0", "music lock 0",
                                "ambience 40 1 2 3 -1"}));
  EXPECT_EQ(g.read(kSp, P::audio_frame), 1);
}

TEST_F(FrameUpdateTest, TheAmbienceStartsEveryFourthFrameInPlayAtTheViewNearestTheOrigin) {
  struct Case {
    const char* name;
    int32_t id;
    bool ready, on;
    int32_t mode;
    int starts;
  };
  // The first case meets every condition and each other case breaks exactly one. Both 0 and -1
  // count as no ambience.
  const Case cases[] = {
      {"in play", 40, true, true, 13, 3},    {"another mode", 40, true, true, 12, 0},
      {"not ready", 40, false, true, 13, 0}, {"off", 40, true, false, 13, 0},
      {"id 0", 0, true, true, 13, 0},        {"id -1", -1, true, true, 13, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    effect.nearest_at.clear();
    g.write(kSp, P::audio_frame, 0);
    ambience(c.id, c.ready, c.on, c.mode);
    // Nine updates cover audio frames 0 to 8; the ambience starts on 0, 4 and 8, which makes 3.
    for (int f = 0; f <= 8; f++) update();
    EXPECT_EQ(log.count("ambience 40 1 2 3 -1"), c.starts);
    if (c.starts > 0) {
      // Nine updates with three coordinates each make 27 values, so the nearest view is looked up
      // on frames without a start too. All are 0 because the point asked about is the origin.
      ASSERT_EQ(effect.nearest_at.size(), 27u) << "asked every frame";
      for (float v : effect.nearest_at) EXPECT_EQ(v, 0.0f);
    }
  }
}

}  // namespace
