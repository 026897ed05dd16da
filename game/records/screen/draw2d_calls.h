// The records and game data of game/screen/draw2d_calls.h's routines (draw2d calls): the guest words they read and
// write.
#pragma once

#include <cstdint>

#include "game/records/kernel/display_list.h"
#include "game/records/screen/image.h"
#include "lib/guest/gbi.h"

namespace game::screen {

using kernel::dl_append;

struct FrameRef {
  uint32_t addr;  // 0: no frame
  uint8_t kind;
};

template <size_t N>
void dl_append_all(Guest& g, const std::array<gbi::Cmd, N>& cmds) {
  for (const gbi::Cmd& c : cmds) dl_append(g, c);
}

}  // namespace game::screen
