// The Screen's rebuild at a game-mode start over the real resource manager:
// its lists, its shakes, the new View array and message pool, the old ones
// given back, and the stop when the heap has no room.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/kernel/support/resource_fixture.h"

namespace {

using game::screen::Screen;
using game::screen::ShakeChannel;
using game::screen::ShakeSource;
using game::screen::View;
using game::screen::ViewMessage;
using game::guest::call_guest;
using game::kernel::ListHeader;
namespace vd = game::screen::view_data;

constexpr uint32_t S = Screen::base;
// Written into the game's data by SetUp() and expected back in each shake source after a reset.
constexpr float kRadius = 700.0f;

// Each test calls reset(), which runs the guest's scene_reset on the Screen at S, then reads the
// lists and records back from guest memory. walk() gives the order a list really has, and
// records() the order expected of an array laid out back to back.
class SceneResetTest : public kerneltest::ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    g.write_f32(vd::scene_shake_radius.addr, kRadius);
  }
  void reset(int32_t views) {
    on_main([&](guest::Guest& tg) { call_guest(tg, sym::scene_reset, S, views); });
  }
  // The records of a list from its head, by their next links (+4).
  std::vector<uint32_t> walk(uint32_t list) const {
    std::vector<uint32_t> out;
    // The limit of 64 ends the walk if the links form a loop, so a damaged list fails the
    // comparison instead of hanging the test.
    for (uint32_t r = g.read(list, ListHeader::head); r != 0 && out.size() < 64; r = g.u32(r + 4)) out.push_back(r);
    return out;
  }
  static std::vector<uint32_t> records(uint32_t first, uint32_t size, uint32_t n) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; i++) out.push_back(first + i * size);
    return out;
  }
  bool zero_after_links(uint32_t r, uint32_t size) const {
    // The first 8 bytes are skipped because they hold the list links, which are not zero for
    // records in the middle of a list.
    for (uint32_t off = 8; off < size; off += 4)
      if (g.u32(r + off) != 0) return false;
    return true;
  }
};

TEST_F(SceneResetTest, NoViewsStillGivesSixteenFreeMessages) {
  reset(0);
  // With no Views there is no allocation for them, so both the handle and the address stay 0,
  // while the message pool is still made.
  EXPECT_EQ(g.read(S, Screen::view_array_handle), 0u);
  EXPECT_EQ(g.read(S, Screen::view_array), 0u);
  EXPECT_EQ(g.read(S, Screen::view_count), 0);
  EXPECT_EQ(walk(S + Screen::free_views), std::vector<uint32_t>{});
  EXPECT_EQ(walk(S + Screen::active_views), std::vector<uint32_t>{});
  EXPECT_EQ(g.read(S, Screen::message_count), 16);
  const uint32_t pool = g.read(S, Screen::message_pool);
  ASSERT_NE(pool, 0u);
  // The stored address must be the one its handle leads to.
  EXPECT_EQ(pool, data(g.read(S, Screen::message_pool_handle)));
  EXPECT_EQ(walk(S + Screen::free_messages), records(pool, ViewMessage::size, 16));
  EXPECT_EQ(g.read(S + Screen::free_messages, ListHeader::count), 16);
  EXPECT_EQ(g.read(S, Screen::active_count_seen), 0);
  EXPECT_EQ(g.read(S, Screen::layout_countdown), 2);
  EXPECT_EQ(faults(), "");
}

