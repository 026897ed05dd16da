// The sound emitters with the public play, stop and query entries faked:
// a full pool, stops that do nothing, pause and resume, the update, a start
// while muted and the stop of all.
#include <gtest/gtest.h>

#include <bit>
#include <map>

#include "game/guest/call.h"
#include "game/records/sound/emitter.h"
#include "game/sound/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

using game::sound::SoundEmitter;
using game::sound::SoundEmitterPool;
using game::guest::call_guest;
using guest::Guest;
using M = SoundEmitter;
using Lines = std::vector<std::string>;

// The fixed guest address of the pool, passed as first argument to each pool and emitter routine;
// the records the tests compare against begin at kRecords.
constexpr uint32_t kPool = SoundEmitterPool::base;
constexpr uint32_t kPos = 0x80560000, kFollowed = 0x80560100;

// Each test gets a fresh pool of 15 emitters and a log of the calls that reach the faked play and
// stop entries. The emitter routines themselves run for real.
class EmitterTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The id is narrowed to 16 bits, so 0x12340033 is logged as 51. The position arrives as raw
    // float bits in three registers; the followed address and the tag come on the stack.
    fake(sym::sound_play_at_tagged, [this](Guest& fg) {
      const int16_t id = static_cast<int16_t>(fg.a0());
      char buf[80];
      std::snprintf(buf, sizeof buf, "play %d at %g %g %g follow %d tag %d", id,
                    static_cast<double>(std::bit_cast<float>(fg.a1())),
                    static_cast<double>(std::bit_cast<float>(fg.a2())),
                    static_cast<double>(std::bit_cast<float>(fg.a3())), fg.stack_arg(4) == kFollowed,
                    static_cast<int32_t>(fg.stack_arg(6)));
      log.note(buf);
      // A refused play returns -1 and uses up no handle, because the increment is not evaluated.
      // Handles therefore count successful plays: 1, 2, 3 and so on.
      fg.set_v0(muted || id == -1 ? 0xFFFFFFFFu : static_cast<uint32_t>(next_handle++));
    });
    fake(sym::sound_stop, [this](Guest& fg) {
      log.note("stop " + std::to_string(static_cast<int32_t>(fg.a0())));
      fg.set_v0(1);
    });
    // A handle without an entry in voices reports 0, which the update takes as finished. A test
    // has to add an entry for each sound that should outlive an update.
    fake(sym::sound_is_playing, [this](Guest& fg) {
      auto it = voices.find(static_cast<int32_t>(fg.a0()));
      fg.set_v0(it == voices.end() ? 0 : static_cast<uint32_t>(it->second));
    });
    g.write_f32(kPos, 1.0f);
    g.write_f32(kPos + 4, 2.0f);
    g.write_f32(kPos + 8, 3.0f);
    call_guest(g, sym::emitter_pool_init, call_guest<uint32_t>(g, sym::emitter_pool_get), SoundEmitterPool::kRecords,
               15);
  }
  // Returns the address of the emitter's record, or 0 when no record is free.
  uint32_t start(int32_t id, uint32_t followed = 0, int32_t tag = 4) {
    return call_guest<uint32_t>(g, sym::emitter_start, kPool, id, kPos, followed, tag);
  }
  int32_t stop(uint32_t e) { return call_guest<int32_t>(g, sym::emitter_stop, kPool, e); }
  tftest::CallLog log;
  int32_t next_handle = 1;
  bool muted = false;
  std::map<int32_t, int32_t> voices;  // voices per handle
};

TEST_F(EmitterTest, FifteenStartsAndTheSixteenthReturnsZero) {
  for (int i = 0; i < 15; i++) {
    const uint32_t e = start(100 + i);
    ASSERT_NE(e, 0u) << i;
    // Records are handed out in index order: the third start, i = 2, gets kRecords + 2 * size.
    EXPECT_EQ(e, SoundEmitterPool::kRecords + M::size * static_cast<uint32_t>(i));
  }
  log.clear();
  // With every record taken the start must fail before it plays; otherwise a sound would run that
  // no emitter could stop.
  EXPECT_EQ(start(200), 0u);
  EXPECT_TRUE(log.lines().empty()) << "no sound";
}

TEST_F(EmitterTest, AStartRemembersWhatRestartsIt) {
  // The high half of the id is set on purpose: the play call shows 51, the low 16 bits, while the
  // record must keep the full 32-bit value.
  const uint32_t e = start(0x12340033, kFollowed, 6);
  EXPECT_EQ(log.lines(), (Lines{"play 51 at 1 2 3 follow 1 tag 6"}));
  EXPECT_EQ(g.read(e, M::handle), 1);
  EXPECT_EQ(g.read(e, M::sound_id), 0x12340033);
  EXPECT_EQ(g.read(e, M::tag), 6);
  EXPECT_EQ(g.read(e, M::position[1]), 2.0f);
  EXPECT_EQ(g.read(e, M::followed), kFollowed);
}

