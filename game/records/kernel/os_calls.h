// The console's records the kernel lays out (queues and thread records), under
// the kernel's names.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"
#include "lib/guest/os.h"

namespace game::kernel::os {

using guest::Field;
using guest::Guest;

using guest::os::MessageQueue;
using guest::os::ThreadRecord;

}  // namespace game::kernel::os
