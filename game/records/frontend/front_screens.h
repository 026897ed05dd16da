// The records and game data of the single-player front-end screens: the guest words that the routines of
// game/frontend/front_screens.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Field;
using guest::Global;
using guest::Guest;

// Descriptors the sub-menu openers open (game data).
namespace sub_menus {

inline constexpr uint32_t D_00414C18 = 0x00414C18;
inline constexpr uint32_t D_004152D8 = 0x004152D8;
inline constexpr uint32_t D_004153C0 = 0x004153C0;
inline constexpr uint32_t D_00415668 = 0x00415668;
inline constexpr uint32_t D_004157F0 = 0x004157F0;
inline constexpr uint32_t D_00415858 = 0x00415858;
inline constexpr uint32_t kPakYes = 0x004161D8;       // after a pak notice's yes
inline constexpr uint32_t kPakRepaired = 0x00416280;  // after a repair that failed
inline constexpr uint32_t D_00416B20 = 0x00416B20;
inline constexpr uint32_t D_00416DB0 = 0x00416DB0;
}  // namespace sub_menus

// --- level select ---
namespace levelsel {

inline constexpr Global<uint32_t> episode{0x800BDCA0};  // at open
inline constexpr Global<uint32_t> stage{0x800BDCA4};
inline constexpr Global<int32_t> changed{0x800BDCA8};
inline constexpr uint32_t kLabelFormat = 0x800BC108;  // the last three characters of a label
inline constexpr int32_t kLastIndex = 16;             // of the level order
inline constexpr int32_t kChangedMode = 12;
}  // namespace levelsel

// --- text entry ---
// The one text entry (game data). The cursor always equals the length.
struct TextEntryState {
  static constexpr uint32_t base = 0x800BDC58;
  static constexpr Field<int32_t> picker{0x00};  // index into charset, 0..27
  static constexpr Field<int32_t> cursor{0x04};
  static constexpr Field<float> blink{0x08};  // frame-step units, wraps at the blink period
  static constexpr Field<int32_t> length{0x0C};
  static constexpr Field<int32_t> maximum{0x10};  // at most kTextRoom
  static constexpr uint32_t text = 0x14;          // 0-terminated
  static constexpr uint32_t charset = 0x28;       // the pickable characters (game data)
  static constexpr uint32_t size = 0x44;
};
inline constexpr int32_t kTextRoom = 16, kCharsetSize = 28;
inline constexpr uint8_t kCharDone = '<', kCharDelete = '>';
static_assert(TextEntryState::text + 20 == TextEntryState::charset);
static_assert(TextEntryState::charset + kCharsetSize == TextEntryState::size);
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, TextEntryState::base, TextEntryState::size));

namespace text_entry_data {

inline constexpr Global<float> blink_period{0x800BC0D8};
inline constexpr Global<float> blink_visible{0x800BC0DC};  // the cursor shows while the timer is at most this
inline constexpr Global<float> line_y{0x800BC0E0};         // of the View's y scale
inline constexpr Global<float> cursor_alpha{0x800BC0E4};
inline constexpr Global<float> slide_e{0x800BC0EC};  // the picture's slide: cos((e - level) g) + e, times h
inline constexpr Global<float> slide_g{0x800BC0F0};
inline constexpr Global<float> slide_h{0x800BC0F4};
inline constexpr Global<float> frame1_x{0x800BC0F8};  // of the View's scales
inline constexpr Global<float> frame1_y{0x800BC0FC};
inline constexpr Global<float> char_scale{0x800BC100};
inline constexpr Global<float> char_y{0x800BC104};
inline constexpr int32_t kPicture = 1010;
}  // namespace text_entry_data

// --- cheat codes ---
// 26 rows of the game's data.
struct CheatCode {
  static constexpr uint32_t base = 0x800BDCB0;
  static constexpr Field<uint32_t> code{0x00};       // text, 0 an empty row
  static constexpr Field<uint32_t> name_slot{0x04};  // word holding the name text
  static constexpr Field<uint32_t> mask{0x08};       // into the unlocked and the active cheats
  static constexpr uint32_t size = 12;
};
inline constexpr int32_t kCheatRows = 26;
static_assert(CheatCode::base + kCheatRows * CheatCode::size == 0x800BDDE8);

