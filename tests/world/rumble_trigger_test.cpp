// Level rumble triggers through the kernel's real rumble pool.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/kernel/rumble.h"
#include "game/kernel/sym.h"
#include "game/records/world/world.h"
#include "game/world/level_data.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"

namespace {

using game::world::RumbleRecord;
using game::world::World;
using game::guest::call_guest;
using game::kernel::ListHeader;
using game::kernel::RumbleEffect;
using game::kernel::RumbleEnvelope;
using game::kernel::RumblePool;

constexpr uint32_t W = World::base;
constexpr uint32_t kPool = game::kernel::kSharedRumblePool, kEffects = game::kernel::kSharedRumbleEffects;
constexpr uint32_t kEnvelopes = 0x80280000, kEnvelopeStride = 0x18;
// The first word is left as it is; the count goes at +4 and the ids start at +8.
constexpr uint32_t kIds = 0x80281000;
constexpr uint32_t kRecords = 0x80282000, kRecordStride = 0x0C;
// An id's position here is the index of the record it starts, so 7 selects records 1, 2 and 3. The
// ids ascend, which keeps duplicates next to each other.
const std::vector<int32_t> kTriggerIds = {3, 7, 7, 7, 9};
// Record k: its two envelope indices.
const int16_t kRecordEnvelopes[][2] = {{0, 1}, {2, 0}, {1, 3}, {3, 2}, {1, 1}};

class RumbleTriggerTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g.write_s32(kEnvelopes, kEnvelopeStride);
    for (uint32_t i = 0; i < 4; i++) g.write_u32(envelope(i), game::kernel::kRumbleCurveOneShot);
    g.write_s32(kIds + 4, static_cast<int32_t>(kTriggerIds.size()));
    for (uint32_t i = 0; i < kTriggerIds.size(); i++) g.write_s32(kIds + 8 + 4 * i, kTriggerIds[i]);
    g.write_s32(kRecords, kRecordStride);
    // The 5 has to match both the rows of kRecordEnvelopes and the length of kTriggerIds, since
    // ids and records pair up by index.
    for (uint32_t k = 0; k < 5; k++) {
      g.write(record(k), RumbleRecord::first_envelope, kRecordEnvelopes[k][0]);
      g.write(record(k), RumbleRecord::second_envelope, kRecordEnvelopes[k][1]);
    }
    g.write(W, World::rumble_envelopes, kEnvelopes);
    g.write(W, World::rumble_trigger_ids, kIds);
    g.write(W, World::rumble_triggers, kRecords);
    call_guest(g, sym::rumble_pool_init, kPool, kEffects, game::kernel::kSharedRumbleEffectCount);
  }
  // Records follow an eight-byte header, so envelope 3 is at 0x80280000 + 8 + 3 * 0x18 =
  // 0x80280050.
  static uint32_t envelope(uint32_t i) { return kEnvelopes + 8 + i * kEnvelopeStride; }
  static uint32_t record(uint32_t k) { return kRecords + 8 + k * kRecordStride; }
  void trigger(int32_t id) { call_guest(g, sym::world_rumble_trigger, W, kPool, id, 1.0f, 2.0f, 3.0f, 40.0f, 0.5f); }
  // Follows the links from the list head to the zero that ends the list, so the result keeps the
  // list's own order, which the first test relies on.
  std::vector<uint32_t> active() const {
    std::vector<uint32_t> out;
    const uint32_t head = g.read(kPool + RumblePool::active_list, ListHeader::head);
    for (uint32_t e = head; e != 0; e = g.read(e, RumbleEffect::next)) out.push_back(e);
    return out;
  }
};

TEST_F(RumbleTriggerTest, AnIdListedThreeTimesStartsThreeEffectsInRecordOrder) {
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_rumble_profile, W, 3), envelope(3));
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_rumble_record, W, 2), record(2));
  trigger(7);
  const std::vector<uint32_t> effects = active();
  ASSERT_EQ(effects.size(), 3u);
  for (uint32_t i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    // Record 0 belongs to id 3, so the effects for 7 begin at record 1: i = 2 gives record 3 and
    // envelopes 3 and 2.
    const uint32_t e = effects[i], k = 1 + i;
    EXPECT_EQ(g.read(e, RumbleEffect::profile), record(k));
    EXPECT_EQ(g.read(e + RumbleEffect::envelope1, RumbleEnvelope::curve), envelope(kRecordEnvelopes[k][0]));
    EXPECT_EQ(g.read(e + RumbleEffect::envelope2, RumbleEnvelope::curve), envelope(kRecordEnvelopes[k][1]));
    EXPECT_EQ(g.read(e, RumbleEffect::position[0]), 1.0f);
    EXPECT_EQ(g.read(e, RumbleEffect::position[1]), 2.0f);
    EXPECT_EQ(g.read(e, RumbleEffect::position[2]), 3.0f);
    EXPECT_EQ(g.read(e, RumbleEffect::radius), 40.0f);
    EXPECT_EQ(g.read(e, RumbleEffect::strength), 0.5f);
    EXPECT_EQ(g.read(e, RumbleEffect::owner_slot), 0u);
  }
}

TEST_F(RumbleTriggerTest, AnAbsentIdLeavesThePoolAsItWas) {
  // Leaves one effect active, so the snapshot holds a list with an entry in it and not just an
  // empty pool.
  trigger(3);
  // The compared range runs from the pool header through the last effect, including any bytes
  // between the two; it needs kEffects to lie above kPool.
  const uint32_t end = kEffects + RumbleEffect::size * game::kernel::kSharedRumbleEffectCount;
  std::vector<uint8_t> before;
  for (uint32_t a = kPool; a < end; a++) before.push_back(g.u8(a));
  // 5 falls between listed ids, 0 and -7 below the lowest and 10 above the highest, so the search
  // misses at both ends and in the middle.
  for (const int32_t id : {5, 0, 10, -7}) {
    trigger(id);
    for (uint32_t a = kPool; a < end; a++) ASSERT_EQ(g.u8(a), before[a - kPool]) << "id " << id;
  }
  EXPECT_EQ(active().size(), 1u);
}

}  // namespace
