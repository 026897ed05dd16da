// Offers: the game-data values the body mover, its contacts, edge rules and
// mesh hooks read (tools/testcart's, which the test cartridge writes too),
// with a frame step of 1.
#pragma once

#include "game/records/kernel/frame_step.h"
#include "tests/support/data_image.h"
#include "tools/testcart/collision_data.h"

namespace colltest {

inline void write_mover_data(tftest::DataImageWriter d) {
  d.put_f32(game::kernel::kFrameStep, 1.0f);
  testcart::write_mover_data(d);
}

inline constexpr float kNoCrossing = testcart::kNoCrossing;

}  // namespace colltest
