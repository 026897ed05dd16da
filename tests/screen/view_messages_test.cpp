// A View's message lines: taking, recycling, keyed and numbered adds, take
// and free.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/screen/support/view_fixture.h"

namespace {

using game::screen::Screen;
using game::screen::View;
using game::screen::ViewMessage;
using game::guest::call_guest;
using game::kernel::ListHeader;

// Checks how message lines move between the Screen's pool of free lines and the Views' own lists.
// Each test calls guest functions by symbol and then reads guest memory directly, so list order,
// counts and line fields are what is asserted. The fixture acquires three Views on one Screen;
// they share a pool of 16 lines, so filling one View can starve another. A list runs from the
// oldest line at its head to the newest at its tail, and recycling depends on that order.
class ViewMessagesTest : public screentest::Draw2dTest {
 protected:
  screentest::ViewBench viewing{g, fakes};
  void SetUp() override {
    Draw2dTest::SetUp();
    viewing.set_up();
    s = viewing.screen_with_views(3);
    for (uint32_t& v : views) v = call_guest<uint32_t>(g, sym::view_acquire, s);
  }
  // Walks the links from head to tail, so the result is oldest first. The limit of 20 lies above
  // the pool's 16 lines: a full list comes back whole, while one linked into a loop still ends the
  // walk and fails the comparison.
  std::vector<uint32_t> lines(uint32_t v) const {
    std::vector<uint32_t> out;
    for (uint32_t m = g.read(v + View::messages, ListHeader::head); m != 0 && out.size() < 20;
         m = g.read(m, ViewMessage::link_next))
      out.push_back(m);
    return out;
  }
  uint32_t add(uint32_t v, uint32_t t) { return call_guest<uint32_t>(g, sym::view_message_add, s, v, t); }
  uint32_t keyed(uint32_t v, uint32_t t, int32_t key, float time) {
    return call_guest<uint32_t>(g, sym::view_message_set_keyed, s, v, t, key, time);
  }
  // Interleaves the words of the pool's header with those of the View's header. Two equal
  // snapshots around a refused call show that it changed neither header.
  std::vector<uint32_t> headers(uint32_t v) const {
    std::vector<uint32_t> w;
    for (uint32_t off = 0; off < ListHeader::size; off += 4) {
      w.push_back(g.u32(s + Screen::free_messages + off));
      w.push_back(g.u32(v + View::messages + off));
    }
    return w;
  }
  uint32_t s = 0;
  uint32_t views[3] = {};
};

TEST_F(ViewMessagesTest, AddFillsAFreshLineAtTheTail) {
  const uint32_t t = viewing.text("hello");
  const uint32_t m = add(views[0], t);
  EXPECT_EQ(m, viewing.message_at(0)) << "the pool's head";
  EXPECT_EQ(lines(views[0]), (std::vector<uint32_t>{m}));
  EXPECT_EQ(g.read(m, ViewMessage::state), 1);
  EXPECT_EQ(g.read(m, ViewMessage::alpha), 0);
  EXPECT_EQ(g.read(m, ViewMessage::key), -1);
  EXPECT_EQ(g.read(m, ViewMessage::formatted), 0);
  EXPECT_EQ(g.read(m, ViewMessage::text), t);
  EXPECT_EQ(g.read(m, ViewMessage::duration), screentest::kMessageDuration);
  const uint32_t timed = call_guest<uint32_t>(g, sym::view_message_add_timed, s, views[0], t, 2.0f);
  EXPECT_EQ(g.read(timed, ViewMessage::duration), 2.0f * screentest::kMessageTimeScale);
  EXPECT_EQ(lines(views[0]), (std::vector<uint32_t>{m, timed}));
}

TEST_F(ViewMessagesTest, AViewNotShownGetsNothing) {
  g.write(views[0], View::shown, 0);
  const std::vector<uint32_t> before = headers(views[0]);
  EXPECT_EQ(add(views[0], viewing.text("x")), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::view_message_take, s, views[0]), 0u);
  EXPECT_EQ(keyed(views[0], viewing.text("y"), 3, 1.0f), 0u);
  EXPECT_EQ(headers(views[0]), before);
}

