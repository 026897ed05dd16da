// The records and game data of edits of an existing Mtx44 in place: the guest words that the routines of
// game/math/mtx_edit.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::math {

// Constants of the game's data image that the routines of mtx_edit.cpp read.
namespace mtx_edit_data {

inline constexpr uint32_t kPrescaleCopyOne = 0x800A7A74;  // float: element 15 of mtx_prescale_copy
inline constexpr uint32_t kSwapRowsOne = 0x800A7A84;      // float: element 15 of mtx_copy_swap_rows_yz
inline constexpr uint32_t kSwapColsOne = 0x800A7A88;      // float: element 15 of mtx_copy_swap_cols_yz
}  // namespace mtx_edit_data

}  // namespace game::math
