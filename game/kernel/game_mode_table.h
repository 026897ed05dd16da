// GameModeTable: one row of three guest code addresses per game mode, in the
// game's data image; an entry of 0 is skipped. Rows end before 0x800AB7D4.
#pragma once

#include <cstdint>

#include "guest/field.h"

namespace kernel {

struct GameModeRow {
  static constexpr guest::Field<uint32_t> init{0x0};    // when the mode becomes current
  static constexpr guest::Field<uint32_t> update{0x4};  // on every retrace notice
  static constexpr guest::Field<uint32_t> draw{0x8};    // once per frame
  static constexpr uint32_t size = 12;
};

struct GameModeTable {
  static constexpr uint32_t base = 0x800AB6F0;
  static constexpr uint32_t row(int32_t mode) { return base + GameModeRow::size * static_cast<uint32_t>(mode); }
};

}  // namespace kernel
