// The records and game data of RNC: the guest words that the routines of game/kernel/rnc.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::kernel {

using guest::Guest;

struct RncResult {
  uint32_t written;  // bytes of the destination written
  bool malformed;    // decoding stopped at data that no packer makes
};

}  // namespace game::kernel
