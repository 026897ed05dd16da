// The SoundLayer accessors (0x00274E30 .. 0x00274ED0).
#include "game/guest/registry.h"
#include "game/sound/effects.h"
#include "game/sound/sym.h"

namespace game::sound {

using L = SoundLayer;

/// 0x00274E30 sound_layer_wave.
int32_t sound_layer_wave(Guest& g, uint32_t layer) { return g.read(layer, L::wave); }
GUEST_ROUTINE(sound_layer_wave);

/// 0x00274E3C sound_layer_delay.
int32_t sound_layer_delay(Guest& g, uint32_t layer) { return g.read(layer, L::delay); }
GUEST_ROUTINE(sound_layer_delay);

/// 0x00274E48 sound_layer_priority.
int32_t sound_layer_priority(Guest& g, uint32_t layer) { return g.read(layer, L::priority); }
GUEST_ROUTINE(sound_layer_priority);

/// 0x00274E54 sound_layer_chance.
int32_t sound_layer_chance(Guest& g, uint32_t layer) { return g.read(layer, L::chance); }
GUEST_ROUTINE(sound_layer_chance);

/// 0x00274E60 sound_layer_volume_env. No callers.
int32_t sound_layer_volume_env(Guest& g, uint32_t layer) { return g.read(layer, L::volume_env); }
GUEST_ROUTINE(sound_layer_volume_env);

/// 0x00274E6C sound_layer_pitch_env. No callers.
int32_t sound_layer_pitch_env(Guest& g, uint32_t layer) { return g.read(layer, L::pitch_env); }
GUEST_ROUTINE(sound_layer_pitch_env);

/// 0x00274E78 sound_layer_curve: 1 when the flags word reaches 0x4000.
int32_t sound_layer_curve(Guest& g, uint32_t layer) { return g.read(layer, L::flags) >= kCurve1From ? 1 : 0; }
GUEST_ROUTINE(sound_layer_curve);

/// 0x00274E88 sound_layer_fx_mix.
int32_t sound_layer_fx_mix(Guest& g, uint32_t layer) { return g.read(layer, L::fx_mix); }
GUEST_ROUTINE(sound_layer_fx_mix);

/// 0x00274E94 sound_layer_level. No callers.
int32_t sound_layer_level(Guest& g, uint32_t layer) { return g.read(layer, L::level); }
GUEST_ROUTINE(sound_layer_level);

/// 0x00274EA0 sound_layer_pitch. No callers.
int32_t sound_layer_pitch(Guest& g, uint32_t layer) { return g.read(layer, L::pitch); }
GUEST_ROUTINE(sound_layer_pitch);

/// 0x00274EAC sound_layer_flags: the 14 flag bits.
int32_t sound_layer_flags(Guest& g, uint32_t layer) { return g.read(layer, L::flags) & kLayerFlagMask; }
GUEST_ROUTINE(sound_layer_flags);

/// 0x00274EB8 sound_layer_pitch_rand_min.
int32_t sound_layer_pitch_rand_min(Guest& g, uint32_t layer) { return g.read(layer, L::pitch_rand_min); }
GUEST_ROUTINE(sound_layer_pitch_rand_min);

/// 0x00274EC4 sound_layer_pitch_rand_max.
int32_t sound_layer_pitch_rand_max(Guest& g, uint32_t layer) { return g.read(layer, L::pitch_rand_max); }
GUEST_ROUTINE(sound_layer_pitch_rand_max);

/// 0x00274ED0 sound_layer_pan_env. No callers.
int32_t sound_layer_pan_env(Guest& g, uint32_t layer) { return g.read(layer, L::pan_env); }
GUEST_ROUTINE(sound_layer_pan_env);

}  // namespace game::sound
