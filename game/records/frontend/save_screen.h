// The records and game data of the Controller Pak save screens: the guest words that the routines of
// game/frontend/save_screen.h read and write.
#pragma once

#include <cstdint>
#include <string>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::frontend {

using guest::Field;
using guest::Global;
using guest::Guest;

// The screens' and the port tracking's words, in address order. Several are
// set by the kernel's mode handlers too.
inline constexpr Global<uint8_t> save_port0_usable{0x800BDECB};   // the last scan found port 0 usable
inline constexpr Global<int32_t> save_screen_active{0x800BDED0};  // 1 while the screen's logic runs
inline constexpr Global<int32_t> save_done{0x800BDED4};           // 1 after a successful load or save
inline constexpr Global<int16_t> save_pending{0x800BDED8};        // SavePending
inline constexpr Global<int32_t> save_menu_kind{0x8010622C};      // SaveKind
inline constexpr Global<int16_t> save_base_menus{0x80106230};     // open menus when the screen opened
inline constexpr Global<float> save_panel_level{0x80106234};      // falls to 0 once the logic stopped
inline constexpr Global<uint32_t> save_menu{0x80106418};          // MenuInstance, parent of every dialog
inline constexpr Global<int32_t> save_mode_after_done{0x8010641C};
inline constexpr Global<int32_t> save_fade_back{0x80106420};  // non-zero: fade the first View in at close
// 1 once the watch gave up while a controller holds a rumble pak; 2 when a
// pak was opened after that (the screen then shows the rumble notice).
inline constexpr Global<int32_t> save_rumble_notice{0x80106424};
inline constexpr Global<int32_t> save_input_port{0x80106428};         // port whose pak-change latch is tested
inline constexpr Global<int16_t> save_option{0x8010642C};             // top-level option, 0 at the top
inline constexpr Global<uint32_t> save_controller{0x80106430};        // ControllerRecord that drives the screen
inline constexpr Global<int32_t> save_action{0x80106434};             // this frame's operation: 0 none, 1 save, 2 load
inline constexpr Global<int32_t> save_mode_after_cancel{0x80106438};  // -1 opens the back menu instead
inline constexpr Global<int16_t> save_notice{0x8010643C};             // SaveNotice: the status line shown
inline constexpr Global<int32_t> save_blink{0x80106440};              // highlight pulse; a cursor move restarts it
inline constexpr Global<int32_t> save_pak_result{0x80106444};         // pak status after the last poll, -1 before
inline constexpr Global<int32_t> save_delay{0x80106448};              // frames the logic skips
inline constexpr Global<int32_t> save_back_opened{0x8010644C};
inline constexpr Global<int32_t> save_in_list{0x80106450};     // 1 while the cursor is in the note list
inline constexpr Global<int32_t> save_answer{0x80106458};      // last dialog's answer: 0 no, 1 yes, 2 retry, 3 leave
inline constexpr Global<float> save_notice_timer{0x8010645C};  // a timed notice closes itself below 0

enum SaveKind : int32_t { kSaveKindLoad = 0, kSaveKindSave = 1, kSaveKindManage = 2 };
enum SavePending : int16_t {
  kPendingBrowse = 0,
  kPendingDelete = 1,
  kPendingSave = 2,
  kPendingNotPak = 3,  // after the not-a-pak notice
  kPendingLeave = 4,
};
enum SaveNotice : int16_t { kNoticeNone = -1, kNoticeNoPak = 0, kNoticeInsert = 2, kNoticeRumble = 3 };
enum SaveAnswer : int32_t { kAnswerNo = 0, kAnswerYes = 1, kAnswerRetry = 2, kAnswerLeave = 3 };

