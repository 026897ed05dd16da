// GameModeTable: one row of three guest code addresses per game mode, in the
// game's data image; an entry of 0 is skipped. Rows end before 0x800AB7D4.
// Also the words the kernel's mode handlers share.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace kernel {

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
inline constexpr Global<uint32_t> menu_reached{0x800AB6E8};  // 1 once the main menu ran: A or START skip the intro
inline constexpr Global<uint32_t> title_leaving{0x800AB6EC};  // the title has requested its successor
inline constexpr Global<uint32_t> title_active{0x800AB698};
inline constexpr Global<uint32_t> wait_skipped{0x800AB7D4};  // set, never cleared
inline constexpr Global<int32_t> results_countdown{0x800AB7D8};  // frames until the results stage is set up
inline constexpr Global<float> mode_timer{0x800CFC28};  // counted down by frame_step
// The boot Controller Pak check.
inline constexpr Global<int32_t> pak_check_status{0x800CFE80};  // pak bit last seen, -1 before the first look
inline constexpr Global<uint32_t> pak_check_stopped{0x800CFE90};  // no controller: the notice stays, no more checks
inline constexpr Global<uint32_t> pak_check_state{0x800CFE94};    // 0 waiting for the fade-in, 1 notice shown, 2 checking
inline constexpr Global<int32_t> pak_check_text_alpha{0x800CFC00};
// Set to one per-mode constant by every scene init; read by per-frame object,
// view-item and model code.
inline constexpr Global<float> mode_scales[3] = {{0x800AB6BC}, {0x800AB6C0}, {0x800AB6C4}};
// Set by the front end; the play init takes it (scene key 500).
inline constexpr Global<uint32_t> play_scene_500{0x800AB554};
}  // namespace mode_words
static_assert(GameModeTable::end == mode_words::wait_skipped.addr);
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, GameModeTable::base, GameModeTable::end - GameModeTable::base));

}  // namespace kernel
