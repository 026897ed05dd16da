// Menu layout and drawing: item sizes and places, the panel's extent and
// placement flags, the frame's commands as the RDP reads them, the selection
// box, and text styles, colour rows and the drawer's state cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/records/frontend/menu.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/screen/view.h"
#include "lib/guest/gbi.h"
#include "tests/frontend/support/menu_fixture.h"
#include "tools/dlkit/dl.h"

namespace {

using namespace frontendtest;
using namespace game::frontend;
using game::guest::call_guest;
using guest::Guest;
using B = MenuBox;
using S = MenuItemState;
using T = MenuTextStyle;
using Lines = std::vector<std::string>;
using game::screen::View;

// Guest memory used as a hand-written MenuBox. Tests fill it, pass it straight to menu_item_layout
// or menu_draw_item_text, and read the result back from the same fields, so no panel draw is
// involved.
constexpr uint32_t kBox = 0x80230000;  // a box for direct layout calls
constexpr uint32_t kPanelBox = kBox + 0x40;

// A host copy of a box's four edges. The defaulted equality lets one EXPECT_EQ compare a whole
// box, with the edges in the order x0, y0, x1, y1.
struct Box {
  int32_t x0, y0, x1, y1;
  bool operator==(const Box&) const = default;
};
// Lets googletest print the edges when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x0 << " " << b.y0 << " " << b.x1 << " " << b.y1 << ")";
}

// The menu-draw tests' scene on the menu fixture holding it: text styles
// 4..7 and the colour rows, a draw callback keeping the boxes it is given,
// and builders of items and opened menus.
struct MenuDrawScene {
  // Only keeps the reference. Guest memory is first touched in set_up, so the scene can be a
  // member of the very fixture it refers to.
  explicit MenuDrawScene(frontendtest::MenuTest& fixture) : fx(fixture) {}
  frontendtest::MenuTest& fx;
  void set_up() {
    // Entries 4..7: font kinds 1, 2, 4 (a mark only) and 3.
    const int32_t fonts[4] = {1, 2, 4, 3};
    // Every field but the blank width differs by entry, so a test can tell from the numbers which
    // style was used. Entry 5 (k = 1), for example, has line height 12, scale 2 x 1.5 and colour
    // 101 111 121.
    for (uint32_t k = 0; k < 4; k++) {
      const uint32_t s = menu_data::kTextStyles + (4 + k) * T::size;
      fx.g.write(s, T::font_kind, fonts[k]);
      fx.g.write(s, T::blank_width, 6);
      fx.g.write(s, T::line_height, static_cast<int32_t>(10 + 2 * k));
      fx.g.write(s, T::scale_x, 1.0f + static_cast<float>(k));
      fx.g.write(s, T::scale_y, 0.5f + static_cast<float>(k));
      fx.g.write(s, T::shadow, static_cast<uint8_t>(k));
      fx.g.write(s, T::red, static_cast<uint8_t>(100 + k));
      fx.g.write(s, T::green, static_cast<uint8_t>(110 + k));
      fx.g.write(s, T::blue, static_cast<uint8_t>(120 + k));
    }
    // Row r holds 10, 20 and 30 times r + 1, so row 7 is 80 160 240. No row matches a style's own
    // colour.
    for (uint32_t r = 0; r < 8; r++)
      for (uint32_t c = 0; c < 3; c++)
        fx.g.write_f32(menu_data::kColourRows + r * menu_data::kColourRowSize + 4 * c,
                       static_cast<float>(10 * (c + 1) * (r + 1)));
  }
  // A draw callback that keeps the item and panel boxes it is given.
  uint32_t keeper(int i) {
    // The callback logs its "draw i" line and copies the boxes at once, since the drawer may reuse
    // their memory for the next item. It captures this scene, so the scene has to outlive any
    // draw. The item box arrives in a1 and the panel box in a2.
    return fx.callback("draw " + std::to_string(i), [this](Guest& fg) {
      drawn.push_back(box_at(fg.a1()));
      panel = box_at(fg.a2());
      panel_size = {fg.read(fg.a2(), B::width), fg.read(fg.a2(), B::height)};
      return 0;
    });
  }
  Box box_at(uint32_t a) const {
    return {fx.g.read(a, B::x0), fx.g.read(a, B::y0), fx.g.read(a, B::x1), fx.g.read(a, B::y1)};
  }
  // A kind-1 item: its width a word, its height the style's line height.
  ItemSpec sized(int32_t w, int16_t x, int16_t y, uint32_t flags = 0, int i = 0) {
    // The value is the address of a guest word holding the width, not the width itself. Flags of 0
    // select style 4, so the height is 10 before the screen scale.
    return {.kind = kKindBox,
            .flags = flags,
            .x = x,
            .y = y,
            .value = fx.word(static_cast<uint32_t>(w)),
            .draw = keeper(i)};
  }
  // Brings a menu to its fully open state and then empties the call log, so a test sees only the
  // lines of its own draw. The drawn list is not emptied here; a test that opens several menus has
  // to do that itself.
  uint32_t opened(MenuSpec m) {
    const uint32_t inst = fx.open(fx.descriptor(m));
    fx.open_fully(inst);
    fx.calls.clear();
    return inst;
  }
  void draw(uint32_t inst) { call_guest(fx.g, sym::menu_draw_panel, inst, kManager); }
  // Sets the view's screen scale, which multiplies item sizes and offsets. The layout tests use 2
  // x 1.5 so that a mix-up of the axes shows.
  void scale(float x, float y) {
    fx.g.write(kView, View::screen_scale_x, x);
    fx.g.write(kView, View::screen_scale_y, y);
  }