TEST_F(SceneResetTest, ViewsAreZeroedAndFreeInArrayOrder) {
  reset(3);
  ASSERT_NE(g.read(S, Screen::view_array_handle), 0u);
  // Counted after the first reset, when the View array and the message pool already hold their
  // handles; the second reset must come back to this number.
  const uint32_t handles = free_handles();
  // Dirty the records, and leave an unreferenced resource for the purge.
  g.fill(g.read(S, Screen::view_array), 0xA5, 3 * View::size);
  // Both arrays are filled with non-zero bytes, so the zero checks after the second reset can't
  // pass merely because the memory was still clear.
  g.fill(g.read(S, Screen::message_pool), 0x5A, 16 * ViewMessage::size);
  uint32_t cached = 0;
  // The resource is released but stays cached and keeps its handle, which is why one handle fewer
  // is free below.
  on_main([&](guest::Guest& tg) {
    cached = get(tg, kPlainRom, 64, 0, 1);
    release(tg, cached);
  });
  ASSERT_NE(cached, 0u);
  ASSERT_EQ(free_handles(), handles - 1);

  reset(3);
  // Two handles given back and two taken again; the cached resource's purged.
  EXPECT_EQ(free_handles(), handles);
  const uint32_t array = g.read(S, Screen::view_array);
  ASSERT_NE(array, 0u);
  EXPECT_EQ(array, data(g.read(S, Screen::view_array_handle)));
  EXPECT_EQ(g.read(S, Screen::view_count), 3);
  EXPECT_EQ(walk(S + Screen::free_views), records(array, View::size, 3));
  EXPECT_EQ(walk(S + Screen::active_views), std::vector<uint32_t>{});
  // This covers the records past their links; the links themselves are checked by the list walk
  // above.
  for (uint32_t i = 0; i < 3; i++) EXPECT_TRUE(zero_after_links(array + i * View::size, View::size)) << "View " << i;
  const uint32_t pool = g.read(S, Screen::message_pool);
  for (uint32_t i = 0; i < 16; i++)
    EXPECT_TRUE(zero_after_links(pool + i * ViewMessage::size, ViewMessage::size)) << "message " << i;
  EXPECT_EQ(faults(), "");
}

TEST_F(SceneResetTest, ShakesAreFreeInAddressOrderWithTheirModesKept) {
  const uint32_t first = S + Screen::shakes;
  // The fill makes the fields non-zero, so a field that the reset skips shows up. Each channel
  // then gets its own mode, i * 3 + c, from 0 for the first channel of source 0 to 23 for the last
  // of source 7.
  for (uint32_t i = 0; i < Screen::kShakeCount; i++) {
    const uint32_t src = first + i * ShakeSource::size;
    g.fill(src, 0x3F, ShakeSource::size);  // 0x3F3F3F3F: a float of about 0.75
    for (uint32_t c = 0; c < ShakeSource::kChannelCount; c++)
      g.write(ShakeSource::channel(src, c), ShakeChannel::mode, static_cast<int32_t>(i * 3 + c));
  }
  reset(1);
  // The sources lie inside the Screen, so their addresses are known before the reset, unlike those
  // of the Views and messages.
  EXPECT_EQ(walk(S + Screen::free_shakes), records(first, ShakeSource::size, Screen::kShakeCount));
  EXPECT_EQ(g.read(S + Screen::free_shakes, ListHeader::count), 8);
  EXPECT_EQ(walk(S + Screen::active_shakes), std::vector<uint32_t>{});
  EXPECT_EQ(g.read(S + Screen::active_shakes, ListHeader::count), 0);
  for (uint32_t i = 0; i < Screen::kShakeCount; i++) {
    SCOPED_TRACE(i);
    const uint32_t src = first + i * ShakeSource::size;
    // The origin is three floats in a row, 4 bytes apart.
    for (uint32_t k = 0; k < 3; k++) EXPECT_EQ(g.f32(src + ShakeSource::origin + 4 * k), 0.0f);
    EXPECT_EQ(g.read(src, ShakeSource::radius), kRadius);
    for (uint32_t c = 0; c < ShakeSource::kChannelCount; c++) {
      const uint32_t ch = ShakeSource::channel(src, c);
      // The mode alone survives the reset; the other four channel fields go to zero.
      EXPECT_EQ(g.read(ch, ShakeChannel::mode), static_cast<int32_t>(i * 3 + c));
      EXPECT_EQ(g.read(ch, ShakeChannel::impulse), 0.0f);
      EXPECT_EQ(g.read(ch, ShakeChannel::level), 0.0f);
      EXPECT_EQ(g.read(ch, ShakeChannel::amplitude), 0.0f);
      EXPECT_EQ(g.read(ch, ShakeChannel::phase), 0.0f);
    }
  }
}

using SceneResetDeathTest = SceneResetTest;

TEST_F(SceneResetDeathTest, AHeapWithoutRoomStopsTheGameWithItsSentence) {
  // In this style the child process runs the test binary afresh up to the death statement, rather
  // than going on from a fork in a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        on_main([&](guest::Guest& tg) {
          // The heap is filled first, so that the View array is the allocation that fails. The
          // 8032 bytes in the sentence are two Views of 4016 bytes.
          fill_heap(tg, 2000);
          call_guest(tg, sym::scene_reset, S, 2);
        });
      },
      testing::ExitedWithCode(1), "Could not allocate the 8032-byte View array of the Screen\\.");
}

}  // namespace
