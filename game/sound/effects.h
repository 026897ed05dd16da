// The effect starts and what they build on: variant choice, starts of
// definitions and layers, the commit, voice allocation and stealing, the
// voice set-up, positional sound and the voice table. Typed forms for the
// sound code's own callers; the per-frame update uses the shared rules
// (distance law, pitch table, envelope stepping, hearing range).
#pragma once

#include <cstdint>

#include "game/records/game_state.h"
#include "game/records/sound/effects.h"
#include "game/records/sound/sound_data.h"
#include "game/records/sound/sound_player.h"
#include "lib/guest/guest.h"

namespace game::sound {

using guest::Guest;

// --- definitions and starts ---
int32_t voice_commit(Guest& g, uint32_t player, int32_t serial, guest::Unread unused, uint32_t pos);
int32_t sound_start_layer(Guest& g, uint32_t player, uint32_t layer, uint32_t pos, int32_t variant, int32_t handle,
                          uint32_t start_flags, uint32_t followed);
int32_t sound_start(Guest& g, uint32_t player, int32_t id, float x, float y, float z, uint32_t followed, uint32_t owner,
                    int32_t tag);
int32_t sound_start_variant(Guest& g, uint32_t player, int32_t variant, float x, float y, float z, uint32_t followed,
                            uint32_t owner);
int32_t sound_pick_variant(Guest& g, uint32_t player, int32_t id, int32_t previous);
uint32_t sound_definition_header(Guest& g, uint32_t player, int32_t variant);
uint32_t sound_definition_layers(Guest& g, uint32_t player, int32_t variant);
uint32_t sound_volume_env_record(Guest& g, uint32_t player, int32_t index);
uint32_t sound_pitch_env_record(Guest& g, uint32_t player, int32_t index);
uint32_t sound_pan_env_record(Guest& g, uint32_t player, int32_t index);
int32_t voice_slot_by_serial(Guest& g, uint32_t player, int32_t serial);

// The variant rule: a weighted draw over the id's run, then, with
// no_repeat, the step away from a repeated previous pick (0 = none).
int32_t choose_variant(Guest& g, uint32_t player, int16_t id, int16_t previous, bool no_repeat);

// --- layer accessors ---
int32_t sound_layer_wave(Guest& g, uint32_t layer);
int32_t sound_layer_delay(Guest& g, uint32_t layer);
int32_t sound_layer_priority(Guest& g, uint32_t layer);
int32_t sound_layer_chance(Guest& g, uint32_t layer);
int32_t sound_layer_volume_env(Guest& g, uint32_t layer);
int32_t sound_layer_pitch_env(Guest& g, uint32_t layer);
int32_t sound_layer_curve(Guest& g, uint32_t layer);
int32_t sound_layer_fx_mix(Guest& g, uint32_t layer);
int32_t sound_layer_level(Guest& g, uint32_t layer);
int32_t sound_layer_pitch(Guest& g, uint32_t layer);
int32_t sound_layer_flags(Guest& g, uint32_t layer);
int32_t sound_layer_pitch_rand_min(Guest& g, uint32_t layer);
int32_t sound_layer_pitch_rand_max(Guest& g, uint32_t layer);
int32_t sound_layer_pan_env(Guest& g, uint32_t layer);

// --- allocation ---
int32_t voice_find_slot(Guest& g, uint32_t table, guest::Unread variant, guest::Unread wave, int32_t priority);
uint32_t voice_alloc(Guest& g, uint32_t table, uint32_t layer, int32_t variant, int32_t handle);

// --- positional sound ---
int32_t sound_pan_from_view(Guest& g, uint32_t pos, uint32_t view);
float sound_audible_gain(Guest& g, uint32_t pos, uint32_t camera);
float sound_distance_gain(Guest& g, uint32_t voice_at_10, uint32_t view);
// The distance law for a position and curve type seen from a View.
float distance_law(Guest& g, uint32_t pos, int32_t curve, uint32_t view, const DistanceLaw& law);
// The hearing-range update that opens voice_update, from the voice's own
// nearest View.
void hearing_range_update(Guest& g, uint32_t voice);

// --- set-up ---
void voice_setup_pitch(Guest& g, uint32_t voice, uint32_t layer, uint32_t start_flags);
void voice_setup_volume(Guest& g, uint32_t voice, uint32_t layer);
void voice_set_position(Guest& g, uint32_t voice, uint32_t pos, uint32_t followed);
void voice_set_sound_id(Guest& g, uint32_t voice, int32_t id);
void voice_setup_params(Guest& g, uint32_t voice, uint32_t layer, uint32_t start_flags);
float sound_pitch_ratio(Guest& g, float pitch);
int32_t sound_random_offset(Guest& g, int32_t lo, int32_t hi);
float sound_random_scale(Guest& g, uint32_t lo, uint32_t hi);
void voice_setup_pan(Guest& g, uint32_t voice, uint32_t layer);

// The pitch-ratio table at q = (p + K1) x K2, interpolated between entries.
float pitch_table_lookup(Guest& g, float pitch, uint32_t k1, uint32_t k2);
// One frame of an envelope: current moves by -step toward target, never
// past it. kAtTarget: it was not moving (current unchanged).
EnvelopeStep envelope_step(float target, float step, float& current);

// --- voice table and primitives ---
int32_t voice_table_get_state(Guest& g, uint32_t table, int32_t slot);
void voice_table_play(Guest& g, uint32_t table, int32_t slot);
int32_t voice_table_stop_retrigger(Guest& g, uint32_t table, int32_t id, int32_t wave);
int32_t voice_table_id_playing(Guest& g, uint32_t table, int32_t id);
void voice_table_stop(Guest& g, uint32_t table, int32_t slot);
void voice_table_stop_all(Guest& g, uint32_t table);
void voice_table_clear_follow(Guest& g, uint32_t table);
int32_t voice_table_find_tagged(Guest& g, uint32_t table, int32_t id, int32_t tag);
void voice_table_stop_id(Guest& g, uint32_t table, int32_t id);
void voice_table_stop_tag(Guest& g, uint32_t table, int32_t tag);
void voice_set_volume(Guest& g, uint32_t voice, int32_t volume);
void voice_set_pitch(Guest& g, uint32_t voice, float ratio);
void voice_set_pan(Guest& g, uint32_t voice, uint32_t pan);
int32_t voice_get_state(Guest& g, uint32_t voice);
void voice_play(Guest& g, uint32_t voice);
void voice_stop(Guest& g, uint32_t voice);
void voice_free(Guest& g, uint32_t voice);
int32_t voice_table_free(Guest& g, uint32_t table, int32_t slot);

}  // namespace game::sound