  // One entry per callback in draw order. A hidden item adds none, so an index here is not always
  // the item's index. The panel fields below are overwritten by each callback.
  std::vector<Box> drawn;
  Box panel{};
  std::pair<int32_t, int32_t> panel_size{};
};

class MenuDrawTest : public frontendtest::MenuTest {
 protected:
  // The base set-up has to come first, because the scene then writes its styles and colour rows
  // into the fixture's guest memory.
  void SetUp() override {
    MenuTest::SetUp();
    scene.set_up();
  }
  // Has to stay ahead of the three references below: members are initialised in declaration order,
  // and the references bind to fields of this one.
  MenuDrawScene scene{*this};
  decltype(MenuDrawScene::drawn)& drawn = scene.drawn;
  decltype(MenuDrawScene::panel)& panel = scene.panel;
  decltype(MenuDrawScene::panel_size)& panel_size = scene.panel_size;
};

// Reuses one open item's state for every case by rewriting its kind, flags and value, then calls
// the layout directly.
TEST_F(MenuDrawTest, LayoutSizesByKind) {
  scene.scale(2.0f, 1.5f);
  const uint32_t inst = scene.opened({.items = {{.kind = kKindText, .value = text("x")}}});
  const uint32_t st = state(inst, 0);
  // The size the fixture reports for image 7. Scaled, it gives 30 x 2 = 60 wide and 20 x 1.5 = 30
  // high.
  image_sizes[7] = {30, 20};
  // The strings serve only as blocks of guest bytes; the width and height fields are written over
  // them below.
  const uint32_t model = text(std::string(47, 'm')), pickup = text(std::string(39, 'p'));
  g.write(model, MenuModelSpec::width, 50);
  g.write(model, MenuModelSpec::height, 40);
  g.write(pickup, MenuPickupSpec::width, 25);
  g.write(pickup, MenuPickupSpec::height, 30);
  const uint32_t image = text("imag");
  g.write(image, MenuImageSpec::image, 7);
  // One more level of indirection than plain text: the value is the address of a word that holds
  // the text's address.
  const uint32_t slot = word(text("abc"));
  struct Case {
    int16_t kind;
    uint32_t flags, value;
    int32_t w, h;
  };
  // Each character counts 8 across, so "abcd" is 32 before scaling. Kinds 10 and -1 come out the
  // same as the dot: 1 x 2 = 2 wide, and 1 x 1.5 cut to 1 high.
  const Case cases[] = {
      {kKindText, 0, text("abcd"), 64, 15},      // 32 x factor 1 x 2
      {kKindText, 0x40, text("abcd"), 128, 18},  // style 5: factor 2, line 12
      {kKindTextSlot, 0, slot, 48, 15},          // the text the slot holds
      {kKindBox, 0x40, word(40), 80, 18},        // no factor
      {kKindImage, 0, image, 60, 30},
      {kKindNoSize, 0, 0, 22, 15},  // the box's 11 x 10, scaled again
      {kKindModel, 0, model, 100, 60},
      {kKindPickup, 0, pickup, 50, 45},
      {kKindBlank, 0, 0, 12, 15},
      {kKindDot, 0, 0, 2, 1},
      {10, 0, 0, 2, 1},
      {-1, 0, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + static_cast<int32_t>(c.flags));
    g.write(st, S::kind, c.kind);
    g.write(st, S::flags, kItemOpenFlags | c.flags);
    g.write(st, S::value, c.value);
    // Restored for every case because the layout writes its result into these same fields, and the
    // no-size kind reads them as its input.
    g.write(kBox, B::width, 11);
    g.write(kBox, B::height, 10);
    call_guest(g, sym::menu_item_layout, st, kBox, inst);
    EXPECT_EQ(g.read(kBox, B::width), c.w);
    EXPECT_EQ(g.read(kBox, B::height), c.h);
  }
}

