// The player character selection screen: every player moves his own cursor
// over the 20 portraits, a character is held by one player at most and must
// be unlocked; when all are ready, or anyone presses B, a short countdown
// runs and the menu's back target opens.
#include "game/frontend/mp_select.h"

#include <algorithm>

#include "game/frontend/menu_draw.h"
#include "game/frontend/mp_setup.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player_data.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using behaviour::GameOptions;
using behaviour::OptionsEntry;
using guest::call_guest;
using guest::f32_to_s32;
using guest::Guest;
using player::CharacterEntry;
using namespace mpsel;
using namespace mpsel_data;

namespace {

constexpr uint32_t kOptions = GameOptions::base;
constexpr uint32_t kAllCharactersCheat = 0x2;
// RGBA tints for the portraits: black, mid grey and white, each with full alpha.
constexpr uint32_t kLocked = 0x000000FF, kFree = 0x7D7D7DFF, kHeld = 0xFFFFFFFF;
constexpr int32_t kFontKind = 1, kAlignLeft = 0, kAlignRight = 2;
constexpr int32_t kLabelInset = 20, kLabelTop = 16, kLabelBottom = 24, kCursorLift = 10;
// The mask drops bit 0 and everything above bit 3, so of each 16 counts 0 to 9 show the cursor and
// 10 to 15 hide it.
constexpr uint32_t kBlinkMask = 0x0E, kBlinkShown = 10;
constexpr uint32_t kLineBuffer = 64;

int32_t players(const Guest& g) { return g.s8(kOptions + GameOptions::score_entries.off); }
uint32_t character_addr(uint32_t p) { return kOptions + GameOptions::score_entry(p) + OptionsEntry::character.off; }
int32_t character_of(const Guest& g, uint32_t p) { return g.s8(character_addr(p)); }

bool in_range(int32_t c) { return c >= 0 && c < kSelectCharacters; }
// -1 stands for "nobody", and a number outside the table gives it too, so -1 alone does not prove
// that a character can be taken.
int32_t holder(const Guest& g, int32_t c) { return in_range(c) ? g.s8(kTaken + static_cast<uint32_t>(c)) : -1; }
void set_holder(Guest& g, int32_t c, int32_t p) {
  if (in_range(c)) g.write_s8(kTaken + static_cast<uint32_t>(c), static_cast<int8_t>(p));
}
// One bit per character. The range test comes first and keeps the shift within 0 to 19.
bool unlocked(const Guest& g, int32_t c) {
  const uint32_t bits = static_cast<uint32_t>(g.read(kOptions, GameOptions::unk_08));
  return in_range(c) && ((bits >> c) & 1) != 0;
}

uint32_t character_record(int32_t c) {
  return player::kCharacterTable + CharacterEntry::size * static_cast<uint32_t>(c);
}
// Each character has two 16-bit numbers, x then y, in unscaled units; callers multiply by the
// View's scale.
int16_t portrait_x(const Guest& g, int32_t c) { return g.s16(kPortraitXY + 4 * static_cast<uint32_t>(c)); }
int16_t portrait_y(const Guest& g, int32_t c) { return g.s16(kPortraitXY + 4 * static_cast<uint32_t>(c) + 2); }
int32_t portrait_image(const Guest& g, int32_t c) { return g.read(character_record(c), CharacterEntry::portrait); }

uint32_t first_view(Guest& g) { return call_guest<uint32_t>(g, sym::game_first_view, kernel::GameState::base); }

bool pad(Guest& g, uint32_t query, uint32_t record) { return call_guest<int32_t>(g, query, record) != 0; }
void sound(Guest& g, int32_t id) { call_guest<int32_t>(g, sym::sound_play, id, 0u); }

// Moves player p one free character on, releasing his own first so that
// the search may end back on it.
void move(Guest& g, uint32_t p, int32_t step) {
  const int32_t old = character_of(g, p);
  set_holder(g, old, -1);
  const int32_t now = mpsel_next_free(g, old, step);
  g.write_s8(character_addr(p), static_cast<int8_t>(now));
  set_holder(g, now, static_cast<int32_t>(p));
  // Restarts the blink, so the cursor is visible at its new place for the next nine draws instead
  // of possibly landing in the hidden phase.
  g.write_u8(kBlink + p, 0);
  // The search may come back to the same character, and then there is no sound.
  if (now != old) sound(g, kSoundCursor);
}

// Puts each player's text in a corner of his own: odd p on the right, p below 2 at the top. For p
// = 3 the text is right-aligned at x = width - 20, y = height - 24.
void draw_label(Guest& g, uint32_t p, float sx, float sy) {
  call_guest(g, sym::draw2d_begin);
  call_guest(g, sym::text_set_scale, sx * label_scale_x.get(g), sy);
  screen::text_font_kind.set(g, kFontKind);
  screen::text_shadow_on.set(g, 1);
  const uint32_t colour = kLabelColours + 3 * p;
  call_guest(g, sym::text_set_colour, g.u8(colour), g.u8(colour + 1), g.u8(colour + 2));
  const bool odd = (p & 1) != 0;
  screen::text_align.set(g, odd ? kAlignRight : kAlignLeft);
  const int32_t x = odd ? video::screen_width.get(g) - kLabelInset : kLabelInset;
  const int32_t y = p < 2 ? kLabelTop : video::screen_height.get(g) - kLabelBottom;
  // The number, the name and the terminator must fit in these 64 bytes, as sprintf is given no
  // limit.
  guest::GuestFrame line(g, kLineBuffer);
  const uint32_t name = g.u32(g.read(character_record(character_of(g, p)), CharacterEntry::name));
  call_guest<int32_t>(g, sym::sprintf, line.addr(), kLabelFormat, static_cast<int32_t>(p) + 1, name);
  call_guest(g, sym::text_print, line.addr(), x, y, 255);
}

void draw_cursor(Guest& g, uint32_t p, float sx, float sy) {
  const int32_t c = character_of(g, p);
  // Set for each cursor, since the label of an earlier player switches to text drawing.
  call_guest(g, sym::draw2d_image_mode, 255u);
  const int32_t w = image_size(g, portrait_image(g, c)).w;
  // The portrait's middle is found before scaling: x 100, width 40 and scale 2 give (100 + 20) * 2
  // = 240. The lift below is subtracted after scaling and stays 10 at any scale.
  const int32_t x = f32_to_s32(static_cast<float>(portrait_x(g, c) + w / 2) * sx);
  const int32_t y = f32_to_s32(static_cast<float>(portrait_y(g, c)) * sy) - kCursorLift;
  call_guest(g, sym::image_draw, kCursorImage, p, static_cast<int16_t>(x), static_cast<int16_t>(y), sx, sy, 1u);
}

}  // namespace