TEST_F(ViewMessagesTest, WithThePoolEmptyAViewRecyclesItsOldest) {
  const uint32_t t = viewing.text("old"), fresh = viewing.text("new");
  std::vector<uint32_t> own;
  for (int i = 0; i < 3; i++) own.push_back(add(views[1], t));
  // The 3 lines of views[1] and these 13 use up the pool of 16, so from here an add can succeed
  // only by reusing a line the same View already holds.
  for (int i = 0; i < 13; i++) ASSERT_NE(add(views[0], t), 0u);
  EXPECT_EQ(g.read(s + Screen::free_messages, ListHeader::count), 0);

  EXPECT_EQ(add(views[2], fresh), 0u) << "none free and none of its own";
  EXPECT_TRUE(lines(views[2]).empty());

  g.write(own[0], ViewMessage::state, 2);
  g.write(own[0], ViewMessage::alpha, 255);
  g.write(own[0], ViewMessage::key, 9);
  EXPECT_EQ(add(views[1], fresh), own[0]);
  EXPECT_EQ(lines(views[1]), (std::vector<uint32_t>{own[1], own[2], own[0]})) << "the oldest becomes the newest";
  EXPECT_EQ(g.read(own[0], ViewMessage::state), 1);
  EXPECT_EQ(g.read(own[0], ViewMessage::alpha), 0);
  EXPECT_EQ(g.read(own[0], ViewMessage::key), -1);
  EXPECT_EQ(g.read(own[0], ViewMessage::text), fresh);
  EXPECT_EQ(lines(views[0]).size(), 13u) << "the other View keeps its lines";
}

TEST_F(ViewMessagesTest, KeyedRefreshesItsLineAndRestartsAShownOne) {
  const uint32_t a = viewing.text("a"), b = viewing.text("b");
  const uint32_t m = keyed(views[0], a, 5, 2.0f);
  ASSERT_NE(m, 0u);
  EXPECT_EQ(g.read(m, ViewMessage::state), 1);
  EXPECT_EQ(g.read(m, ViewMessage::key), 5);
  EXPECT_EQ(g.read(m, ViewMessage::duration), 2.0f * screentest::kKeyedTimeScale);

  // State 2 is the case in which a refresh restarts the time left.
  g.write(m, ViewMessage::state, 2);
  g.write(m, ViewMessage::time_left, 3.0f);
  g.write(m, ViewMessage::alpha, 200);
  g.write(m, ViewMessage::formatted, 1);
  EXPECT_EQ(keyed(views[0], b, 5, 4.0f), m) << "one line per key";
  EXPECT_EQ(lines(views[0]), (std::vector<uint32_t>{m}));
  // The time left is taken from the duration the line had before this call, and only then is the
  // duration replaced. With the two stores swapped, the line would restart at 4.0 times the scale
  // instead of 2.0.
  EXPECT_EQ(g.read(m, ViewMessage::time_left), 2.0f * screentest::kKeyedTimeScale) << "its previous duration";
  EXPECT_EQ(g.read(m, ViewMessage::duration), 4.0f * screentest::kKeyedTimeScale);
  EXPECT_EQ(g.read(m, ViewMessage::text), b);
  EXPECT_EQ(g.read(m, ViewMessage::state), 2);
  EXPECT_EQ(g.read(m, ViewMessage::alpha), 200) << "alpha and formatted flag unchanged";
  EXPECT_EQ(g.read(m, ViewMessage::formatted), 1);

  // In state 1 the same call must leave the time left alone: 3.0 stays, although the duration is
  // replaced again.
  g.write(m, ViewMessage::state, 1);
  g.write(m, ViewMessage::time_left, 3.0f);
  keyed(views[0], b, 5, 1.0f);
  EXPECT_EQ(g.read(m, ViewMessage::time_left), 3.0f) << "not shown: the time left stays";
}

TEST_F(ViewMessagesTest, KeyMinusOneRefreshesTheOldestUnkeyedLine) {
  const uint32_t t = viewing.text("t");
  // This line is the oldest but carries key 4, so the search for -1 has to pass over it. Plain
  // adds store -1 as their key, so both lines after it match and the older of the two is
  // refreshed.
  const uint32_t first = keyed(views[0], t, 4, 1.0f);
  const uint32_t unkeyed = add(views[0], t);
  add(views[0], t);
  EXPECT_NE(first, unkeyed);
  EXPECT_EQ(keyed(views[0], viewing.text("u"), -1, 1.0f), unkeyed);
  EXPECT_EQ(lines(views[0]).size(), 3u);
}

