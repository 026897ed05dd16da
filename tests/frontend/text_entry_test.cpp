// The text entry over a fixture character set, with the sounds and the 2D
// drawing recorded by fakes.
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/kernel/controllers.h"
#include "game/math/sym.h"
#include "game/records/frontend/menu.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

namespace fe = game::frontend;
using fe::TextEntryState;
using game::guest::call_guest;
using game::kernel::ControllerRecord;

// Drives the text entry's init, update and draw routines through guest calls and checks the typed
// text, return values, sounds and drawing calls. The fixture lays one instance, view and
// controller record and the character set in guest memory, then runs init. Input goes through
// update(), which fills the controller words and returns the routine's result. The entry keeps its
// state in the single TextEntryState record, so tests set the picker and the blink there directly
// and read results back from it. The drawing tests replace the drawing services with logging fakes
// and compare the log's lines in order.
constexpr uint32_t kInstance = 0x80200000, kView = 0x80201000, kController = 0x80202000;
// 26 letters, then delete at 26 and done at 27.
constexpr char kCharset[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ><";
// text() reads from here up to the first zero byte.
constexpr uint32_t kText = TextEntryState::base + TextEntryState::text;

class TextEntry : public tftest::GuestTest {
 protected:
  // Init comes last, after the character set, the records and the sound fake are in place.
  void SetUp() override {
    GuestTest::SetUp();
    // Copies indices 0 to 27 and leaves out the literal's closing zero, so '>' lands at 26 and '<'
    // at 27.
    for (uint32_t i = 0; i < 28; i++) g.write_u8(TextEntryState::base + TextEntryState::charset + i, kCharset[i]);
    g.write(kInstance, fe::MenuInstance::controller, kController);
    g.write(kInstance, fe::MenuInstance::view, kView);
    g.write(kInstance, fe::MenuInstance::appear, 1.0f);
    g.write(kInstance, fe::MenuInstance::open, 1.0f);
    g.write(kView, game::screen::View::screen_scale_x, 1.0f);
    g.write(kView, game::screen::View::screen_scale_y, 1.0f);
    // Keeps the sound number from a0 and returns 0, so a test can compare the exact list of
    // sounds.
    fake(sym::sound_play, [this](guest::Guest& fg) {
      sounds.push_back(static_cast<int32_t>(fg.a0()));
      fg.set_v0(0);
    });
    // The 3 is the longest text accepted: after "ABC" a further 'D' is refused.
    call_guest(g, sym::text_entry_init, 3);
  }
  // Both controller words are written on each call, so a button from an earlier update does not
  // stay pressed. The result is 1 when the entry ends and 0 while it goes on.
  int32_t update(uint32_t nav, uint32_t buttons = 0) {
    g.write(kController, ControllerRecord::pub_repeated, nav);
    g.write(kController, ControllerRecord::pub_pressed, buttons);
    return call_guest<int32_t>(g, sym::text_entry_update, kInstance);
  }
  void pick(int32_t i) { g.write(TextEntryState::base, TextEntryState::picker, i); }
  // Finds the character's index in the set, puts the picker there and presses A. The character
  // must be in kCharset: for others find gives npos, which turns into picker -1.
  int32_t type(char c) {
    pick(static_cast<int32_t>(std::string(kCharset).find(c)));
    return update(0, game::kernel::kButtonA);
  }
  // Relies on the entry keeping a zero after the last character, also after a delete: with "HI"
  // cut to "H" a stale 'I' would show up here.
  std::string text() const {
    std::string s;
    for (uint32_t a = kText; g.u8(a) != 0; a++) s += static_cast<char>(g.u8(a));
    return s;
  }
  int32_t get(guest::Field<int32_t> f) const { return g.read(TextEntryState::base, f); }
  float blink() const { return g.read(TextEntryState::base, TextEntryState::blink); }
  std::vector<int32_t> sounds;
};

TEST_F(TextEntry, ThePickerWrapsAtBothEndsWithACursorSoundEvenInASilentMenu) {
  g.write(kInstance, fe::MenuInstance::flags, fe::kMenuSilent);
  struct Case {
    const char* name;
    int32_t from;
    uint32_t nav;
    int32_t to;
  };
  // The set has 28 places, so left from 0 lands on 27 and right from 27 lands on 0; 5 to 6 is the
  // plain step.
  const Case cases[] = {{"left at 0", 0, 0x0200, 27}, {"right at 27", 27, 0x0100, 0}, {"right", 5, 0x0100, 6}};
  for (const Case& c : cases) {
    // The list collects across updates, so it is emptied to let each case expect exactly one
    // sound.
    sounds.clear();
    pick(c.from);
    EXPECT_EQ(update(c.nav), 0) << c.name;
    EXPECT_EQ(get(TextEntryState::picker), c.to) << c.name;
    EXPECT_EQ(sounds, std::vector<int32_t>{fe::kSoundCursor}) << c.name;
  }
}

TEST_F(TextEntry, ATypesThePickedCharacterAndTheTwoCommandsDeleteAndEnd) {
  EXPECT_EQ(type('H'), 0);
  EXPECT_EQ(type('I'), 0);
  EXPECT_EQ(text(), "HI");
  EXPECT_EQ(get(TextEntryState::cursor), 2);
  EXPECT_EQ(type('>'), 0);
  EXPECT_EQ(text(), "H");
  EXPECT_EQ(get(TextEntryState::cursor), 1);
  EXPECT_EQ(get(TextEntryState::length), 1);
  // The done character returns 1 and is not itself added, so the text stays "H".
  EXPECT_EQ(type('<'), 1);
  EXPECT_EQ(text(), "H");
}

TEST_F(TextEntry, TypingAtTheMaximumOrDeletingFromNothingOnlyRestartsTheBlink) {
  type('>');
  // A non-zero blink makes the reset visible; without it the 0 expected below could be left over
  // from the first delete.
  g.write(TextEntryState::base, TextEntryState::blink, 4.0f);
  type('>');
  EXPECT_EQ(text(), "");
  EXPECT_EQ(get(TextEntryState::cursor), 0);
  EXPECT_EQ(get(TextEntryState::length), 0);
  EXPECT_EQ(blink(), 0.0f);

  // Three characters fill the entry to the maximum given to init, so 'D' must leave text and
  // length alone.
  for (char c : std::string("ABC")) type(c);
  g.write(TextEntryState::base, TextEntryState::blink, 4.0f);
  type('D');
  EXPECT_EQ(text(), "ABC");
  EXPECT_EQ(get(TextEntryState::length), 3);
  EXPECT_EQ(blink(), 0.0f);
}

TEST_F(TextEntry, BEndsTheEntryAfterTheSameFramesA) {
  pick(0);
  // A is handled before B in the same update: the picked 'A' is in the text although the call
  // already returns 1.
  EXPECT_EQ(update(0, game::kernel::kButtonA | game::kernel::kButtonB), 1);
  EXPECT_EQ(text(), "A");
  EXPECT_EQ(update(0, game::kernel::kButtonB), 1);
  // The end is not remembered: an update without buttons returns 0 again.
  EXPECT_EQ(update(0, 0), 0);
}

TEST_F(TextEntry, TheCursorSitsAfterTheFontOneWidthsOfTheTypedCharacters) {
  // The font map holds two bytes per character, and the signed width is the second one. For 'A'
  // (65) that is byte 131.
  const uint32_t font1 = game::screen::kFontKinds[1].map;
  g.write_s8(font1 + 2 * 'A' + 1, 7);
  g.write_s8(font1 + 2 * 'B' + 1, 9);
  fe::video::screen_width.set(g, 320);
  // With period 10 and visible part 5, a blink of 0 shows the cursor and one of 6 hides it.
  fe::text_entry_data::blink_period.set(g, 10.0f);
  fe::text_entry_data::blink_visible.set(g, 5.0f);
  fe::text_entry_data::line_y.set(g, 100.0f);
  fe::text_entry_data::cursor_alpha.set(g, 200.0f);
  game::kernel::words::frame_step.set(g, 1.0f);
  // Typing also sets the blink back to 0, which puts the first draw in the visible part.
  type('A');
  type('B');
  tftest::CallLog log;
  // The measured width of 30 differs on purpose from the 7 + 9 = 16 of the font map: the measure
  // places the start of the text, the map widths place the cursor within it.
  fake(sym::text_measure, [](guest::Guest& fg) { fg.set_v0(30); });
  for (uint32_t s : std::initializer_list<uint32_t>{sym::draw2d_rect_mode, sym::draw2d_begin, sym::text_set_scale})
    fake(s, [](guest::Guest&) {});
  // The four corners come in a0 to a3 and the alpha in stack argument 9. The expected box is 12
  // wide (161 to 173) and 2 high (116 to 118), 16 below the text line at 100.
  fake(sym::draw_bevel_box, [&log](guest::Guest& fg) {
    log.note("box " + std::to_string(static_cast<int32_t>(fg.a0())) + " " +
             std::to_string(static_cast<int32_t>(fg.a1())) + " " + std::to_string(static_cast<int32_t>(fg.a2())) + " " +
             std::to_string(static_cast<int32_t>(fg.a3())) + " alpha " + std::to_string(fg.stack_arg(9)));
  });
  fake(sym::text_print, [&log](guest::Guest& fg) {
    log.note("print " + std::to_string(static_cast<int32_t>(fg.a1())) + " " +
             std::to_string(static_cast<int32_t>(fg.a2())));
  });
  call_guest(g, sym::text_entry_draw_field, kInstance);
  // (320 - 30) / 2 = 145, then 7 + 9 for "AB".
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"box 161 116 173 118 alpha 200", "print 160 100"}));
  // Past the visible part of the blink there is no cursor.
  log.clear();
  g.write(TextEntryState::base, TextEntryState::blink, 6.0f);
  call_guest(g, sym::text_entry_draw_field, kInstance);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"print 160 100"}));
}