// The save menu and its dialogs (section-1 menu data).
namespace save_menus {

inline constexpr uint32_t kSaveMenu = 0x00415EB8;
inline constexpr uint32_t kNotPak = 0x00416110;  // not a Controller Pak (-4)
inline constexpr uint32_t kFull = 0x004163B0;    // directory or pak full (-10, -9)
inline constexpr uint32_t kConfirmDelete = 0x00416438;
inline constexpr uint32_t kConfirmNew = 0x004164C0;   // save into an empty entry
inline constexpr uint32_t kConfirmOver = 0x00416548;  // overwrite this game's note
inline constexpr uint32_t kPakChanged = 0x004165F0;
inline constexpr uint32_t kDeleted = 0x00416678;
inline constexpr uint32_t kLoaded = 0x00416700;
inline constexpr uint32_t kSaved = 0x00416788;
inline constexpr uint32_t kLoadFailed = 0x00416810;
inline constexpr uint32_t kSaveFailed = 0x00416898;
inline constexpr uint32_t kOtherGame = 0x00416920;   // the note is another game's (-11)
inline constexpr uint32_t kRumbleLeft = 0x004169A8;  // leaving after a rumble pak was in the way
inline constexpr uint32_t kOtherFault = 0x004169F0;
inline constexpr uint32_t kSaveQuestion = 0x00416A78;  // precedes the save kind
inline constexpr uint32_t kUnlockNotice = 0x00416E78;
// The dialogs, the save question and the unlock notice: their draw slots get
// savegame_panel_draw where they hold an address with no routine.
inline constexpr uint32_t kDialogs[] = {
    kNotPak, kFull,       kConfirmDelete, kConfirmNew, kConfirmOver, kPakChanged, kDeleted,      kLoaded,
    kSaved,  kLoadFailed, kSaveFailed,    kOtherGame,  kRumbleLeft,  kOtherFault, kSaveQuestion, kUnlockNotice};
}  // namespace save_menus

// Game data the screens read.
namespace save_screen_data {

inline constexpr Global<float> panel_start{0x800BC548};
inline constexpr Global<float> panel_fade_rate{0x800BC54C};
inline constexpr Global<float> notice_time{0x800BC550};
// The level-unlock notice: 8-byte entries {s32 bit, pointer to a text pointer}.
inline constexpr uint32_t kUnlockTable = 0x800AB5F0;
inline constexpr uint32_t kUnlockTextFormat = 0x800BD988;
inline constexpr uint32_t kUnlockLineFormat = 0x800BD98C;
inline constexpr uint32_t kUnlockLevelNames = 0x800BDD04;  // 12-byte entries; word 0 is printed
inline constexpr Global<uint32_t> unlock_label{0x800C16F8};
inline constexpr uint32_t kUnlockLine = 0x80106758;  // text buffers the notice shows
inline constexpr uint32_t kUnlockText = 0x80106778;
}  // namespace save_screen_data

// The drawing's layout constants (game data), in layout units unless named
// an alpha, a grey level or a share.
struct SaveLayout {
  static constexpr uint32_t base = 0x800BC434;
  static constexpr Field<float> panel_alpha{0x000};
  static constexpr Field<float> pulse_gain{0x004};
  static constexpr Field<float> notice_scale_x{0x008};
  static constexpr Field<float> notice_line_2{0x00C};
  static constexpr Field<float> notice_top{0x010};
  static constexpr Field<float> notice_margin{0x014};
  static constexpr Field<float> notice_line_3{0x018};
  static constexpr Field<float> notice_line_4{0x01C};
  static constexpr Field<float> row_height{0x020};
  static constexpr Field<float> bar_top_a{0x024};
  static constexpr Field<float> bar_top_b{0x028};
  static constexpr Field<float> bar_top_c{0x02C};
  static constexpr Field<float> bar_left{0x030};
  static constexpr Field<float> bar_width_a{0x034};
  static constexpr Field<float> bar_width_b{0x038};
  static constexpr Field<float> bar_margin{0x03C};
  static constexpr Field<float> bar_alpha{0x040};
  static constexpr Field<float> column_0{0x048};
  static constexpr Field<float> list_top_a{0x04C};
  static constexpr Field<float> list_top_b{0x050};
  static constexpr Field<float> header_alpha{0x054};
  static constexpr Field<float> column_1{0x058};
  static constexpr Field<float> column_2{0x05C};
  static constexpr Field<float> column_3{0x060};
  static constexpr Field<float> number_inset{0x064};
  static constexpr Field<float> row_alpha{0x068};
  static constexpr Field<float> row_level{0x06C};
  static constexpr Field<float> row_gain{0x070};
  static constexpr Field<float> row_base{0x074};
  static constexpr Field<float> number_step{0x078};
  static constexpr Field<float> name_step{0x07C};
  static constexpr Field<float> size_column_a{0x080};
  static constexpr Field<float> size_column_b{0x084};
  static constexpr Field<float> info_x_a{0x088};
  static constexpr Field<float> info_x_b{0x08C};
  static constexpr Field<float> info_x_c{0x090};
  static constexpr Field<float> info_x_d{0x094};
  static constexpr Field<float> port_x{0x098};
  static constexpr Field<float> info_y_a{0x09C};
  static constexpr Field<float> info_y_b{0x0A0};
  static constexpr Field<float> info_y_c{0x0A4};
  static constexpr Field<float> info_y_d{0x0A8};
  static constexpr Field<float> info_y_e{0x0AC};
  static constexpr Field<float> info_alpha{0x0B0};
  static constexpr Field<float> info_gap{0x0B4};
  static constexpr Field<float> port_gap{0x0B8};
  static constexpr Field<float> option_bar_top_a{0x0BC};
  static constexpr Field<float> option_line{0x0C0};
  static constexpr Field<float> option_bar_top_b{0x0C4};
  static constexpr Field<float> option_bar_top_c{0x0C8};
  static constexpr Field<float> option_bar_top_d{0x0CC};
  static constexpr Field<float> option_bar_top_e{0x0D0};
  static constexpr Field<float> option_bar_shift{0x0D4};
  static constexpr Field<float> option_bar_width{0x0D8};
  static constexpr Field<float> option_bar_share{0x0DC};
  static constexpr Field<float> option_bar_alpha{0x0E0};
  static constexpr Field<float> options_top_a{0x0E8};
  static constexpr Field<float> options_top_b{0x0EC};
  static constexpr Field<float> options_top_c{0x0F0};
  static constexpr Field<float> options_top_d{0x0F4};
  static constexpr Field<float> options_top_e{0x0F8};
  static constexpr Field<float> options_top_f{0x0FC};
  static constexpr Field<float> options_shift{0x100};
  static constexpr Field<float> option_gain{0x104};
  static constexpr Field<float> option_base{0x108};
  static constexpr Field<float> option_alpha{0x10C};
  static constexpr Field<float> option_step{0x110};
};