namespace cheat_data {

inline constexpr uint32_t kNotice = 0x80105A48;        // the unlock notice's text
inline constexpr uint32_t kNoticeFormat = 0x800BC258;  // takes the name
inline constexpr uint32_t kToggleTexts = 0x800C1524;   // two text pointers per bit: active, inactive
inline constexpr uint32_t kUnlockNoticeMenu = 0x00415620;
inline constexpr uint32_t kMainMenu = 0x00415AA8;         // also the title's main sub-menu
inline constexpr uint32_t kExtraUnlockBits = 0x07FFF800;  // shifted down by 7 into the extra unlocks
inline constexpr uint32_t kMenuCheats = 0xF80007FF;       // unlocked bits that show the cheats menu entry
inline constexpr int32_t kToggles = 9;
}  // namespace cheat_data
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, cheat_data::kToggleTexts,
                                          8 * cheat_data::kToggles));

// --- game over, continues and high scores ---
struct HighScoreEntry {
  static constexpr uint32_t name = 0x00;  // 9 bytes written: up to 8 characters and the 0
  static constexpr Field<uint32_t> score{0x0C};
  static constexpr uint32_t size = 16;
};
inline constexpr int32_t kHighScores = 10, kNameRoom = 8;

namespace gameover {

inline constexpr Global<int32_t> spent{0x80105A34};  // a continue was spent in this continue menu
inline constexpr Global<int32_t> acted{0x80105A38};  // the follow-up menu was chosen
inline constexpr Global<float> delay{0x80105A3C};
inline constexpr Global<int32_t> reset_asked{0x80105A40};  // the roster reset after a continue was requested
inline constexpr uint32_t kContinueLine = 0x801059D0;
inline constexpr uint32_t kPending = 0x801066E8;           // HighScoreEntry
inline constexpr Global<uint32_t> table_menu{0x801066F8};  // opened after storing, 0 until stored
inline constexpr Global<float> table_timer{0x801066FC};
inline constexpr Global<int32_t> pending_index{0x80106700};  // -1: does not qualify
inline constexpr Global<int32_t> entry_done{0x80106704};
// Game data.
inline constexpr uint32_t kNameEntryMenu = 0x00416CA0;
inline constexpr uint32_t kContinueMenu = 0x00415550;
inline constexpr uint32_t kTableMenu = 0x00416BF8;
inline constexpr uint32_t kContinueFormat = 0x800BC110;  // label, continues left
inline constexpr uint32_t kPlaceFormat = 0x800BCEB0;
inline constexpr uint32_t kScoreFormat = 0x800BCEB4;
inline constexpr uint32_t kDefaultNameFormat = 0x800BCEC4;
inline constexpr Global<uint32_t> continue_label{0x800C1520};
inline constexpr uint32_t kTableItemSlot = 0x800C123C;
inline constexpr Global<float> delay_bonus{0x800BC118};
inline constexpr Global<float> delay_level{0x800BC11C};
inline constexpr Global<float> entry_x{0x800BCEB8};  // of the first View's x scale
inline constexpr Global<float> entry_place_shift{0x800BCEBC};
inline constexpr Global<float> entry_score_shift{0x800BCEC0};
inline constexpr Global<float> timer_back{0x800BCED0};  // after the back select
inline constexpr Global<float> timer_start{0x800BCED4};
inline constexpr Global<float> table_alpha{0x800BCED8};
inline constexpr Global<float> timer_again{0x800BCEDC};  // after the timer ran out
inline constexpr int32_t kBonusLevel = 500;
}  // namespace gameover
static_assert(gameover::kPending + HighScoreEntry::size == gameover::table_menu.addr);

// --- briefing, title and attract ---
namespace briefing {

inline constexpr uint32_t kTitle = 0x80105C48;
inline constexpr uint32_t kName = 0x80105A98;
inline constexpr uint32_t kSubtitle = 0x80105AC8;
inline constexpr uint32_t kLines = 0x80105AF8;  // seven texts, 48 bytes apart
inline constexpr uint32_t kTextSize = 48;
inline constexpr int32_t kLineCount = 7;
inline constexpr Global<uint32_t> title_label{0x800C16FC};
inline constexpr Global<uint32_t> stage_label{0x800C1700};
inline constexpr Global<uint32_t> episodes{0x800C1704};      // 8-byte records {name, subtitle}, by episode
inline constexpr Global<uint32_t> descriptions{0x800C1708};  // text pointers
inline constexpr uint32_t kTitleFormat = 0x800BC2F0;
inline constexpr uint32_t kTextFormat = 0x800BC300;
inline constexpr Global<float> alpha{0x800BC320};
inline constexpr Global<float> first_line{0x800BC324};
inline constexpr Global<float> line_step{0x800BC328};
inline constexpr Global<float> blank_step{0x800BC32C};
inline constexpr Global<float> scale_x{0x800BC330};
inline constexpr Global<float> name_scale_y{0x800BC31C};
inline constexpr Global<float> line_scale_y{0x800BC334};
}  // namespace briefing
static_assert(briefing::kLines + briefing::kLineCount * briefing::kTextSize <= briefing::kTitle);

