// The Controls page's drawing: the tab bar, the keyboard tab's two columns
// or the gamepad tab's picture with its leader lines and labels, the hint,
// the two buttons and the note.
#include <algorithm>
#include <cmath>

#include "src/menu/controls_page.h"
#include "src/menu/pad_picture.h"
#include "src/settings/bindings.h"

namespace tf {

namespace {

// Colours are packed as red, green, blue, alpha from the high byte down: kTabBarColour is white
// with alpha 0x14, about 8 percent.
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlue = 0x4096FFFF, kPanelColour = 0x181A24FF;
constexpr uint32_t kTabBarColour = 0xFFFFFF14, kRuleColour = 0xFFFFFF16;
constexpr uint32_t kLabelColour = 0xE8EBF2FF, kDimColour = 0x969EB0FF, kHintColour = 0x737A8CFF;
constexpr uint32_t kValueColour = 0x8CC0FFFF, kLeaderColour = 0x767E94FF;

constexpr int kAlignLeft = -1, kAlignCentre = 0, kAlignRight = 1;

// The controls that cut leader lines: mapped centre, squared radius (the
// control's radius plus one unit).
struct LineStop {
  float x, y, r2;
};
constexpr LineStop line_stop(const PadPictureButton& b) {
  float r = pad_menu_radius(static_cast<float>(b.size)) + 1.0f;
  return {pad_menu_x(static_cast<float>(b.x)), pad_menu_y(static_cast<float>(b.y)), r * r};
}
constexpr const PadPictureButton& row(int i) { return kPadPictureButtons[static_cast<size_t>(i)]; }
constexpr std::array<LineStop, 9> kLineStops{
    line_stop(row(11)),          line_stop(row(13)), line_stop(row(12)),          line_stop(row(15)),  // Y, X, B, A
    line_stop(row(kPadBackRow)), line_stop(row(14)), line_stop(kPadCentreButton),  // Back, Start, centre
    line_stop(row(3)),           line_stop(row(16)),                               // the sticks
};

// Texts take the next slot while there is one.
class PagePainter {
 public:
  PagePainter(uint8_t* rdram, MenuListBuilder& b, int& counter, MenuTextRaster& text)
      : m_rdram(rdram), m_b(b), m_counter(counter), m_text(text) {}

  MenuListBuilder& b() { return m_b; }
  MenuTextRaster& text() { return m_text; }
  // The counter belongs to the caller and is advanced through the reference, so texts of the whole
  // page share the kMenuTextSlots slots. Once they are used up, further texts are left out without
  // an error.
  void text_at(std::string_view s, int align, int font, float x, float y) {
    if (m_counter >= kMenuTextSlots) return;
    m_text.raster_menu_text(m_rdram, m_counter, s, align, font);
    draw_text_slot(m_b, m_counter++, x, y);
  }
  void centred_line(std::string_view s, float y) { m_text.draw_centred_text_chunks(m_rdram, m_b, m_counter, s, y); }
  void colour(uint32_t rgba) { set_prim_colour(m_b, rgba); }

