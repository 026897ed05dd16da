// GameModeTable: one row of three guest code addresses per game mode, in the
// game's data image; an entry of 0 is skipped. Rows end before 0x800AB7D4.
// Also the words the kernel's mode handlers share.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::kernel {

using guest::Global;

struct GameModeRow {
  static constexpr guest::Field<uint32_t> init{0x0};    // when the mode becomes current
  static constexpr guest::Field<uint32_t> update{0x4};  // on every retrace notice
  static constexpr guest::Field<uint32_t> draw{0x8};    // once per frame
  static constexpr uint32_t size = 12;
};

struct GameModeTable {
  static constexpr uint32_t base = 0x800AB6F0;
  static constexpr uint32_t end = 0x800AB7D4;
  static constexpr uint32_t row(int32_t mode) { return base + GameModeRow::size * static_cast<uint32_t>(mode); }
};

// Words of the mode handlers. Those below 0x800C4000 start with the ROM's
// values; the others are cleared at boot.
namespace mode_words {

using guest::Global;
// 0: the play init keeps and respawns the players; 1 or 2: it rebuilds the
// Screen and players, and 2 also picks the other main-menu descriptor.
inline constexpr Global<uint32_t> recreate_players{0x800AB6E0};
inline constexpr Global<uint32_t> apply_loaded_save{0x800AB6E4};  // set by the front end; applied by the play init
inline constexpr Global<uint32_t> menu_reached{0x800AB6E8};       // 1 once the main menu ran: A or START skip the intro
inline constexpr Global<uint32_t> title_leaving{0x800AB6EC};      // the title has requested its successor
inline constexpr Global<uint32_t> title_active{0x800AB698};
inline constexpr Global<uint32_t> wait_skipped{0x800AB7D4};      // set, never cleared
inline constexpr Global<int32_t> results_countdown{0x800AB7D8};  // frames until the results stage is set up
inline constexpr Global<float> mode_timer{0x800CFC28};           // counted down by frame_step
// The boot Controller Pak check.
inline constexpr Global<int32_t> pak_check_status{0x800CFE80};    // pak bit last seen, -1 before the first look
inline constexpr Global<uint32_t> pak_check_stopped{0x800CFE90};  // no controller: the notice stays, no more checks
inline constexpr Global<uint32_t> pak_check_state{0x800CFE94};  // 0 waiting for the fade-in, 1 notice shown, 2 checking
inline constexpr Global<int32_t> pak_check_text_alpha{0x800CFC00};
// Set to one per-mode constant by every scene init; read by per-frame object,
// view-item and model code.
inline constexpr Global<float> mode_scales[3] = {{0x800AB6BC}, {0x800AB6C0}, {0x800AB6C4}};
// Set by the front end; the play init takes it (scene key 500).
inline constexpr Global<uint32_t> play_scene_500{0x800AB554};
}  // namespace mode_words
static_assert(GameModeTable::end == mode_words::wait_skipped.addr);
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, GameModeTable::base,
                                          GameModeTable::end - GameModeTable::base));

// Constants of the game's data image that the routines of game_modes.cpp read.
namespace game_modes_data {

inline constexpr Global<float> kStandaloneSceneScale{0x800A7704};
}  // namespace game_modes_data

// Constants of the game's data image that the routines of mode_intro.cpp read.
namespace mode_intro_data {

inline constexpr Global<float> kWaitTime{0x800A7728};
inline constexpr Global<float> kSkippableWaitTime{0x800A772C};
inline constexpr Global<float> kTitleTime{0x800A7730};
inline constexpr uint32_t kTitleLines[2] = {0x800C1340, 0x800C1344};  // text pointers
inline constexpr Global<float> kTitleLineY[2] = {{0x800A7734}, {0x800A7738}};
inline constexpr uint32_t kGreyLine = 0x800C133C;
inline constexpr Global<float> kGreyFromFade{0x800A773C};
inline constexpr Global<float> kGreyLineY{0x800A7740};
}  // namespace mode_intro_data