void mpsel_init(Guest& g) {
  if ((g.read(kOptions, GameOptions::option_word0) & kAllCharactersCheat) != 0)
    g.write(kOptions, GameOptions::unk_08, static_cast<int32_t>(0xFFFFFFFFu));
  // Clears every holder before the players are entered, so nothing is left from an earlier visit.
  for (int32_t c = 0; c < kSelectCharacters; c++) set_holder(g, c, -1);
  // deviation: a character number outside the 20 (a save note can carry
  // any byte) marks nothing, where the console writes past the table.
  // The same for a stored count beyond the four entries.
  const int32_t n = std::min(players(g), static_cast<int32_t>(GameOptions::kScoreEntries));
  // When two players have the same character stored, the later one becomes its holder.
  for (int32_t p = 0; p < n; p++) set_holder(g, character_of(g, static_cast<uint32_t>(p)), p);
  for (uint32_t p = 0; p < GameOptions::kScoreEntries; p++) {
    g.write_u8(kReady + p, 0);
    g.write_u8(kBlink + p, 0);
  }
  ready_count.set(g, 0);
  backdrop.set(g, static_cast<int8_t>(guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), 4)));
  call_guest(g, sym::fade_start_out, first_view(g), kFadeSpeed);
  // The countdown needs no reset here: it is read only while this flag is set, and whoever sets
  // the flag sets the countdown with it.
  leaving.set(g, 0);
}

void mpsel_fade_in(Guest& g) { call_guest(g, sym::fade_start_in, first_view(g), kFadeSpeed); }

// Walks the navigation order from c's place, by a step of 1 or -1, to the first character that is
// unlocked and unheld. The twentieth probe is c's own place, so c must be released beforehand to
// be found there. Returns c when nothing fits.
int32_t mpsel_next_free(Guest& g, int32_t c, int32_t step) {
  // Stays -1 when c is not in the order: a step of 1 then starts at entry 0, a step of -1 goes to
  // -2 and wraps to entry 19.
  int32_t i = -1;
  for (int32_t k = 0; k < kSelectCharacters; k++)
    if (g.s8(kNavOrder + static_cast<uint32_t>(k)) == c) {
      i = k;
      break;
    }
  // deviation: the console searches until it finds one, which never ends
  // when the player's own character is locked or not in the order and
  // nothing else is free; one round, then the character stays.
  for (int32_t k = 0; k < kSelectCharacters; k++) {
    i += step;
    if (i < 0) i = kSelectCharacters - 1;
    if (i >= kSelectCharacters) i = 0;
    const int32_t f = g.s8(kNavOrder + static_cast<uint32_t>(i));
    if (unlocked(g, f) && holder(g, f) == -1) return f;
  }
  return c;
}

