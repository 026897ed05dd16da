// The menu list's primitives: rounded rectangles in whole device pixels, the
// screen edges, thick lines, and a list that fills up but still closes.
#include <gtest/gtest.h>

#include "tools/dlkit/dl.h"
#include "src/menu/menu_splice.h"
#include "tests/support/guest_test.h"

namespace {

using namespace tf;
using dlkit::Cmd;

class MenuListTest : public tftest::GuestTest {
 protected:
  // Half-open: x1 and y1 are where a neighbouring rectangle would start, so one run's y1 equals
  // the next run's y0.
  struct Rect {
    int x0, y0, x1, y1;  // whole pixels
  };
  // Reads back what the builder wrote, from the start of the list to its cursor, at 8 bytes a
  // command. A command that is not a fill rectangle fails the test, so use it only on lists
  // without colour commands. The coordinates are in quarter pixels, hence the division by 4.
  std::vector<Rect> rects(const MenuListBuilder& b) const {
    std::vector<Rect> out;
    if (b.cursor == kMenuList) return out;
    for (const Cmd& c : dlkit::read(rdram, kMenuList, (b.cursor - kMenuList) / 8)) {
      EXPECT_EQ(c.opcode(), 0xF6);
      auto r = gbi::decode_fill_rect(c);
      out.push_back({static_cast<int>(r.ulx / 4), static_cast<int>(r.uly / 4), static_cast<int>(r.lrx / 4),
                     static_cast<int>(r.lry / 4)});
    }
    return out;
  }
};

TEST_F(MenuListTest, ARoundedRectangleIsRowRunsWithCornersCutAlike) {
  MenuListBuilder b{rdram, kMenuList, 2.0f};
  fill_rounded_rect(b, 10.0f, 10.0f, 60.0f, 30.0f, 5.0f);  // 100 x 40 pixels at (20, 20), radius 10
  std::vector<Rect> r = rects(b);
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r.front().y0, 20);
  EXPECT_EQ(r.back().y1, 60);
  // Rows with the same inset have to be merged into one run, so neighbours touch vertically but
  // differ in x0.
  for (size_t i = 0; i + 1 < r.size(); i++) {
    EXPECT_EQ(r[i].y1, r[i + 1].y0) << "the runs follow each other";
    EXPECT_NE(r[i].x0, r[i + 1].x0) << "a run changes the inset";
  }
  for (size_t i = 0; i < r.size(); i++) {
    const Rect& mirror = r[r.size() - 1 - i];
    EXPECT_EQ(r[i].x0, mirror.x0);
    EXPECT_EQ(r[i].x1, mirror.x1);
    // The box spans x 20 to 120, so an inset of 3 on the left, x0 = 23, needs x1 = 117 on the
    // right.
    EXPECT_EQ(r[i].x0 - 20, 120 - r[i].x1) << "left and right alike";
    EXPECT_EQ(r[i].y1 - r[i].y0, mirror.y1 - mirror.y0) << "top and bottom alike";
  }
  // Mirrored runs whose neighbours differ must be odd in number, so this index is the single
  // central run. Radius 10 at top and bottom leaves 20 of the 40 rows at full width.
  const Rect& middle = r[r.size() / 2];
  EXPECT_EQ(middle.x0, 20);
  EXPECT_EQ(middle.x1, 120);
  EXPECT_GT(r.front().x0, 20);
}