// Constants of the game's data image that the routines of mode_menus.cpp read.
namespace mode_menus_data {

inline constexpr Global<float> kScaleOptions{0x800A7744};
inline constexpr Global<float> kScaleFrontEnd{0x800A7748};
inline constexpr Global<float> kScaleLevelMenu{0x800A774C};
inline constexpr Global<float> kScaleTextPages{0x800A7750};
inline constexpr uint32_t kVideoModeLow = 0x800B3898, kVideoModeHigh = 0x800B3B18;
inline constexpr Global<float> kVideoYScale{0x800A7754};
}  // namespace mode_menus_data

// Constants of the game's data image that the routines of mode_play.cpp read.
namespace mode_play_data {

inline constexpr Global<float> kMenuScale{0x800A76F8};
inline constexpr Global<float> kPlayScale{0x800A76FC};
inline constexpr Global<float> kResultsScale{0x800A7700};  // also the results' fade-in speed
}  // namespace mode_play_data

// Constants of the screens that mode_screens.cpp draws: the guest words they
// read (most of them in the game's data image) and their fixed values.
namespace mode_screens_data {

// --- the boot Controller Pak check ---
inline constexpr uint32_t kPakCheckText = 0x800A7670;
inline constexpr Global<float> kPakCheckTextY{0x800A768C};
inline constexpr int32_t kPakCheckAlphaStep = 8;

// --- the information screen ---
inline constexpr Global<float> kInfoScissor{0x800A7690};
inline constexpr uint32_t kInfoLines = 0x800C1314;  // nine text pointers
inline constexpr Global<float> kInfoScaleX{0x800A7694}, kInfoScaleY{0x800A7698};
inline constexpr Global<float> kInfoTitleY{0x800A769C};
inline constexpr Global<float> kInfoSubtitleScale{0x800A76A0}, kInfoSubtitleY{0x800A76A4},
    kInfoSubtitleRaise{0x800A76A8};
inline constexpr uint32_t kInfoBodyY = 0x800A76AC;  // seven floats, lines 3 to 9
inline constexpr uint32_t kInfoBodyLines = 7;
inline constexpr uint32_t kSubtitleColour[3] = {200, 200, 50};
inline constexpr int32_t kFontSubtitle = 0, kFontBody = 1;
inline constexpr uint32_t kInfoImage = 0x410;
inline constexpr Global<float> kImageLeftX{0x800A76C8}, kImageInset{0x800A76CC}, kImageRightY{0x800A76D0};

// --- the rotating model screen ---
inline constexpr Global<float> kModelScissor{0x800A76D4};
inline constexpr int32_t kModelType = 6003;
inline constexpr int32_t kNoType = -1;
inline constexpr Global<float> kModelTurnRate{0x800A76D8};
inline constexpr uint32_t kModelMatrices = 0x800C4270;  // one fixed-point matrix per parity
inline constexpr uint32_t kModelStaticList = 0x800B1008;
inline constexpr Global<float> kModelTextScaleX{0x800A76DC};
inline constexpr uint32_t kModelTextWord = 0x800C1348;
inline constexpr int32_t kTopTextY = 32;

// --- the ten-line screen ---
inline constexpr Global<float> kListScissor{0x800A76E4};
inline constexpr uint32_t kListLinesWord = 0x800C1338;  // address of ten text pointers
inline constexpr uint32_t kListLineCount = 10;
inline constexpr Global<float> kListTextScaleX{0x800A76E8}, kListLineStep{0x800A76EC};
inline constexpr uint32_t kBlinkText = 0x800A76E0;
inline constexpr Global<float> kBlinkRaise{0x800A76F0}, kBlinkOffsetX{0x800A76F4};
}  // namespace mode_screens_data

}  // namespace game::kernel