namespace attract {

inline constexpr Global<float> idle_timer{0x80105A90};
inline constexpr Global<int32_t> expiries{0x800BDE40};
inline constexpr Global<int32_t> shown{0x800BDE44};  // the first expiry opened the high-score table
inline constexpr Global<float> idle_start{0x800BC2E4};
inline constexpr Global<float> idle_again{0x800BC2E8};
inline constexpr int32_t kAttractMode = 4;
}  // namespace attract

namespace title_data {

inline constexpr int32_t kBackdrop = 1020;
// The title banner and its caption. The ROM keeps the banner's scale and
// easing factors at addresses nobody has named, so these are our own values:
// the banner at the View's scale, its height opening over a quarter turn of
// the menu's open level, the caption following it down.
inline constexpr int32_t kBanner = 100;
inline constexpr Global<uint32_t> caption{0x800C15D4};  // the caption's text, 0 none
inline constexpr float kBannerScale = 1.0f;
inline constexpr float kBannerEase = 1.5707964f;  // radians at open level 1
inline constexpr float kBannerTop = 16.0f;        // screen lines at scale 1
inline constexpr float kCaptionGap = 8.0f;        // below the banner, at scale 1
}  // namespace title_data

// --- text pages ---
struct TextPageRow {
  static constexpr uint32_t base = 0x800C1B40;    // the script
  static constexpr Field<uint32_t> flags{0x00};   // kRow*
  static constexpr Field<float> height{0x04};     // line advance of the View's y scale; a break's: the hold time
  static constexpr Field<float> scale{0x08};      // of title and scaled-line rows
  static constexpr Field<uint32_t> colour{0x0C};  // mod 11 into the colour table
  static constexpr Field<uint32_t> text{0x10};
  static constexpr uint32_t size = 20;
};
inline constexpr uint32_t kRowEnd = 0x1, kRowBreak = 0x2, kRowKind = 0xC, kRowVeil = 0x10;
inline constexpr uint32_t kKindTitle = 4, kKindScaled = 8;

namespace text_pages {

inline constexpr Global<uint32_t> row{0x80106708};
inline constexpr Global<float> page_alpha{0x8010670C};
inline constexpr Global<int32_t> done{0x80106710};
inline constexpr Global<float> hold{0x80106714};
inline constexpr Global<int32_t> veil_alpha{0x80106718};  // low byte drawn
inline constexpr Global<int32_t> veil_fading{0x8010671C};
inline constexpr Global<int32_t> state{0x80106720};  // TextPagesState
// Game data.
inline constexpr uint32_t kColours = 0x800C1A90;  // 11 x f32 red, green, blue and a spare word
inline constexpr uint32_t kColourCount = 11, kColourSize = 16;
inline constexpr Global<float> fade_in_step{0x800BD94C};
inline constexpr Global<float> full_alpha{0x800BD950};
inline constexpr Global<float> fade_out_step{0x800BD954};
inline constexpr Global<float> measured_spacing{0x800BD958};
inline constexpr Global<float> title_scale{0x800BD95C};
inline constexpr Global<float> drawn_spacing{0x800BD960};
inline constexpr Global<float> alpha_factor{0x800BD964};
inline constexpr int32_t kPicture = 1030, kVeilStart = 180, kVeilStep = 8;
}  // namespace text_pages
enum TextPagesState : int32_t { kPageHold = 0, kPageFadeIn = 1, kPageFadeOut = 2 };
static_assert(text_pages::kColours + text_pages::kColourCount * text_pages::kColourSize == TextPageRow::base);

// --- character choice ---
namespace charsel {

inline constexpr Global<int32_t> chosen{0x800C2AA8};
inline constexpr Global<float> delay{0x800C2AAC};
inline constexpr Global<int32_t> unk_80106728{0x80106728};  // -1 at init, never read here
inline constexpr Global<uint32_t> actor{0x8010672C};        // highlighted Actor, 0 none
inline constexpr Global<float> delay_start{0x800BD968};
inline constexpr int32_t kPositions = 4, kChoiceMode = 12;
}  // namespace charsel

}  // namespace game::frontend
