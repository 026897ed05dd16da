// The Controls page's drawing: the picture in guest memory and its tiles,
// leader lines and the circles that cut them, the tab bar, hints and notices
// with their colours, shortened key lists and the page's text slots.
#include <algorithm>
#include <cmath>

#include "game/records/game_state.h"
#include "lib/guest/mem.h"
#include "src/menu/controls_page.h"
#include "src/menu/pad_picture.h"
#include "src/settings/bindings.h"
#include "tests/menu/menu_fixture.h"
#include "tools/dlkit/dl.h"

namespace {

using namespace tf;
using dlkit::Cmd;

constexpr float kScale640 = 640.0f / 480.0f;

// The commands a builder appended from `from` on.
std::vector<Cmd> appended(const MenuListBuilder& b, uint32_t from = kMenuList) {
  std::vector<Cmd> out;
  for (uint32_t a = from; a < b.cursor; a += 8) out.push_back({gmem::u32(b.rdram, a), gmem::u32(b.rdram, a + 4)});
  return out;
}

using PadPictureTest = tftest::GuestTest;

// The Controls page's fixture; with kRealText the menu rasterises real text
// with the pinned fonts (ControlsTextTest), else texts measure 0 pixels.
template <bool kRealText>
class ControlsPageTest : public menutest::MenuTest {
 protected:
  // One draw of the page at 640 pixels by a fresh menu, so that every text
  // is rasterised into its slot: the texts drawn are in `drawn`, one slot
  // each in order.
  void draw_page(int tab, int row, int capture = kCaptureNone, const std::string& notice = "") {
    make_menu(kRealText);
    SettingsMenuState& st = menu->state();
    st.page = kControlsPage;
    st.controls_tab = tab;
    st.controls_row = row;
    st.capture = capture;
    st.notice = notice;
    drawn.clear();
    MenuListBuilder b = begin_menu_list(rdram, kScale640);
    slots = 0;
    draw_controls_page(rdram, b, slots, *menu);
    list = appended(b);
  }
  int slot_of(const std::string& text) const {
    for (size_t i = 0; i < drawn.size(); i++)
      if (drawn[i].text == text) return static_cast<int>(i);
    return -1;
  }
  // The primitive colour a slot's text is drawn in, 0 when it is not drawn.
  uint32_t colour_of(const std::string& text) const {
    int slot = slot_of(text);
    if (slot < 0) return 0;
    uint32_t colour = 0;
    for (const Cmd& c : list) {
      if (c.opcode() == 0xFA) colour = c.w1;
      if (c.opcode() == 0xFD && c.w1 == text_slot_texture(slot)) return colour;
    }
    return 0;
  }
  int count(Cmd c) const { return static_cast<int>(std::count(list.begin(), list.end(), c)); }