TEST_F(MenuDrawTest, LayoutPlacesByFollowAndKeepFlags) {
  scene.scale(2.0f, 1.5f);
  const uint32_t inst = scene.opened({.items = {scene.sized(10, 3, 4)}});
  const uint32_t st = state(inst, 0);
  // Follow adds the item's scaled offset to the previous box's far edge: 100 + 6 = 106 across, 50
  // + 6 = 56 down. Keep takes the near edge, 7 or 9, and drops the offset. With both set on the x
  // axis, keep wins.
  struct Case {
    uint32_t flags;
    Box box;
  };
  // The previous box: 7 .. 100 across, 9 .. 50 down; the item 20 x 15 at (6, 6).
  for (const Case& c :
       {Case{0, {6, 6, 26, 21}}, Case{kItemFollowX, {106, 6, 126, 21}}, Case{kItemFollowY, {6, 56, 26, 71}},
        Case{kItemKeepX, {7, 6, 27, 21}}, Case{kItemKeepY, {6, 9, 26, 24}},
        Case{kItemKeepX | kItemFollowX, {7, 6, 27, 21}}, Case{kItemFollowX | kItemFollowY, {106, 56, 126, 71}}}) {
    SCOPED_TRACE(c.flags);
    g.write(st, S::flags, kItemOpenFlags | c.flags);
    // The previous box has to be written again for each case, since the layout replaces it with
    // the item's own box.
    g.write(kBox, B::x0, 7);
    g.write(kBox, B::x1, 100);
    g.write(kBox, B::y0, 9);
    g.write(kBox, B::y1, 50);
    call_guest(g, sym::menu_item_layout, st, kBox, inst);
    EXPECT_EQ(scene.box_at(kBox), c.box);
  }
}

// The frame flag is set, yet with no visible item neither the frame nor any drawing mode is
// touched.
TEST_F(MenuDrawTest, NoVisibleItemDrawsNothing) {
  const uint32_t inst =
      scene.opened({.items = {scene.sized(40, 0, 0, 0, 0), scene.sized(20, 0, 20, 0, 1)}, .flags = kMenuFrame});
  // Enabled alone leaves out the visible bit, which hides both items.
  for (int i = 0; i < 2; i++) g.write(state(inst, i), S::flags, kItemEnabled);
  scene.draw(inst);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(calls.lines(), Lines{});
}

// The height runs from the panel's top to the lowest edge, so the 10 above the first item counts:
// 30 + 10 = 40. The width is that of the widest item, 60.
TEST_F(MenuDrawTest, PanelHeightIsTheLargestBottomEdge) {
  // Line height 10: bottom edges 20 and 40; the items start 10 down.
  const uint32_t inst = scene.opened({.items = {scene.sized(40, 0, 10, 0, 0), scene.sized(60, 0, 30, 0, 1)}});
  g.write(inst, MenuInstance::selected, int16_t{-1});
  scene.draw(inst);
  EXPECT_EQ(panel_size, (std::pair<int32_t, int32_t>{60, 40}));
  // Centre (160, 120).
  EXPECT_EQ(panel, (Box{130, 100, 190, 140}));
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], (Box{130, 110, 170, 120}));
  EXPECT_EQ(drawn[1], (Box{130, 130, 190, 140}));
}