// Returns 1 only in the call that opens the back target, otherwise 0. Once leaving is set, input
// is no longer read.
int32_t mpsel_update(Guest& g, uint32_t inst, uint32_t manager) {
  if (leaving.get(g) != 0) {
    // Zero means the back target has already been opened, which keeps later calls from opening it
    // again. A countdown must therefore start above zero to have any effect.
    if (countdown.get(g) == 0.0f) return 0;
    countdown.set(g, countdown.get(g) - kernel::words::frame_step.get(g));
    if (countdown.get(g) > 0.0f) return 0;
    // Removes a negative remainder, as the test above looks for exactly 0.
    countdown.set(g, 0.0f);
    call_guest<int32_t>(g, sym::menu_select_back, guest::unread, inst, manager);
    return 1;
  }
  const ConnectedPorts ports = connected_ports(g);
  const int32_t n = players(g);
  // deviation: a player without a controller of his own (fewer connected
  // than players) is skipped, where the console reads past its list.
  for (uint32_t p = 0; p < static_cast<uint32_t>(n) && p < ports.n; p++) {
    // Player p uses the p-th connected port, not port p: if the list holds ports 0 and 2, player 1
    // plays on port 2.
    const uint32_t r = kernel::input::controller(ports.port[p]);
    const uint32_t ready = kReady + p;
    // A ready player keeps his character until he takes the ready mark back. Left wins when both
    // directions are reported.
    if (g.u8(ready) == 0) {
      if (pad(g, sym::pad_nav_left, r))
        move(g, p, -1);
      else if (pad(g, sym::pad_nav_right, r))
        move(g, p, 1);
    }
    // Works for ready players too. The loop goes on, so the remaining players' input still counts
    // in this call.
    if (pad(g, sym::pad_held_b, r)) {
      sound(g, kSoundSelect);
      leaving.set(g, 1);
      countdown.set(g, back_countdown.get(g));
    }
    if (pad(g, sym::pad_held_start_or_a, r)) {
      if (g.u8(ready) != 0) {
        g.write_u8(ready, 0);
        // The count must change together with the flag, because mpsel_check_ready looks at the
        // count alone.
        ready_count.set(g, static_cast<uint8_t>(ready_count.get(g) - 1));
        sound(g, kSoundSelect);
      } else {
        g.write_u8(ready, 1);
        ready_count.set(g, static_cast<uint8_t>(ready_count.get(g) + 1));
        sound(g, kSoundSelect);
        call_guest(g, sym::voice_say_bank_line, character_of(g, p), kReadyLine);
      }
    }
  }
  return 0;
}

int32_t mpsel_check_ready(Guest& g) {
  // The leaving test keeps a countdown that is already running, such as one started by B, from
  // being set again on each call.
  if (ready_count.get(g) == players(g) && leaving.get(g) == 0) {
    leaving.set(g, 1);
    countdown.set(g, ready_countdown.get(g));
  }
  return 0;
}

// Paints from back to front: backdrop, portraits, then a label for each ready player or a blinking
// cursor for the others, and the menu panel last.
void mpsel_draw(Guest& g, uint32_t inst, uint32_t manager) {
  const uint32_t view = g.read(inst, MenuInstance::view);
  const float sx = g.read(view, screen::View::screen_scale_x), sy = g.read(view, screen::View::screen_scale_y);
  call_guest(g, sym::draw2d_image_mode, 255u);
  call_guest(g, sym::image_draw, kBackdropImage + backdrop.get(g), 0u, int16_t{0}, int16_t{0}, sx, sy, 0u);
  for (uint32_t k = 0; k < static_cast<uint32_t>(kSelectCharacters); k++) {
    const int32_t c = g.s8(kPortraitOrder + k);
    const int32_t x = f32_to_s32(static_cast<float>(portrait_x(g, c)) * sx);
    const int32_t y = f32_to_s32(static_cast<float>(portrait_y(g, c)) * sy);
    // Sets the tint for the image drawn next, so it has to precede that call. Locked is tested
    // first and wins over held.
    kernel::dl_append(g, gbi::set_env_color(!unlocked(g, c) ? kLocked : holder(g, c) == -1 ? kFree : kHeld));
    call_guest(g, sym::image_draw, portrait_image(g, c), 0u, static_cast<int16_t>(x), static_cast<int16_t>(y), sx, sy,
               0u);
  }
  // The stored count is signed; without the lower bound of 0 a negative one would turn into a huge
  // unsigned limit.
  for (uint32_t p = 0; p < static_cast<uint32_t>(std::max(players(g), 0)) && p < GameOptions::kScoreEntries; p++) {
    // Wrapping from 255 to 0 does not disturb the blink, since 256 is a multiple of its 16-count
    // period.
    const uint8_t blink = static_cast<uint8_t>(g.u8(kBlink + p) + 1);
    g.write_u8(kBlink + p, blink);
    if (g.u8(kReady + p) != 0)
      draw_label(g, p, sx, sy);
    else if ((blink & kBlinkMask) < kBlinkShown)
      draw_cursor(g, p, sx, sy);
  }
  call_guest(g, sym::menu_draw_panel, inst, manager);
}

}  // namespace game::frontend
