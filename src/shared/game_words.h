// Guest words of the game that the port's host code reads or writes. The
// game's own headers describe the records they lie in; until those exist the
// port names the few words it touches here, once.
#pragma once

#include <cstdint>

namespace tf::game_words {

inline constexpr uint32_t kCutsceneLatch = 0x800B0D54;    // 1 while the per-view update runs, then 0 again
inline constexpr uint32_t kMenuDepth = 0x800CE9B0;        // 0 = no game menu open
inline constexpr uint32_t kOptionWord0 = 0x800CF710;      // game options + 0
inline constexpr uint32_t kOptionWord1 = 0x800CF714;      // game options + 4
inline constexpr uint32_t kControlLayout = 0x800CF730;    // byte: 1 GREY-WING, otherwise UP-TILT
inline constexpr uint32_t kRequestedMode = 0x800CF834;    // GameState + 0xB0D4; 13 = play
inline constexpr uint32_t kPauseWord = 0x800CF850;        // non-zero while paused
inline constexpr uint32_t kMainQueue = 0x800CF888;        // the main thread's message queue

inline constexpr uint32_t kControlLayoutGreyWing = 1;
inline constexpr uint32_t kModePlay = 13;

// ControllerRecord k (0-3) of the game's controller service.
inline constexpr uint32_t kControllerRecords = 0x800E63A8;
inline constexpr uint32_t kControllerRecordSize = 0x230;
inline constexpr uint32_t kControllerConnected = 0x00;
inline constexpr uint32_t kControllerRumblePak = 0xD4;
inline constexpr uint32_t kControllerRumbleActive = 0xD8;
inline constexpr uint32_t controller_record(int k) { return kControllerRecords + kControllerRecordSize * static_cast<uint32_t>(k); }

}  // namespace tf::game_words