TEST_F(MenuListTest, RoundedRectanglesKeepToTheDevicesRange) {
  struct Case {
    const char* name;
    float x0, y0, x1, y1, radius;
    std::vector<Rect> expected;
  };
  // At scale 1 menu units are pixels. Edges outside the screen are pulled to 0 or 1023, and a
  // rectangle left without height by that, or given none, adds no command at all.
  const Case kCases[] = {
      {"square corners are one rectangle", 3.0f, 4.0f, 50.0f, 9.0f, 0.0f, {{3, 4, 50, 9}}},
      {"clipped at 0 and 1023", -20.0f, -5.0f, 2000.0f, 6.0f, 0.0f, {{0, 0, 1023, 6}}},
      {"no height draws nothing", 3.0f, 9.0f, 50.0f, 9.0f, 2.0f, {}},
      {"entirely above the screen draws nothing", 3.0f, -9.0f, 50.0f, -2.0f, 0.0f, {}},
  };
  for (const Case& c : kCases) {
    MenuListBuilder b{rdram, kMenuList, 1.0f};
    fill_rounded_rect(b, c.x0, c.y0, c.x1, c.y1, c.radius);
    std::vector<Rect> r = rects(b);
    // Stops here on a wrong count, because the loop below indexes expected by the size of r.
    ASSERT_EQ(r.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < r.size(); i++) {
      EXPECT_EQ(r[i].x0, c.expected[i].x0) << c.name;
      EXPECT_EQ(r[i].y0, c.expected[i].y0) << c.name;
      EXPECT_EQ(r[i].x1, c.expected[i].x1) << c.name;
      EXPECT_EQ(r[i].y1, c.expected[i].y1) << c.name;
    }
  }
}

TEST_F(MenuListTest, AThickLineIsAtLeastOneDevicePixelWide) {
  MenuListBuilder b{rdram, kMenuList, 0.5f};
  // The 0.2 asked for would be only 0.1 pixels wide at scale 0.5; the widened half width makes it
  // 1.1 pixels. It is added at both ends as well as at the sides.
  draw_thick_line(b, 10.0f, 20.0f, 110.0f, 20.0f, 0.2f);  // h = 1.1 units = 0.55 pixels
  std::vector<Cmd> one = dlkit::read(rdram, kMenuList, 1);
  auto f = gbi::decode_fill_rect(one[0]);
  EXPECT_EQ(b.cursor, kMenuList + 8);
  EXPECT_EQ(f.ulx, menu_fixed(10.0f - 1.1f, 0.5f));
  EXPECT_EQ(f.lrx, menu_fixed(110.0f + 1.1f, 0.5f));
  EXPECT_EQ(f.uly, menu_fixed(20.0f - 1.1f, 0.5f));
  EXPECT_EQ(f.lry, menu_fixed(20.0f + 1.1f, 0.5f));
  // A diagonal in pieces no longer than the half width on its short side.
  MenuListBuilder d{rdram, kMenuList, 1.0f};
  // Width 2 gives a half width of 1, so the short side of 10 needs 10 pieces of one 8-byte command
  // each.
  draw_thick_line(d, 0.0f, 0.0f, 30.0f, 10.0f, 2.0f);
  EXPECT_EQ(d.cursor, kMenuList + 8 * 10);
}

TEST_F(MenuListTest, AFullListDropsCommandsButStillCloses) {
  // Room for exactly one more command: the first colour takes it, and the second colour and the
  // rectangle are dropped without moving the cursor.
  MenuListBuilder b{rdram, kMenuListLimit - 8, 1.0f};
  set_prim_colour(b, 0x11223344);
  set_prim_colour(b, 0x55667788);
  fill_rounded_rect(b, 0.0f, 0.0f, 10.0f, 10.0f, 3.0f);
  EXPECT_EQ(b.cursor, kMenuListLimit);
  MenuInsertionSearch s;
  s.sync_command = 0x80200000;
  finish_menu_list(b, s, true);
  // The full sync and the end command are written past the limit, so 16 bytes beyond
  // kMenuListLimit must stay free for them.
  EXPECT_EQ(dlkit::read(rdram, kMenuListLimit - 8, 3),
            (std::vector<Cmd>{{0xFA000000, 0x11223344}, {0xE9000000, 0}, {0xDF000000, 0}}));
  EXPECT_EQ(b.cursor, kMenuListLimit + 16);
  // The command at sync_command is replaced by a call to the menu's list, which always starts at
  // kMenuList, even though this test began writing near its end.
  EXPECT_EQ(dlkit::read(rdram, 0x80200000, 1)[0], (Cmd{0xDE000000, kMenuList}));
}

}  // namespace