TEST_F(EmitterTest, StopsOfNothingReturnZeroAndAStopKeepsHandleAndId) {
  const uint32_t e = start(40);
  // The one start took record 0, so the last record, index 14, has not been used.
  const uint32_t never = SoundEmitterPool::kRecords + M::size * 14;  // still free
  log.clear();
  EXPECT_EQ(stop(0), 0);
  EXPECT_EQ(stop(never), 0);
  EXPECT_TRUE(log.lines().empty());
  // A stop leaves handle 1 and id 40 in the record, so neither field tells whether an emitter is
  // still active; the second stop returns 0 all the same.
  EXPECT_EQ(stop(e), 1);
  EXPECT_EQ(log.lines(), (Lines{"stop 1"}));
  EXPECT_EQ(g.read(e, M::handle), 1);
  EXPECT_EQ(g.read(e, M::sound_id), 40);
  EXPECT_EQ(stop(e), 0) << "already stopped";
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(EmitterTest, PauseSilencesAndResumeRestartsEachActiveEmitter) {
  const uint32_t a = start(40, kFollowed, 6);
  const uint32_t b = start(41);
  const uint32_t c = start(42);
  // c is stopped before the pause, so neither "stop 3" nor "play 42" may turn up below.
  stop(c);
  g.write_f32(kPos, 9.0f);  // the caller's position moved: the copy is used
  log.clear();
  call_guest(g, sym::emitter_pool_pause, kPool);
  EXPECT_EQ(log.lines(), (Lines{"stop 1", "stop 2"}));
  EXPECT_EQ(g.read(kPool, SoundEmitterPool::paused), 1);
  EXPECT_EQ(g.read(a, M::handle), 1) << "kept";
  log.clear();
  call_guest(g, sym::emitter_pool_resume, kPool);
  EXPECT_EQ(log.lines(), (Lines{"play 40 at 1 2 3 follow 1 tag 6", "play 41 at 1 2 3 follow 0 tag 4"}));
  // The three starts took handles 1 to 3, so the restarts get 4 and 5, and each record must take
  // over its new handle.
  EXPECT_EQ(g.read(a, M::handle), 4);
  EXPECT_EQ(g.read(b, M::handle), 5);
  EXPECT_EQ(g.read(kPool, SoundEmitterPool::paused), 0);
}

TEST_F(EmitterTest, TheUpdateIsIdleWhilePausedAndOtherwiseMarksFinishedSounds) {
  const uint32_t a = start(40);
  const uint32_t b = start(41);
  // Handle 1 has no voices, so an update that ignored the pause would mark a as finished here.
  voices[2] = 1;
  call_guest(g, sym::emitter_pool_pause, kPool);
  call_guest(g, sym::emitter_pool_update, kPool);
  EXPECT_EQ(g.read(a, M::sound_id), 40) << "paused";
  call_guest(g, sym::emitter_pool_resume, kPool);  // handles 3 and 4
  // Only b's new handle gets voices. Handle 3 reports 0, and the update sets a's handle and id to
  // -1.
  voices[4] = 2;
  call_guest(g, sym::emitter_pool_update, kPool);
  EXPECT_EQ(g.read(a, M::handle), -1);
  EXPECT_EQ(g.read(a, M::sound_id), -1);
  EXPECT_EQ(g.read(b, M::handle), 4);
  log.clear();
  call_guest(g, sym::emitter_pool_pause, kPool);
  call_guest(g, sym::emitter_pool_resume, kPool);
  // A finished emitter still takes part in pause and resume, but with -1 as handle and id. The
  // play of id -1 is refused, which leaves its handle at -1.
  EXPECT_EQ(log.lines(),
            (Lines{"stop -1", "stop 4", "play -1 at 1 2 3 follow 0 tag 4", "play 41 at 1 2 3 follow 0 tag 4"}))
      << "a finished one stays silent";
  EXPECT_EQ(g.read(a, M::handle), -1);
}

TEST_F(EmitterTest, AStartWhileMutedKeepsItsIdAndIsTriedAgainAtResume) {
  muted = true;
  const uint32_t e = start(40);
  // The play call returned -1, yet the start still hands out a record, so the sound can be tried
  // again later.
  ASSERT_NE(e, 0u);
  EXPECT_EQ(g.read(e, M::handle), -1);
  EXPECT_EQ(g.read(e, M::sound_id), 40);
  muted = false;
  call_guest(g, sym::emitter_pool_pause, kPool);
  call_guest(g, sym::emitter_pool_resume, kPool);
  // The muted try used up no handle, so the first successful play, made by the resume, gets 1.
  EXPECT_EQ(g.read(e, M::handle), 1);
}

TEST_F(EmitterTest, StopAllFreesEveryEmitter) {
  for (int i = 0; i < 15; i++) start(100 + i);
  log.clear();
  call_guest(g, sym::emitter_pool_stop_all, kPool);
  EXPECT_EQ(log.lines().size(), 15u);
  EXPECT_EQ(g.read(SoundEmitterPool::kRecords, M::sound_id), -1);
  EXPECT_EQ(g.read(SoundEmitterPool::kRecords, M::handle), -1);
  // Fifteen new starts succeed only if the stop released all records, not just the first one
  // checked above.
  for (int i = 0; i < 15; i++) EXPECT_NE(start(200 + i), 0u) << i;
  EXPECT_EQ(call_guest<int32_t>(g, sym::emitter_mark_finished, SoundEmitterPool::kRecords), -1);
}

}  // namespace
