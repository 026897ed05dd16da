// Rows of the actors' state tables (ActorStateEntry, 32 bytes each), written
// into the data image by the cartridge or into guest memory by the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/testcart/data_writer.h"

namespace testcart {

struct StateRow {
  int32_t id = 0;
  uint32_t on_enter = 0;
  uint32_t update = 0;
  uint32_t mover = 0;
  uint32_t anim = 0;  // selector: a callback, a weighted table or the animation id
  float anim_speed = 1.0f;
  int32_t end_margin = 0;
  uint32_t flags = 0;
};

// The rows from first and the row that ends the table (id -1); returns the
// address after it.
uint32_t write_state_rows(DataImageWriter d, uint32_t first, const std::vector<StateRow>& rows);

}  // namespace testcart