TEST_F(TextEntry, ThePictureSlidesUpAsTheMenuOpensWithThePickedCharacterOnIt) {
  namespace d = fe::text_entry_data;
  fe::video::screen_width.set(g, 320);
  fe::video::screen_height.set(g, 240);
  // Small round constants keep the slide easy to work out by hand, and 3 is the factor on the
  // menu's opening: 0.5 x 3 gives the angle 1.5 that the cosine fake logs.
  d::slide_e.set(g, 1.0f);
  d::slide_g.set(g, 3.0f);
  d::slide_h.set(g, 1.0f);
  // Frame 1 is expected 20 left of the screen's middle, 160 - 20 = 140, and 5 below the picture's
  // top, 160 + 5 = 165.
  d::frame1_x.set(g, 20.0f);
  d::frame1_y.set(g, 5.0f);
  d::char_scale.set(g, 2.0f);
  // The character stands 10 below the picture's top: 160 + 10 = 170.
  d::char_y.set(g, 10.0f);
  // Index 2 is 'C', the letter expected in the print line.
  pick(2);
  tftest::CallLog log;
  for (uint32_t s : std::initializer_list<uint32_t>{sym::draw2d_image_mode, sym::draw2d_begin})
    fake(s, [](guest::Guest&) {});
  // The size arrives as words.
  fake(sym::image_frame_size, [](guest::Guest& fg) {
    fg.write_u32(fg.a2(), 100);
    fg.write_u32(fg.a3(), 40);
  });
  // Returns 1 for whatever angle comes in, so the position does not depend on a real cosine; the
  // angle is checked through the log.
  fake(sym::cosf, [&log](guest::Guest& fg) {
    log.note("cosf " + std::to_string(fg.fpr_f32(12)));
    fg.set_fpr_f32(0, 1.0f);
  });
  fake(sym::image_draw, [&log](guest::Guest& fg) {
    log.note("image frame " + std::to_string(fg.a1()) + " at " + std::to_string(static_cast<int32_t>(fg.a2())) + " " +
             std::to_string(static_cast<int32_t>(fg.a3())));
  });
  fake(sym::text_set_scale, [&log](guest::Guest& fg) {
    log.note("scale " + std::to_string(fg.fpr_f32(12)) + " " + std::to_string(fg.fpr_f32(14)));
  });
  // Reads just the first character of the string, and takes the font kind at the moment of
  // printing, since the drawing code may set it shortly before.
  fake(sym::text_print, [&log](guest::Guest& fg) {
    log.note("print " + std::string(1, static_cast<char>(fg.u8(fg.a0()))) + " at " +
             std::to_string(static_cast<int32_t>(fg.a1())) + " " + std::to_string(static_cast<int32_t>(fg.a2())) +
             " font " + std::to_string(game::screen::text_font_kind.get(fg)));
  });
  // Half open, in place of the 1.0 from SetUp, so the opening shows up in the angle.
  g.write(kInstance, fe::MenuInstance::open, 0.5f);
  call_guest(g, sym::text_entry_draw, kInstance, 0);
  // y = 240 - 40 x (1 + 1) x 1; the picture centred at (320 - 100) / 2.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"cosf 1.500000", "image frame 1 at 140 165", "image frame 0 at 110 160",
                                      "scale 2.000000 2.000000", "print C at 160 170 font 4"}));
}

}  // namespace