 private:
  uint8_t* m_rdram;
  MenuListBuilder& m_b;
  int& m_counter;
  MenuTextRaster& m_text;
};

// Shapes are drawn under the flat combine and text under the textured one, so each switch has to
// stand before the draws that need it.
void draw_menu_button(PagePainter& p, std::string_view text, float x0, float x1, bool selected) {
  flat_combine(p.b());
  p.colour(selected ? kBlue : kTabBarColour);
  fill_rounded_rect(p.b(), x0, 274.0f, x1, 292.0f, 6.0f);
  textured_combine(p.b());
  p.colour(selected ? kWhite : kLabelColour);
  // A slot is 128 units wide and centred text sits in its middle, so the slot starts 64 left of
  // the button's centre: Back, from 275 to 365, has its centre at 320 and its slot at 256.
  p.text_at(text, kAlignCentre, kBodyFont, (x0 + x1) / 2.0f - 64.0f, 277.0f);
}

void draw_tab_bar(PagePainter& p, int id, int tab) {
  MenuListBuilder& b = p.b();
  flat_combine(b);
  if (id == kRowTabs) {
    // A thin blue outline: blue, then the panel colour just inside it.
    p.colour(kBlue);
    fill_rounded_rect(b, 260.5f, 26.5f, 449.5f, 45.5f, 7.5f);
    // The bar drawn next is almost transparent. Without this fill the blue would show through it;
    // with it only a rim one unit wide stays blue.
    p.colour(kPanelColour);
    fill_rounded_rect(b, 261.5f, 27.5f, 448.5f, 44.5f, 6.5f);
  }
  p.colour(kTabBarColour);
  fill_rounded_rect(b, 262.0f, 28.0f, 448.0f, 44.0f, 6.0f);
  p.colour(kBlue);
  if (tab == kGamepadTab)
    fill_rounded_rect(b, 263.5f, 29.5f, 322.0f, 42.5f, 5.0f);
  else
    fill_rounded_rect(b, 322.0f, 29.5f, 446.5f, 42.5f, 5.0f);
  textured_combine(b);
  p.colour(tab == kGamepadTab ? kWhite : kDimColour);
  // The slot's middle is 228 + 64 = 292, close to that of the blue marker (292.75); the other
  // tab's is 321 + 64 = 385, against 384.25.
  p.text_at("Gamepad", kAlignCentre, kBodyFont, 228.0f, 30.0f);
  p.colour(tab == kKeyboardTab ? kWhite : kDimColour);
  p.text_at("Keyboard and mouse", kAlignCentre, kBodyFont, 321.0f, 30.0f);
}

void draw_keyboard_tab(PagePainter& p, SettingsMenu& menu, int id, GameLayout layout, std::string& hint) {
  const Settings& s = menu.settings();
  bool capturing = menu.state().capture == kCaptureKey;
  textured_combine(p.b());
  p.colour(kHintColour);
  p.text_at("Keyboard", kAlignLeft, kBodyFont, 32.0f, 52.0f);
  p.text_at("Mouse", kAlignLeft, kBodyFont, 250.0f, 151.0f);
  for (int i = 0; i < kConsoleActionCount + kMouseRowCount; i++) {
    float x = i < 12 ? 26.0f : 244.0f;
    // Twelve rows fill a column, so row 13 stands at 67 + 14 = 81 in the second one. The mouse
    // rows sit one line lower to make room for their heading at 151. A row 24 would wrap back into
    // the second column, so keyboard and mouse rows together must not exceed 24.
    float y = 67.0f + 14.0f * static_cast<float>(i % 12) + (i >= kFirstMouseRow ? 14.0f : 0.0f);
    bool selected = i == id;
    if (selected) draw_highlight_bar(p.b(), x - 2.0f, y - 1.5f, x + 212.0f, y + 13.5f);
    textured_combine(p.b());
    p.colour(selected ? kWhite : kLabelColour);
    std::string label = i < kFirstMouseRow ? action_display_name(i, layout, s.invert_look)
                                           : kMouseRowLabels[static_cast<size_t>(i - kFirstMouseRow)];
    p.text_at(label, kAlignLeft, kBodyFont, x + 6.0f, y);
    p.colour(selected ? kWhite : kValueColour);
    // Text widths count two to a menu unit. From the label's start at x + 6 to the value's end at
    // x + 206 are 200 units; less a gap of 6 that leaves 194, or 388 in text widths, for label and
    // value together.
    std::string value = selected && capturing ? "Press a key..."
                                              : p.text().fit_text_to_width(keyboard_row_value_text(s, i, layout), ", ",
                                                                           388 - p.text().menu_text_width(label));
    p.text_at(value, kAlignRight, kBodyFont, x + 78.0f, y);  // ends at x + 206
  }
  // An id outside both ranges leaves the hint as the caller set it.
  if (id >= 0 && id < kFirstMouseRow) {
    hint = capturing
               ? std::string("Press the key for ") + action_display_name(id, layout, s.invert_look) + "   (Esc: cancel)"
               : "Enter / A: press a new key for it";
  } else if (id >= kFirstMouseRow && id < kFirstMouseRow + kMouseRowCount) {
    hint = "Left / Right: change";
  }
}

// The leader of picture row i: a short level stub from the label, then a
// line to the control's edge.
void draw_row_leader(MenuListBuilder& b, int i, float thickness) {
  const PadPictureButton& r = row(i);
  bool right = r.side == 1;
  // The height of the label's row plus 6, so that the stub meets the text near its middle: row 10
  // gives 80 + 18 + 6 = 104. The height depends on i % 9 alone and the side on the table, so rows
  // nine apart must be on opposite sides or they would overlap.
  float e = 80.0f + 18.0f * static_cast<float>(i % 9) + 6.0f;
  float g = right ? 334.0f : 146.0f;
  float h = pad_menu_x(static_cast<float>(r.x)), l = pad_menu_y(static_cast<float>(r.y));
  float o = pad_menu_radius(static_cast<float>(r.size));
  float m = std::hypot(g - h, e - l);
  float ex = h, ey = l;
  // Moves the end from the control's centre towards the stub by the radius: with a distance of 100
  // and a radius of 10, a tenth of the way. When the stub ends inside the control, the line runs
  // to the centre instead, and a distance of zero is never divided by.
  if (m > o) {
    ex = h + (g - h) * o / m;
    ey = l + (e - l) * o / m;
  }
  draw_thick_line(b, right ? 339.0f : 141.0f, e, g, e, thickness);
  // The centre goes along as the target, so that the control the line leads to does not cut it.
  draw_leader_line(b, g, e, ex, ey, thickness, h, l);
}

void draw_gamepad_tab(uint8_t* rdram, PagePainter& p, SettingsMenu& menu, int id, GameLayout layout,
                      std::string& hint) {
  const Settings& s = menu.settings();
  bool capturing = menu.state().capture == kCapturePad;
  MenuListBuilder& b = p.b();
  load_pad_picture(rdram, menu.pad_picture_loaded());
  draw_pad_picture(b);

  flat_combine(b);
  for (int i = 0; i < kPadPictureRows; i++) {
    // The selected row's leader is drawn after the loop, so that its blue line lies over the grey
    // ones it crosses.
    if (i == id) continue;
    p.colour(kLeaderColour);
    draw_row_leader(b, i, 0.8f);
  }
  if (id >= 0 && id < kPadPictureRows) {
    p.colour(kBlue);
    draw_row_leader(b, id, 1.2f);
    const PadPictureButton& r = row(id);
    draw_ring(b, pad_menu_x(static_cast<float>(r.x)), pad_menu_y(static_cast<float>(r.y)),
              pad_menu_radius(static_cast<float>(r.size)));
  }

  for (int i = 0; i < kPadPictureRows; i++) {
    const PadPictureButton& r = row(i);
    bool right = r.side == 1, selected = i == id;
    float y = 80.0f + 18.0f * static_cast<float>(i % 9);
    if (selected) draw_highlight_bar(b, right ? 340.0f : 24.0f, y - 1.5f, right ? 456.0f : 140.0f, y + 13.5f);
    textured_combine(b);
    p.colour(selected ? kWhite : kDimColour);
    // Labels stand on the side next to the picture, where the leader's stub begins, and values at
    // the panel's outer edge.
    if (right)
      p.text_at(r.label, kAlignLeft, kBodyFont, 348.0f, y);
    else
      p.text_at(r.label, kAlignRight, kBodyFont, 8.0f, y);  // ends at 136
    p.colour(selected ? kWhite : r.name[0] != '\0' ? kValueColour : kHintColour);
    float w = static_cast<float>(p.text().menu_text_width(r.label)) / 2.0f;
    // What the label leaves of the row, less a gap of 6. A label with a text width of 40 takes 20
    // units: on the right 450 - 374 = 76 remain, on the left 78. The room is doubled below because
    // text widths count half units.
    float room = right ? 450.0f - (w + 348.0f + 6.0f) : 136.0f - w - 6.0f - 32.0f;
    std::string value =
        p.text().fit_text_to_width(pad_row_value_text(s, r, layout), " + ", static_cast<int>(2.0f * room));
    if (right)
      p.text_at(value, kAlignRight, kBodyFont, 322.0f, y);  // ends at 450
    else
      p.text_at(value, kAlignLeft, kBodyFont, 32.0f, y);
  }

  if (id < 0 || id >= kPadPictureRows) return;
  const PadPictureButton& r = row(id);
  // A button bound to a single action from kActionDUp to kActionDRight gets the fire mode hint;
  // with a second action it gets the general one. The range test needs the direction actions to be
  // numbered in one run. A capture in progress goes before all of these.
  std::vector<int> used = pad_actions_using_button(s, r.name);
  if (capturing)
    hint = std::string("Press a gamepad button to swap with ") + r.label + "   (Back: cancel)";
  else if (is_stick_row(r))
    hint = "Left / Right: swap the sticks, or turn this one off";
  else if (used.size() == 1 && used[0] >= kActionDUp && used[0] <= kActionDRight)
    hint = "Fire mode: primary or secondary fire; also zooms the sniper dunlark";
  else
    hint = "Left / Right: change    A: swap with a button you press";
}

}  // namespace

// Draws the line in pieces, with gaps where it would run across other controls. It is tested at
// the middle of steps at most one unit long, and each unbroken run of free steps becomes one
// piece.
void draw_leader_line(MenuListBuilder& b, float x0, float y0, float x1, float y1, float thickness, float target_x,
                      float target_y) {
  float dx = x1 - x0, dy = y1 - y0;
  // A length of 10.4 gives 11 steps. At least one is kept, so a line of no length does not lead to
  // a division by zero.
  int n = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy))));
  // A stop whose centre matches the target does not cut. The leader ends on its control's edge,
  // and the stop reaches one unit further, so its last stretch would otherwise be missing.
  std::array<bool, kLineStops.size()> cuts{};
  for (size_t c = 0; c < kLineStops.size(); c++)
    cuts[c] = !(std::fabs(kLineStops[c].x - target_x) <= 0.5f && std::fabs(kLineStops[c].y - target_y) <= 3.0f);
  // Takes step boundaries, not samples: with 5 steps and only step 2 blocked, the pieces are 0 to
  // 2 and 3 to 5.
  auto piece = [&](int from, int to) {
    float fa = static_cast<float>(from) / static_cast<float>(n), fb = static_cast<float>(to) / static_cast<float>(n);
    draw_thick_line(b, x0 + dx * fa, y0 + dy * fa, x0 + dx * fb, y0 + dy * fb, thickness);
  };
  int run = -1;  // first sample of the open run, -1 none
  for (int k = 0; k < n; k++) {
    float f = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
    float px = x0 + dx * f, py = y0 + dy * f;
    bool blocked = false;
    for (size_t c = 0; c < kLineStops.size() && !blocked; c++) {
      float ox = px - kLineStops[c].x, oy = py - kLineStops[c].y;
      // Compares squared distances, so no root is needed for each step and stop.
      blocked = cuts[c] && ox * ox + oy * oy < kLineStops[c].r2;
    }
    if (!blocked && run < 0) run = k;
    if (blocked && run >= 0) {
      piece(run, k);
      run = -1;
    }
  }
  // A run still open after the last step is closed at n, exactly the line's end point.
  if (run >= 0) piece(run, n);
}

