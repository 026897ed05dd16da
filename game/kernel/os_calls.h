// The console-OS calls of the kernel's service threads: the game's calls
// (game/os/os_calls.h) under the kernel's own names.
#pragma once

#include "game/os/os_calls.h"
#include "game/records/kernel/os_calls.h"

namespace game::kernel::os {

using game::os::create_queue;
using game::os::create_thread;
using game::os::jam;
using game::os::kBlock;
using game::os::kNoBlock;
using game::os::receive;
using game::os::receive_value;
using game::os::send;
using game::os::set_thread_priority;
using game::os::start_thread;

}  // namespace game::kernel::os