// A no-size item takes over the box left by the last visible item, already scaled, and scales it
// again: 20 x 2 = 40, and 15 x 1.5 = 22.5, cut to 22. The hidden item of width 99 must not leave
// its size behind.
TEST_F(MenuDrawTest, NoSizeItemTakesThePreviousVisibleItemsScaledSize) {
  scene.scale(2.0f, 1.5f);
  MenuSpec m{.items = {scene.sized(10, 0, 0, 0, 0),
                       scene.sized(99, 0, 0, 0, 1),
                       {.kind = kKindNoSize, .x = 0, .y = 20, .draw = scene.keeper(2)}}};
  const uint32_t inst = scene.opened(m);
  g.write(state(inst, 1), S::flags, kItemEnabled);  // hidden
  g.write(inst, MenuInstance::selected, int16_t{-1});
  scene.draw(inst);
  // Index 1 is the third item, because the hidden one is never drawn.
  ASSERT_EQ(drawn.size(), 2u);
  // 20 x 15, then 40 x 22 at y 30.
  EXPECT_EQ(drawn[1].x1 - drawn[1].x0, 40);
  EXPECT_EQ(drawn[1].y1 - drawn[1].y0, 22);
  EXPECT_EQ(drawn[1].y0 - panel.y0, 30);
}

TEST_F(MenuDrawTest, PlacementFlagsInOrder) {
  // Centred, left and right replace the x offset of 5: 160 - 10 = 150, 130, and 190 - 20 = 170.
  // When flags are combined, left beats centred, right beats left, and absolute beats right.
  // Absolute uses (5, 20) as screen coordinates.
  struct Case {
    uint32_t flags;
    Box box;
  };
  // Panel 130 .. 190 across (centre 160), top 105; the item 20 x 10 at (5, 20).
  for (const Case& c :
       {Case{0, {135, 125, 155, 135}}, Case{kItemCentred, {150, 125, 170, 135}}, Case{kItemLeft, {130, 125, 150, 135}},
        Case{kItemRight, {170, 125, 190, 135}}, Case{kItemCentred | kItemLeft, {130, 125, 150, 135}},
        Case{kItemLeft | kItemRight, {170, 125, 190, 135}}, Case{kItemAbsolute, {5, 20, 25, 30}},
        Case{kItemAbsolute | kItemRight, {5, 20, 25, 30}}}) {
    SCOPED_TRACE(c.flags);
    // The scene keeps appending across menus, so the boxes of the previous case have to go first.
    drawn.clear();
    const uint32_t inst = scene.opened({.items = {scene.sized(60, 0, 0, 0, 0), scene.sized(20, 5, 20, c.flags, 1)}});
    g.write(inst, MenuInstance::selected, int16_t{-1});
    scene.draw(inst);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1], c.box);
    // The panel is the same in each case. Even an absolute item counts towards the height: 20 + 10
    // = 30, placed from 105 to 135 around the centre 120.
    EXPECT_EQ(panel, (Box{130, 105, 190, 135}));
  }
}