  int slots = 0;
  std::vector<Cmd> list;
};
using ControlsDrawTest = ControlsPageTest<false>;
using ControlsTextTest = ControlsPageTest<true>;

TEST_F(PadPictureTest, ThePictureExpandsToExactly540By332Texels) {
  uint32_t texels = 0;
  for (const PadPictureRun& r : pad_picture_runs()) texels += r.count;
  EXPECT_EQ(texels, kPadPictureTexels);
  gmem::fill(rdram, kMenuPadPictureEnd, 0xAB, 64);
  expand_pad_picture(rdram, pad_picture_runs());
  EXPECT_EQ(gmem::u16(rdram, kMenuPadPicture), pad_picture_runs()[0].texel);
  EXPECT_EQ(gmem::u16(rdram, kMenuPadPictureEnd - 2), pad_picture_runs().back().texel);
  for (uint32_t a = kMenuPadPictureEnd; a < kMenuPadPictureEnd + 64; a++) ASSERT_EQ(gmem::u8(rdram, a), 0xAB);
}

TEST_F(PadPictureTest, ATableTooLongStopsAtThePicturesEndAndEmptyRunsWriteNothing) {
  gmem::fill(rdram, kMenuPadPictureEnd, 0xAB, 64);
  const PadPictureRun kRuns[] = {{3, 0x1111},     {0, 0x2222},     {1, 0x3333},   {60000, 0x4444},
                                 {60000, 0x5555}, {60000, 0x6666}, {1000, 0x7777}};
  expand_pad_picture(rdram, kRuns);
  EXPECT_EQ(gmem::u16(rdram, kMenuPadPicture + 4), 0x1111);
  EXPECT_EQ(gmem::u16(rdram, kMenuPadPicture + 6), 0x3333);
  EXPECT_EQ(gmem::u16(rdram, kMenuPadPictureEnd - 2), 0x6666);
  for (uint32_t a = kMenuPadPictureEnd; a < kMenuPadPictureEnd + 64; a++) ASSERT_EQ(gmem::u8(rdram, a), 0xAB);
}

TEST_F(PadPictureTest, ThePictureIsWrittenOnce) {
  bool loaded = false;
  load_pad_picture(rdram, loaded);
  EXPECT_TRUE(loaded);
  gmem::write_u16(rdram, kMenuPadPicture, 0x1234);
  load_pad_picture(rdram, loaded);
  EXPECT_EQ(gmem::u16(rdram, kMenuPadPicture), 0x1234);
}

TEST_F(PadPictureTest, ThePictureIsDrawnInTilesSharingAnEdge) {
  MenuListBuilder b = begin_menu_list(rdram, kScale640);
  uint32_t start = b.cursor;
  draw_pad_picture(b);
  std::vector<Cmd> cmds = appended(b, start);
  ASSERT_EQ(cmds.size(), 1u + 99u * 10u);  // 9 x 11 tiles
  EXPECT_EQ(cmds[0], (Cmd{0xFCFFFFFF, 0xFFFCF279}));
  // The first tile: texels (0, 0) to (63, 31) on device pixels 189..220 x 130..145.
  const Cmd kFirst[] = {{0xFD10021B, 0x80C50000},
                        {0xF5102000, 0x07000000},
                        {0xE6000000, 0},
                        {0xF4000000, 0x07000000 | (252u << 12) | 124u},
                        {0xE7000000, 0},
                        {0xF5102000, 0x00080200},
                        {0xF2000000, (252u << 12) | 124u},
                        {0xE4000000 | (220u << 14) | (145u << 2), (189u << 14) | (130u << 2)},
                        {0xE1000000, 0},
                        {0xF1000000, (2081u << 16) | 2116u}};
  for (size_t i = 0; i < 10; i++) EXPECT_EQ(cmds[1 + i], kFirst[i]) << i;
  // The last tile: texels (504, 310) to (539, 331).
  const Cmd& load = cmds[1 + 98 * 10 + 3];
  EXPECT_EQ(load, (Cmd{0xF4000000 | (2016u << 12) | 1240u, 0x07000000 | (2156u << 12) | 1324u}));
  EXPECT_EQ(cmds[1 + 98 * 10 + 8], (Cmd{0xE1000000, (16128u << 16) | 9920u}));
}

// Rows' leader geometry: the elbow beside the label and the control's centre.
struct Leader {
  float x0, y0, x1, y1, tx, ty;
};
Leader leader_of(int row) {
  const PadPictureButton& r = kPadPictureButtons[static_cast<size_t>(row)];
  float e = 80.0f + 18.0f * static_cast<float>(row % 9) + 6.0f, g = r.side ? 334.0f : 146.0f;
  float h = pad_menu_x(static_cast<float>(r.x)), l = pad_menu_y(static_cast<float>(r.y));
  float o = pad_menu_radius(static_cast<float>(r.size)), m = std::hypot(g - h, e - l);
  return {g, e, h + (g - h) * o / m, l + (e - l) * o / m, h, l};
}

TEST_F(PadPictureTest, AControlsOwnCircleNeverCutsItsLeaderButAnothersDoes) {
  struct Case {
    const char* name;
    int row;
  };
  // L3's end lies inside the left stick's circle, 1.7 units below its centre;
  // Back's line ends inside Back's circle, which cuts other lines.
  const Case kCases[] = {{"L3 (press)", 4}, {"Back", 2}, {"Y", 11}};
  for (const Case& c : kCases) {
    Leader l = leader_of(c.row);
    MenuListBuilder whole = begin_menu_list(rdram, kScale640);
    uint32_t start = whole.cursor;
    draw_thick_line(whole, l.x0, l.y0, l.x1, l.y1, 0.8f);
    std::vector<Cmd> expected = appended(whole, start);

    MenuListBuilder b = begin_menu_list(rdram, kScale640);
    draw_leader_line(b, l.x0, l.y0, l.x1, l.y1, 0.8f, l.tx, l.ty);
    EXPECT_EQ(appended(b, start), expected) << c.name;
    // Aimed at no control, the same line stops short of the circle it ends in.
    b = begin_menu_list(rdram, kScale640);
    draw_leader_line(b, l.x0, l.y0, l.x1, l.y1, 0.8f, 0.0f, 0.0f);
    EXPECT_NE(appended(b, start), expected) << c.name;
  }
}

TEST_F(PadPictureTest, ALeaderIsCutWhereItCrossesAnotherControl) {
  // Straight across the face buttons from X's left to B's right: the line
  // leaves gaps at X and B, and runs again beyond them.
  MenuListBuilder b = begin_menu_list(rdram, 1.0f);
  uint32_t start = b.cursor;
  draw_leader_line(b, 270.0f, 160.0f, 330.0f, 160.0f, 1.0f, 0.0f, 0.0f);
  std::vector<Cmd> pieces = appended(b, start);
  ASSERT_GE(pieces.size(), 2u);
  auto x_of = [](uint32_t w) { return static_cast<float>((w >> 12) & 0xFFF) / 4.0f; };
  EXPECT_LT(x_of(pieces.front().w0), 276.0f) << "the first piece ends before X";
  EXPECT_GT(x_of(pieces.back().w1), 324.0f) << "the last piece starts beyond B";
}

TEST_F(ControlsDrawTest, TheSelectedTabRowHasABlueOutlineAndTheHintNamesTheTabs) {
  draw_page(kGamepadTab, 0);
  EXPECT_EQ(count(gbi::set_prim_color(0, 0, 0x181A24FF)), 2) << "the panel and the outline's inside";
  EXPECT_EQ(colour_of("Left / Right: Gamepad or Keyboard and mouse"), 0x969EB0FFu);
  EXPECT_EQ(colour_of("Gamepad"), 0xFFFFFFFFu);
  EXPECT_EQ(colour_of("Keyboard and mouse"), 0x969EB0FFu);
  draw_page(kGamepadTab, 1);
  EXPECT_EQ(count(gbi::set_prim_color(0, 0, 0x181A24FF)), 1);
  EXPECT_EQ(slot_of("Left / Right: Gamepad or Keyboard and mouse"), -1);
}

TEST_F(ControlsDrawTest, ANoticeIsHiddenWhileCapturingAndTheCaptureHintIsLightBlue) {
  draw_page(kKeyboardTab, 6, kCaptureKey, "Jump: Space");  // Jump
  EXPECT_EQ(slot_of("Jump: Space"), -1);
  EXPECT_EQ(colour_of("Press the key for Jump   (Esc: cancel)"), 0x8CC0FFFFu);
  EXPECT_EQ(colour_of("Press a key..."), 0xFFFFFFFFu);
  draw_page(kKeyboardTab, 6, kCaptureNone, "Jump: Space");
  EXPECT_EQ(colour_of("Jump: Space"), 0x969EB0FFu);
  EXPECT_EQ(slot_of("Enter / A: press a new key for it"), -1);
}

TEST_F(ControlsDrawTest, HintsOfTheSelectedRow) {
  struct Case {
    const char* name;
    int tab, row, capture;
    const char* hint;  // nullptr: none
  };
  const Case kCases[] = {
      {"a button", kGamepadTab, 15, kCaptureNone, "Left / Right: change    A: swap with a button you press"},
      {"a button, capturing", kGamepadTab, 15, kCapturePad, "Press a gamepad button to swap with A   (Back: cancel)"},
      {"a stick", kGamepadTab, 3, kCaptureNone, "Left / Right: swap the sticks, or turn this one off"},
      {"a fire-mode button", kGamepadTab, 5, kCaptureNone,
       "Fire mode: primary or secondary fire; also zooms the sniper dunlark"},
      {"a key", kKeyboardTab, 1, kCaptureNone, "Enter / A: press a new key for it"},
      {"a mouse row", kKeyboardTab, 20, kCaptureNone, "Left / Right: change"},
      {"reset", kKeyboardTab, 25, kCaptureNone, nullptr},
  };
  for (const Case& c : kCases) {
    draw_page(c.tab, c.row, c.capture);
    // The hint is the one text between the tab's content and the buttons.
    int reset = slot_of(c.tab == kGamepadTab ? "Reset gamepad" : "Reset keyboard and mouse");
    ASSERT_GT(reset, 0) << c.name;
    std::string before = drawn[static_cast<size_t>(reset - 1)].text;
    if (c.hint)
      EXPECT_EQ(before, c.hint) << c.name;
    else
      EXPECT_NE(before.substr(0, 5), "Left ") << c.name;
  }
}

TEST_F(ControlsDrawTest, TheBackRowShowsItsValueInGrey) {
  draw_page(kGamepadTab, 1);  // LT selected
  EXPECT_EQ(colour_of("Settings menu"), 0x737A8CFFu);
  EXPECT_EQ(colour_of("Back"), 0x969EB0FFu);
  EXPECT_EQ(colour_of("Pause"), 0x8CC0FFFFu);  // Start's value
  EXPECT_EQ(colour_of("LT"), 0xFFFFFFFFu);
  EXPECT_EQ(slot_of("Game layout: UP-TILT"), 1);
  gmem::write_u8(rdram, game::kernel::state::control_layout.addr, 1);
  draw_page(kGamepadTab, 1);
  EXPECT_EQ(slot_of("Game layout: GREY-WING"), 1);
}

TEST_F(ControlsDrawTest, TheSelectedPictureRowsLeaderIsBlue) {
  // The tab row selected: blue for the outline and the active tab only.
  draw_page(kGamepadTab, 0);
  EXPECT_EQ(count(gbi::set_prim_color(0, 0, 0x4096FFFF)), 2);
  EXPECT_EQ(count(gbi::set_prim_color(0, 0, 0x767E94FF)), 18);
  // LT selected: the active tab, LT's leader and ring, the highlight's accent.
  draw_page(kGamepadTab, 1);
  EXPECT_EQ(count(gbi::set_prim_color(0, 0, 0x4096FFFF)), 3);
  EXPECT_EQ(count(gbi::set_prim_color(0, 0, 0x767E94FF)), 17);
}

TEST_F(ControlsTextTest, ALongKeyListIsShortenedToTheRoomBesideItsLabel) {
  const std::string kLong = "left shift, right shift, left ctrl, right ctrl, space, tab";
  settings.bindings["key_a"] = kLong;
  settings.bindings["key_d_right"] = kLong;
  draw_page(kKeyboardTab, 0);
  MenuTextRaster& text = menu->text();
  for (int action : {kActionA, kActionDRight}) {
    std::string label = action_display_name(action, GameLayout::up_tilt, false);
    int room = std::min(252, 388 - text.menu_text_width(label));
    int slot = slot_of(label);
    ASSERT_GE(slot, 0) << label;
    std::string value = drawn[static_cast<size_t>(slot + 1)].text;
    EXPECT_EQ(value.rfind("Left Shift, ", 0), 0u) << value;
    EXPECT_NE(value.find(" +"), std::string::npos) << value;
    EXPECT_LE(text.menu_text_width(value), room) << value;
    EXPECT_GT(text.menu_text_width(format_key_list(kLong)), room);
  }
}

TEST_F(ControlsTextTest, EveryTextOfEveryRowsPageHasASlot) {
  const char* kNotes[] = {"The game's own menus always use A, B, Start, the D-pad and the sticks.",
                          "Click in the window to capture the mouse. Escape lets it go."};
  for (int tab : {kGamepadTab, kKeyboardTab}) {
    for (int row = 0; row < controls_row_count(tab); row++) {
      int id = controls_row_id(tab, row);
      bool capture_row = id >= 0 && id < (tab == kKeyboardTab ? kFirstMouseRow : kPadPictureRows);
      draw_page(tab, row, capture_row ? (tab == kKeyboardTab ? kCaptureKey : kCapturePad) : kCaptureNone);
      EXPECT_LE(slots, kMenuTextSlots) << "tab " << tab << " row " << row;
      // The note is the last text, in one or more chunks.
      std::string tail;
      for (const menutest::Drawn& d : drawn) tail += d.text;
      EXPECT_TRUE(tail.ends_with(kNotes[tab]))
          << "tab " << tab << " row " << row << ": " << tail.substr(tail.size() - 40);
    }
  }
}

}  // namespace
