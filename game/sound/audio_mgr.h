// The audio manager: the audio thread that keeps the audio interface fed,
// its three frame records and two command lists, and the two caches the
// synthesizer reads sample data through.
#pragma once

#include <cstdint>

#include "game/records/sound/audio_mgr.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"
#include "lib/guest/os.h"

namespace game::sound {

using guest::Field;
using guest::Global;

uint32_t audio_frame_size(guest::Guest& g, uint32_t retraces, uint32_t rate);

}  // namespace game::sound