TEST_F(ViewMessagesTest, TakeHandsOutAnUnfilledLineAndFreeGivesItBack) {
  const uint32_t t = viewing.text("t");
  // The pool's head gets leftovers before it is taken. Take clears state and key but keeps text
  // and alpha, so whoever takes a line must expect old contents in it.
  g.write(viewing.message_at(0), ViewMessage::alpha, 77);
  g.write(viewing.message_at(0), ViewMessage::state, 3);
  g.write(viewing.message_at(0), ViewMessage::key, 8);
  g.write(viewing.message_at(0), ViewMessage::text, t);
  const uint32_t m = call_guest<uint32_t>(g, sym::view_message_take, s, views[0]);
  EXPECT_EQ(m, viewing.message_at(0));
  EXPECT_EQ(g.read(m, ViewMessage::state), 0);
  EXPECT_EQ(g.read(m, ViewMessage::key), 0);
  EXPECT_EQ(g.read(m, ViewMessage::alpha), 77) << "otherwise as it was";
  EXPECT_EQ(g.read(m, ViewMessage::text), t);
  const uint32_t other = add(views[0], t);
  // Two of 16 lines are out, which leaves 14 in the pool, and the free makes 15. The freed line
  // was the head of the View's list, so the one behind it has to become the new head.
  call_guest(g, sym::view_message_free, s, views[0], m);
  EXPECT_EQ(lines(views[0]), (std::vector<uint32_t>{other}));
  EXPECT_EQ(g.read(s + Screen::free_messages, ListHeader::head), m) << "at the pool's head";
  EXPECT_EQ(g.read(s + Screen::free_messages, ListHeader::count), 15);
}

TEST_F(ViewMessagesTest, NumberedLinesAreFormattedAndRecycleOnlyTheirViewsOldest) {
  constexpr float kScale = 20.0f;
  tftest::DataImageWriter(g).put(game::screen::view_data::number_time_scale, kScale);
  auto add_number = [&](uint32_t v, uint32_t t, int32_t n, float time) {
    return call_guest<uint32_t>(g, sym::view_message_add_number, s, v, t, n, time);
  };
  const uint32_t t = viewing.text("old"), score = viewing.text("score");

  g.write(views[2], View::shown, 0);
  std::vector<uint32_t> before = headers(views[2]);
  EXPECT_EQ(add_number(views[2], score, 7, 1.0f), 0u) << "a View not shown";
  EXPECT_EQ(headers(views[2]), before);
  // Shown again, so that the refusal at the end of the test comes from the lack of lines and not
  // from this flag.
  g.write(views[2], View::shown, 1);

  // All 16 lines shown: 3 of views[1], 13 of views[0].
  std::vector<uint32_t> own;
  for (int i = 0; i < 3; i++) own.push_back(add(views[1], t));
  for (int i = 0; i < 13; i++) ASSERT_NE(add(views[0], t), 0u);
  for (uint32_t i = 0; i < screentest::kMessages; i++) {
    g.write(viewing.message_at(i), ViewMessage::state, 2);
    g.write(viewing.message_at(i), ViewMessage::alpha, 255);
  }
  // The View gets its own oldest line back. The number ends up in the key field, 1250 here,
  // formatted becomes nonzero, and the duration is 20.0 x 1.5 = 30.
  const uint32_t m = add_number(views[1], score, 1250, 1.5f);
  EXPECT_EQ(m, own[0]);
  EXPECT_EQ(lines(views[1]), (std::vector<uint32_t>{own[1], own[2], own[0]}));
  EXPECT_EQ(g.read(m, ViewMessage::state), 1);
  EXPECT_EQ(g.read(m, ViewMessage::alpha), 0);
  EXPECT_EQ(g.read(m, ViewMessage::text), score);
  EXPECT_EQ(g.read(m, ViewMessage::key), 1250);
  EXPECT_NE(g.read(m, ViewMessage::formatted), 0);
  EXPECT_EQ(g.read(m, ViewMessage::duration), kScale * 1.5f);

  before = headers(views[2]);
  EXPECT_EQ(add_number(views[2], score, 3, 1.0f), 0u) << "all 16 lines belong to other Views";
  EXPECT_EQ(headers(views[2]), before);
  EXPECT_EQ(lines(views[0]).size(), 13u);
  EXPECT_EQ(lines(views[1]).size(), 3u);
}

}  // namespace