TEST_F(MenuDrawTest, FrameEdgesAsFillRectanglesClippedAtZero) {
  // Centre moved to x 0: the panel spans -20 .. 20, the frame -28 .. 28.
  MenuSpec m{.items = {scene.sized(40, 0, 0, 0, 0)}, .flags = kMenuFrame, .x = -160};
  const uint32_t inst = scene.opened(m);
  // With nothing selected, no selection box gets into the expected calls.
  g.write(inst, MenuInstance::selected, int16_t{-1});
  // The background is stretched over the whole frame, which is 56 x 26: 56 / 16 = 3.5 and 26 / 8 =
  // 3.25.
  image_sizes[menu_data::kBackgroundImage] = {16, 8};
  scene.draw(inst);
  EXPECT_EQ(calls.lines(), (Lines{"draw2d_rect_mode", "draw2d_image_mode 200", "image_frame_size 50",
                                  "image_draw 50 at -28 107 scale 3.5 3.25 centre 0", "draw2d_rect_mode", "draw 0"}));
  const std::vector<gbi::Cmd> cmds = list();
  // Four edges of six commands each: a pipe sync, a primitive colour, then four one-pixel
  // rectangles.
  ASSERT_EQ(cmds.size(), 4u * 6);
  struct Edge {
    uint32_t rgb;
    gbi::Rect lines[4];  // in pixels
  };
  // The panel is 40 x 10 around (0, 120), and the frame reaches 8 pixels further on each side.
  const int32_t X0 = -28, Y0 = 107, X1 = 28, Y1 = 133;
  // Negative coordinates are expected as 0, since a fill rectangle's fields are unsigned.
  auto z = [](int32_t v) { return static_cast<uint32_t>(v < 0 ? 0 : v); };
  std::vector<Edge> edges = {{0xBCAE96, {}}, {0xA48F74, {}}, {0x4F3B39, {}}, {0x372521, {}}};
  // Line i lies i pixels further out, so each edge grows into a band four pixels thick. At i = 3
  // the top line runs from y 104 to 105 and ends at x 31. The left edge is wholly off-screen here:
  // both its x values become 0, but its commands are still expected.
  for (int32_t i = 0; i < 4; i++) {
    edges[0].lines[i] = {z(X0 - i), z(Y0 - i), z(X1 + i), z(Y0 - i + 1)};
    edges[1].lines[i] = {z(X1 + i), z(Y0 - i), z(X1 + i + 1), z(Y1 + i + 1)};
    edges[2].lines[i] = {z(X0 - i), z(Y1 + i), z(X1 + i), z(Y1 + i + 1)};
    edges[3].lines[i] = {z(X0 - i), z(Y0 - i), z(X0 - i + 1), z(Y1 + i)};
  }
  for (size_t e = 0; e < 4; e++) {
    SCOPED_TRACE(e);
    const gbi::Cmd* c = &cmds[e * 6];
    EXPECT_EQ(c[0], (gbi::Cmd{0xE7000000, 0}));
    // The low byte, 200, is the alpha, the same number that is given to draw2d_image_mode.
    EXPECT_EQ(c[1], (gbi::Cmd{0xFA00FFFF, edges[e].rgb << 8 | 200}));
    for (int i = 0; i < 4; i++) {
      ASSERT_EQ(c[2 + i].op(), gbi::Op::fill_rect);
      const gbi::Rect r = gbi::decode_fill_rect(c[2 + i]);
      // The decoded coordinates are in quarter pixels.
      EXPECT_EQ((gbi::Rect{r.ulx / 4, r.uly / 4, r.lrx / 4, r.lry / 4}), edges[e].lines[i]) << i;
    }
  }
}

// With a height of 0 the size is still asked for, but image_draw is left out, which avoids a
// division by zero in the stretch. The four edges are drawn all the same.
TEST_F(MenuDrawTest, BackgroundNeedsAnImageSize) {
  MenuSpec m{.items = {scene.sized(40, 0, 0, 0, 0)}, .flags = kMenuFrame};
  const uint32_t inst = scene.opened(m);
  g.write(inst, MenuInstance::selected, int16_t{-1});
  image_sizes[menu_data::kBackgroundImage] = {16, 0};
  scene.draw(inst);
  EXPECT_EQ(calls.lines(),
            (Lines{"draw2d_rect_mode", "draw2d_image_mode 200", "image_frame_size 50", "draw2d_rect_mode", "draw 0"}));
  EXPECT_EQ(list().size(), 24u);
}

TEST_F(MenuDrawTest, SelectionBoxBeforeTheSelectedItem) {
  // The box shows by default. Box-off hides it, unless box-on is set as well.
  struct Case {
    uint32_t flags;
    bool box;
  };
  // Pulse with K1 0: ((0 + 1) x 50 + 50) x 1 x 1 = 100.
  for (const Case& c :
       {Case{0, true}, Case{kItemBoxOff, false}, Case{kItemBoxOff | kItemBoxOn, true}, Case{kItemBoxOn, true}}) {
    SCOPED_TRACE(c.flags);
    const uint32_t inst = scene.opened({.items = {scene.sized(60, 0, 0, 0, 0), scene.sized(20, 0, 20, c.flags, 1)}});
    g.write(inst, MenuInstance::selected, int16_t{1});
    scene.draw(inst);
    // The rectangle mode is set even when no box follows. The box is the item's, 130 to 150
    // across, widened by 4 on each side to 126 and 154.
    Lines want{"draw 0", "draw2d_rect_mode"};
    if (c.box) want.push_back("draw_bevel_box 126 125 154 135 0 0 255 0 10 100");
    want.push_back("draw 1");
    EXPECT_EQ(calls.lines(), want);
    // A cached mode of none is what makes a following text run the printer's set-up again.
    EXPECT_EQ(menu_words::menu_draw_mode.get(g), kDrawModeNone);
    // The box goes out through draw_bevel_box, which the fixture logs, so no command reaches the
    // display list.
    EXPECT_TRUE(list().empty());
  }
}

