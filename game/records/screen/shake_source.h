// Filling a positional shake source; the View's own shake and the Screen's
// pooled sources start the same way with their own scales.
#pragma once

#include <cstdint>

#include "game/records/math/vector.h"
#include "game/records/screen/view.h"
#include "lib/guest/guest.h"

namespace game::screen {

// Position, radius, one mode for all three channels and each channel's
// impulse; level, amplitude and phase go on as they are.
inline void shake_source_fill(guest::Guest& g, uint32_t src, const float (&strength)[ShakeSource::kChannelCount],
                              float radius, int32_t mode, math::Vec3Value at, float scale) {
  math::write_vec3(g, src + ShakeSource::origin, at);
  g.write(src, ShakeSource::radius, radius);
  for (uint32_t i = 0; i < ShakeSource::kChannelCount; i++) {
    const uint32_t c = ShakeSource::channel(src, i);
    g.write(c, ShakeChannel::mode, mode);
    g.write(c, ShakeChannel::impulse, strength[i] * scale);
  }
}

}  // namespace game::screen
