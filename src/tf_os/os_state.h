// The console glue's part of the Port: the hooks' shared state, the game
// hold, the Controller Pak and what the hooks' traces remember.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "src/tf_os/controller_pak.h"
#include "src/tf_os/game_hold.h"
#include "src/tf_os/hooks.h"
#include "src/tf_os/pak_block_io.h"

namespace tf {

// TF_TRACE_VI's memory of the registers last printed; VI thread only.
struct ViTrace {
  std::array<uint32_t, 14> last{};
  int lines = 0;
  bool printed = false;
};

struct OsState {
  OsHookState hooks;
  GameHold hold;
  // The pak on the data folder and the game's file system's view of it; made
  // by install_pak_block_io before the runtime starts.
  std::unique_ptr<ControllerPak> pak;
  std::unique_ptr<ControllerPakBlockIo> pak_io;
  ViTrace vi_trace;
  std::atomic<int> pi_trace_lines{0};  // TF_TRACE's cartridge DMA lines so far
};

}  // namespace tf