// menu_draw_item_text on its own, with the box's index against the selection.
class MenuTextTest : public frontendtest::MenuTest {
 protected:
  // Flags passed here replace the state's flags entirely, so each caller has to include the
  // visible and enabled bits it wants. Whether the item counts as selected is decided by box_index
  // against the menu's selection, not by which state is passed.
  void print(uint32_t flags, int32_t box_index = 1) {
    g.write(st, S::flags, flags);
    g.write(kBox, B::index, box_index);
    g.write(kBox, B::x0, 12);
    g.write(kBox, B::y0, 34);
    calls.clear();
    call_guest(g, sym::menu_draw_item_text, st, kBox, guest::unread, inst, hello);
  }
  void SetUp() override {
    MenuTest::SetUp();
    scene.set_up();
    inst = scene.opened({.items = {{.kind = kKindText, .value = text("x")}, {.kind = kKindText, .value = text("y")}}});
    // The state of the second item, which fits print's default box index of 1.
    st = state(inst, 1);
    hello = text("hello");
  }
  uint32_t inst = 0, st = 0, hello = 0;
  MenuDrawScene scene{*this};
};

TEST_F(MenuTextTest, StyleByFlags) {
  scene.scale(2.0f, 3.0f);
  struct Case {
    uint32_t flags;
    int32_t entry;
  };
  // One style bit picks its entry: 0x20, 0x40, 0x80 and 0x100 give 4, 5, 6 and 7. Two or more bits
  // together match none of them and fall back to entry 4, as no bit does.
  for (const Case& c : {Case{0, 4}, Case{0x20, 4}, Case{0x40, 5}, Case{0x80, 6}, Case{0x100, 7}, Case{0x60, 4},
                        Case{0xC0, 4}, Case{0x1E0, 4}}) {
    SCOPED_TRACE(c.flags);
    // Without this reset, the second case would find entry 4's printer already set up and log no
    // draw2d_begin. The font kind starts at 0 so that a kind which is not passed on leaves a
    // visible 0.
    menu_words::menu_draw_mode.set(g, kDrawModeNone);
    game::screen::text_font_kind.set(g, 0);
    print(kItemOpenFlags | c.flags);
    const int32_t k = c.entry - 4;
    const int32_t fonts[4] = {1, 2, 4, 3};
    char scale_line[64];
    // The style's scale times the screen's. Entry 5 gives 2 x 2 = 4 and 3 x 1.5 = 4.5.
    std::snprintf(scale_line, sizeof scale_line, "text_set_scale %g %g", 2.0 * (1 + k), 3.0 * (0.5 + k));
    EXPECT_EQ(calls.lines(), (Lines{"draw2d_begin",
                                    "text_set_colour " + std::to_string(100 + k) + " " + std::to_string(110 + k) + " " +
                                        std::to_string(120 + k),
                                    scale_line, "text_print 'hello' at 12 34 alpha 255"}));
    EXPECT_EQ(menu_words::menu_draw_mode.get(g), fonts[k]);
    // A marking kind is not given to the printer.
    EXPECT_EQ(game::screen::text_font_kind.get(g), fonts[k] <= 3 ? fonts[k] : 0);
    // The one style value serves both as the shadow's offset and as its switch, so entry 4, with
    // 0, has no shadow.
    EXPECT_EQ(g.read(game::screen::TextState::base, game::screen::TextState::shadow_x), k);
    EXPECT_EQ(game::screen::text_shadow_on.get(g), k);
  }
}