// Adds the page to the list in painting order, so the panel has to come first and everything else
// lies over it.
void draw_controls_page(uint8_t* rdram, MenuListBuilder& b, int& slot_counter, SettingsMenu& menu) {
  const SettingsMenuState& st = menu.state();
  // One id stands for tab and row together: an index into the tab's rows, or kRowTabs, kRowReset
  // or kRowBack. The drawing below compares against it to find what is selected.
  int id = controls_row_id(st.controls_tab, st.controls_row);
  GameLayout layout = game_layout(rdram);
  PagePainter p(rdram, b, slot_counter, menu.text());

  draw_menu_panel(b, 20.0f, 460.0f);
  textured_combine(b);
  p.colour(kWhite);
  p.text_at("Controls", kAlignLeft, kTitleFont, 34.0f, 30.0f);
  p.colour(kHintColour);
  p.text_at(std::string("Game layout: ") + game_layout_name(layout), kAlignLeft, kBodyFont, 96.0f, 31.0f);
  draw_tab_bar(p, id, st.controls_tab);

  std::string hint = id == kRowTabs ? "Left / Right: Gamepad or Keyboard and mouse" : "";
  if (st.controls_tab == kKeyboardTab)
    draw_keyboard_tab(p, menu, id, layout, hint);
  else
    draw_gamepad_tab(rdram, p, menu, id, layout, hint);
  // A notice replaces the hint chosen so far, but not during a capture, when the player needs the
  // prompt that tells which input is awaited and how to cancel.
  if (!st.notice.empty() && st.capture == kCaptureNone) hint = st.notice;
  textured_combine(b);
  p.colour(st.capture != kCaptureNone ? kValueColour : kDimColour);
  if (!hint.empty()) p.centred_line(hint, 254.0f);

  bool gamepad = st.controls_tab == kGamepadTab;
  draw_menu_button(p, gamepad ? "Reset gamepad" : "Reset keyboard and mouse", 115.0f, 265.0f, id == kRowReset);
  draw_menu_button(p, "Back", 275.0f, 365.0f, id == kRowBack);

  // The button drawn last left the textured combine on, so the rule needs the flat one set again.
  flat_combine(b);
  p.colour(kRuleColour);
  fill_rect(b, 32.0f, 308.0f, 448.0f, 308.8f);
  textured_combine(b);
  p.colour(kHintColour);
  p.centred_line(gamepad ? "The game's own menus always use A, B, Start, the D-pad and the sticks."
                         : "Click in the window to capture the mouse. Escape lets it go.",
                 315.0f);
}

}  // namespace tf