// Texts the drawing shows (game data).
namespace save_draw_data {

inline constexpr Global<uint32_t> notice_table{0x800C126C};  // 16-byte entries of four line texts, by SaveNotice
inline constexpr uint32_t kOptionTexts[] = {0x800BDEDC, 0x800BDEE4, 0x800BDEF0};  // text pointers, by kind
inline constexpr uint32_t kListHeaders = 0x800C1254;                              // four text pointers
inline constexpr Global<uint32_t> needed_label{0x800C1264};
inline constexpr Global<uint32_t> free_label{0x800C1268};
inline constexpr Global<uint32_t> port_label{0x800C12D4};
inline constexpr uint32_t kNumberFormat = 0x800BC428;  // one integer
inline constexpr uint32_t kInfoFormat = 0x800BC42C;    // a label text, then one integer
}  // namespace save_draw_data

// The level completion tally: four counters of the finishing player shown
// counting up to their targets. Pairs are {target, shown, line, label}.
namespace tally {

struct Pair {
  Global<int32_t> target, shown;
  uint32_t line;           // text buffer of the line
  Global<uint32_t> label;  // text pointer of its label (game data)
};
inline constexpr Pair kPairs[4] = {
    {{0x80105D08}, {0x80105DAC}, 0x80105C78, {0x800C16BC}},
    {{0x80105D10}, {0x80105DB0}, 0x80105CB8, {0x800C16C0}},
    {{0x80105DA8}, {0x80105D00}, 0x80105D18, {0x800C16C4}},
    {{0x80105CFC}, {0x80105D58}, 0x80105D68, {0x800C16CC}},
};
inline constexpr Global<uint32_t> finisher{0x80105D04};     // Player
inline constexpr Global<int32_t> finish_level{0x80105CF8};  // level id at the finish
inline constexpr Global<int32_t> finish_episode{0x80105D0C};
inline constexpr Global<int32_t> continue_done{0x80105D5C};  // 1 once the continue handed over
inline constexpr Global<int32_t> last_level{0x80105D60};     // last level id other than the bonus level
inline constexpr Global<int32_t> started{0x800BDE58};        // the first update ran
inline constexpr Global<int32_t> all_shown{0x800BDE5C};
inline constexpr Global<float> music_delay{0x800BDE60};
inline constexpr Global<int32_t> step{0x800BDE64};      // 1, or 4 with A or Start
inline constexpr Global<float> step_timer{0x800BDE68};  // keeps its value from tally to tally
// Game data.
inline constexpr uint32_t kLabelFormat = 0x800BC348;  // the label alone
inline constexpr uint32_t kCountFormat = 0x800BC338;  // the label, then the shown value
inline constexpr Global<float> music_delay_start{0x800BC340};
inline constexpr Global<float> step_interval{0x800BC344};
inline constexpr uint32_t kLevelIds = 0x800BDE6C;  // 18 s16 level ids; the first 17 are compared
inline constexpr int32_t kComparedLevels = 17;
inline constexpr int32_t kBonusLevel = 500;
}  // namespace tally

inline constexpr int32_t kPortCount = 4;
inline constexpr float kFadeBackSpeed = 0.3f, kFadeOutSpeed = 1.0f;

}  // namespace game::frontend