TEST_F(MenuTextTest, ColourRowsAndBrightness) {
  struct Case {
    uint32_t flags;
    int32_t box_index;  // 1 is the selected item
    std::string colour;
  };
  // Row r is 10, 20, 30 times r + 1; the style's own colour 100, 110, 120.
  const Case cases[] = {
      {kItemOpenFlags | 0x01000000, 0, "10 20 30"},
      {kItemOpenFlags | 0x80000000, 0, "80 160 240"},
      {kItemOpenFlags | 0x80000000, 1, "120 240 255"},  // 1.5 x, capped
      {kItemOpenFlags | 0x03000000, 0, "100 110 120"},
      {kItemOpenFlags | 0xFF000000, 0, "100 110 120"},
      {kItemOpenFlags, 1, "150 165 180"},
      {kItemVisible | 0x01000000, 0, "2 5 7"},     // disabled: 0.25 x
      {kItemVisible | 0x01000000, 1, "15 30 45"},  // selected even when disabled
      {kItemVisible, 0, "25 27 30"},
  };
  g.write(inst, MenuInstance::selected, int16_t{1});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.box_index));
    print(c.flags, c.box_index);
    const Lines l = calls.lines();
    ASSERT_GE(l.size(), 2u);
    // Looks for the colour line anywhere, because the set-up lines before it depend on the cache.
    // The colour has to be sent on each print, even in the two cases in a row that expect 100 110
    // 120.
    EXPECT_EQ(std::find(l.begin(), l.end(), "text_set_colour " + c.colour) != l.end(), true) << l[0] << " / " << l[1];
  }
}

// The two fades multiply: 0.5 x 127.5 = 63.75, cut to 63. Either one alone would give 127.
TEST_F(MenuTextTest, AlphaByTheMenuFade) {
  g.write(inst, MenuInstance::appear, 0.5f);
  g.write(inst, MenuInstance::open, 0.5f);
  print(kItemOpenFlags);
  EXPECT_EQ(calls.lines().back(), "text_print 'hello' at 12 34 alpha 63");  // 0.5 x (0.5 x 255)
}

TEST_F(MenuDrawTest, PrinterSetUpOnceAndAgainAfterAnImage) {
  const uint32_t image = text("imag");
  g.write(image, MenuImageSpec::image, 7);
  // The tint's three bytes sit right behind the image word.
  g.write_u8(image + 4, 0x11);
  g.write_u8(image + 5, 0x22);
  g.write_u8(image + 6, 0x33);
  image_sizes[7] = {8, 8};
  // Uses the real text drawer instead of a keeper, so that the state cache is at work between
  // items.
  auto text_item = [this](const char* s, int16_t y) {
    return ItemSpec{.kind = kKindText, .y = y, .value = text(s), .draw = sym::menu_draw_text_direct};
  };
  MenuSpec two{.items = {text_item("one", 0), text_item("two", 10)}};
  uint32_t inst = scene.opened(two);
  g.write(inst, MenuInstance::selected, int16_t{-1});
  scene.draw(inst);
  Lines l = calls.lines();
  EXPECT_EQ(std::count(l.begin(), l.end(), "draw2d_begin"), 1) << ::testing::PrintToString(l);
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("text_print", 0) == 0; }), 2);

  // An image between the two texts changes the drawing mode, so the second text has to set the
  // printer up again.
  MenuSpec split{.items = {text_item("one", 0),
                           {.kind = kKindImage, .y = 10, .value = image, .draw = sym::menu_draw_image_item},
                           text_item("two", 20)}};
  inst = scene.opened(split);
  g.write(inst, MenuInstance::selected, int16_t{-1});
  // Taken before the draw, so that only this draw's commands are read back.
  const uint32_t head = game::kernel::words::display_list_head.get(g);
  calls.clear();
  scene.draw(inst);
  l = calls.lines();
  Lines order;
  // Keeps four kinds of line and cuts each at its first space, so the check is on order alone and
  // not on colours, scales or positions.
  for (const std::string& s : l)
    if (s == "draw2d_begin" || s.rfind("draw2d_image_mode", 0) == 0 || s.rfind("image_draw", 0) == 0 ||
        s.rfind("text_print", 0) == 0)
      order.push_back(s.substr(0, s.find(' ')));
  EXPECT_EQ(order,
            (Lines{"draw2d_begin", "text_print", "draw2d_image_mode", "image_draw", "draw2d_begin", "text_print"}));
  EXPECT_NE(std::find(l.begin(), l.end(), "draw2d_image_mode 100"), l.end());
  // The tint with the fade's alpha, 64.
  const std::vector<gbi::Cmd> cmds =
      dlkit::read(g.rdram(), head, (game::kernel::words::display_list_head.get(g) - head) / 8);
  EXPECT_EQ(cmds, (std::vector<gbi::Cmd>{gbi::set_env_color(0x11223340)}));
}

}  // namespace
