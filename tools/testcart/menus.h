// The menus this cartridge gives, by descriptor address (the fixed ones are
// those the game's code names), and the save menu's callback slots.
#pragma once

#include <cstdint>

#include "game/frontend/front_screens.h"
#include "game/records/player/life_data.h"
#include "game/records/player/player_data.h"

namespace testcart::menus {

inline constexpr uint32_t kTitle = 0x00415C38;                               // opened by the main-menu mode
inline constexpr uint32_t kMain = 0x00415AA8;                                // title_open_main opens it
inline constexpr uint32_t kSingle = 0x00415B50;                              // single_menu_enter opens it
inline constexpr uint32_t kOptions = game::frontend::sub_menus::D_004152D8;  // menu_cb_open_sub_0040522C opens it
inline constexpr uint32_t kOptionsScreen = 0x00416D68;                       // the options screen's mode
inline constexpr uint32_t kResults = 0x00415CC0;                             // the level results mode
inline constexpr uint32_t kLevel = 0x00415DE8;                               // the level menu mode
inline constexpr uint32_t kBonusLevel = 0x00415E70;
inline constexpr uint32_t kNoPakNotice = 0x00416048;  // the boot check's, without a Controller Pak
inline constexpr int16_t kNoPakContinue = 1, kNoPakRetry = 2;
inline constexpr int16_t kNotPakRetry = 3, kNotPakLeave = 4;  // after REPAIR and OK

// The main menu's items from the top (the first is its caption).
inline constexpr int16_t kMainStart = 1, kMainLoad = 2, kMainOptions = 3, kMainMulti = 4;

// The menus of a one-player game's play (menus_play.cpp).
inline constexpr uint32_t kPause = game::player::data::kPauseMenu;                // START in play opens it
inline constexpr uint32_t kQuitQuestion = game::frontend::sub_menus::D_004153C0;  // the pause menu's QUIT
inline constexpr uint32_t kGameOver = game::player::data::kOutOfPlayMenuSingle;   // the last life lost
inline constexpr uint32_t kContinue = game::frontend::gameover::kContinueMenu;
// The pause menu's items from the top (the first is its caption).
inline constexpr int16_t kPauseContinue = 1, kPauseLevelSelect = 2, kPauseOptions = 3, kPauseCheats = 4, kPauseQuit = 5;
// The continue menu's items, and its two previews after them.
inline constexpr int16_t kContinueYes = 2, kContinueNo = 3, kContinueCreature = 4, kContinuePickup = 5;

// The front end's extras and the level select (menus_extras.cpp).
inline constexpr uint32_t kExtras = game::frontend::sub_menus::D_00416B20;     // the options' EXTRAS
inline constexpr uint32_t kCodeEntry = game::frontend::sub_menus::D_00415668;  // the extras' ENTER CODE
inline constexpr uint32_t kCheatsMenu = game::frontend::sub_menus::D_00414C18;
inline constexpr uint32_t kLevelSelect = game::frontend::sub_menus::D_004157F0;
// The extras' items from the top; the level select's NEXT LEVEL.
inline constexpr int16_t kExtrasCode = 1, kExtrasCheats = 2, kExtrasStory = 3, kExtrasPak = 4, kExtrasMusic = 5,
                         kExtrasBack = 6;
inline constexpr int16_t kLevelSelectStage = 3, kLevelSelectNext = 4, kLevelSelectPrevious = 5, kLevelSelectPlay = 6;
inline constexpr int16_t kCheatsBack = 10;                        // the cheats menu's BACK, after the nine toggles
inline constexpr int16_t kOptionsExtras = 10, kOptionsBack = 11;  // the options' last two items
inline constexpr int32_t kModeStory = 15;                         // the text pages: the story, the level order's end
// The option bits a cheat sets (GameOptions +0x00 and the unlocked word), by
// what the game's code reads them for.
inline constexpr uint32_t kCheatNoDamage = 0x001, kCheatAllCharacters = 0x002, kCheatAllWeapons = 0x004,
                          kCheatFullAmmo = 0x008, kCheatLevelSelect = 0x080, kCheatStory = 0x100;

// The high scores (menus_scores.cpp): the table's best default score (the
// others 100 apart below it), its OK, and the title's idle time before the
// table shows as an attract screen, and again before the attract mode.
inline constexpr uint32_t kTopScore = 1000;
inline constexpr int16_t kTableOk = 2;
inline constexpr float kTitleIdle = 1800.0f;  // a minute
inline constexpr int32_t kModeAttract = 4;    // after the second idle time

// The save menu's callbacks have no routine of their own in the game's code
// table: the front end registers them where this data names them.
inline constexpr uint32_t kSaveMenuOpen = 0x0040A000, kSaveMenuClose = 0x0040A010, kSaveMenuDraw = 0x0040A020,
                          kSaveMenuUpdate = 0x0040A030;

}  // namespace testcart::menus
