// The records and game data of the music player's routines: the guest words that the routines of game/sound/music.h
// read and write.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::sound {

namespace words {

inline constexpr guest::Global<int32_t> music_current_track{0x800B1E08};   // -1 after a fade, 0 after an end
inline constexpr guest::Global<int32_t> music_missing_frames{0x800B1E0C};  // audio frames in the missing state
}  // namespace words

namespace music_data {

// Constants of the game's data image. Each routine that the game wrote out
// separately has its own copies.
struct VolumeConstants {
  guest::Global<float> ducked, plain, send;
};
struct StartConstants {
  guest::Global<float> factor, send;
};
struct FadeConstants {
  guest::Global<float> scale, shortest, frames_per_unit;
};
inline constexpr guest::Global<float> kUpdateFadeDefault{0x800A9C48};
inline constexpr StartConstants kUpdateStart{{0x800A9C4C}, {0x800A9C50}};
inline constexpr VolumeConstants kUpdateVolume{{0x800A9C54}, {0x800A9C58}, {0x800A9C5C}};
inline constexpr FadeConstants kUpdateFade{{0x800A9C60}, {0x800A9C64}, {0x800A9C68}};
inline constexpr guest::Global<float> kInitMultiplier{0x800A9C6C};  // also the initial fade time
inline constexpr guest::Global<float> kInitFadeStep{0x800A9C70};
inline constexpr guest::Global<float> kDuckStepDown{0x800A9C74};
inline constexpr guest::Global<float> kDuckStepUp{0x800A9C78};
inline constexpr guest::Global<float> kLookupFadeDefault{0x800A9C7C};
inline constexpr FadeConstants kRequestFade{{0x800A9C80}, {0x800A9C84}, {0x800A9C88}};
inline constexpr guest::Global<float> kUnduckTarget{0x800A9C8C};
inline constexpr guest::Global<float> kFindFadeDefault{0x800A9C90};
inline constexpr guest::Global<float> kSetVolumeSend{0x800A9C94};
inline constexpr VolumeConstants kRefreshVolume{{0x800A9C98}, {0x800A9C9C}, {0x800A9CA0}};
inline constexpr StartConstants kSequenceStart{{0x800A9CA4}, {0x800A9CA8}};

}  // namespace music_data

}  // namespace game::sound
