// The music: compact sequences and their reader, standard MIDI files and
// theirs, and the two sequence players over them with their channel and
// note states. A player is a synthesizer client whose handler does what is
// due on its own clock in microseconds; requests from any thread only post
// events into its queue.
#pragma once

#include <cstdint>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/synth.h"
#include "game/records/audiolib/seq.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

using guest::ArrayField;

// --- cseq.cpp ---
void cseq_read_event(Guest& g, uint32_t seq, int32_t track, uint32_t event);
void cseq_new_marker(Guest& g, uint32_t seq, uint32_t marker, uint32_t ticks);
// The track argument picks the track the byte comes from. midiseq_get_byte takes none, so reading
// code cannot be moved between the two formats unchanged.
uint8_t cseq_get_byte(Guest& g, uint32_t seq, int32_t track);
void cseq_new(Guest& g, uint32_t seq, uint32_t data);
void cseq_next_event(Guest& g, uint32_t seq, uint32_t event);
uint32_t cseq_get_ticks(Guest& g, uint32_t seq);
// The tempo comes from the caller rather than being implied by the sequence, so pass the tempo
// that applies to the span being converted. cseq_seconds_to_ticks takes it the same way.
float cseq_ticks_to_seconds(Guest& g, uint32_t seq, int32_t ticks, uint32_t tempo);
uint32_t cseq_seconds_to_ticks(Guest& g, uint32_t seq, float seconds, uint32_t tempo);
void cseq_set_location(Guest& g, uint32_t seq, uint32_t marker);
void cseq_get_location(Guest& g, uint32_t seq, uint32_t marker);
int32_t cseq_next_delta(Guest& g, uint32_t seq, uint32_t out);
uint32_t cseq_read_var_len(Guest& g, uint32_t seq, int32_t track);

// --- cseq_player.cpp ---
int32_t cseq_player_get_state(Guest& g, uint32_t player);
void cseq_player_new(Guest& g, uint32_t player, uint32_t config);
int32_t cseq_player_handler(Guest& g, uint32_t player);
void cseq_player_step(Guest& g, uint32_t player);
void cseq_player_handle_midi(Guest& g, uint32_t player, uint32_t event);
void cseq_player_handle_meta(Guest& g, uint32_t player, uint32_t event);
void cseq_player_start(Guest& g, uint32_t player);
int32_t cseq_player_set_tempo(Guest& g, uint32_t player, float tempo);
// Turns a signed offset in cents into a factor to multiply a pitch by. Note-on and pitch bend use
// it for both players, although it is declared with the compact one. A key an octave above the
// sound's base key, with no detune, is passed as 1200.
float cents_to_ratio(Guest& g, int32_t cents);
void cseq_player_play(Guest& g, uint32_t player);
void cseq_player_set_bank(Guest& g, uint32_t player, uint32_t bank);
void cseq_player_set_channel_fx_mix(Guest& g, uint32_t player, uint8_t channel, uint8_t level);
void cseq_player_set_sequence(Guest& g, uint32_t player, uint32_t seq);
void cseq_player_set_volume(Guest& g, uint32_t player, int16_t volume);
void cseq_player_stop(Guest& g, uint32_t player);

// --- midiseq_player.cpp ---
void midiseq_player_new(Guest& g, uint32_t player, uint32_t config);
int32_t midiseq_player_handler(Guest& g, uint32_t player);
void midiseq_player_step(Guest& g, uint32_t player);
void midiseq_player_handle_midi(Guest& g, uint32_t player, uint32_t event);

// --- seq_voices.cpp ---
uint32_t seq_voice_state_new(Guest& g, uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel);
void seq_voice_state_free(Guest& g, uint32_t player, uint32_t voice);
int32_t seq_voice_cancel_end(Guest& g, uint32_t player, uint32_t voice, int32_t limit);
// Returns 0 when no voice matches, which note-off and key pressure treat as nothing to do. Key
// comes before channel, and both are uint8_t, so swapped arguments still compile.
uint32_t seq_find_voice(Guest& g, uint32_t player, uint8_t key, uint8_t channel);
// Returns 0 when nothing matches. Note-on asks for the sound before it creates a voice state, so a
// key without a sound uses up no state.
uint32_t seq_find_sound(Guest& g, uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel);
// Takes the state first and the player second, the reverse of seq_find_voice and
// seq_voice_release. Both are plain guest addresses, so the compiler does not catch a swap.
// Note-on calls it after the envelope and oscillator levels are written to the state.
int16_t seq_voice_volume(Guest& g, uint32_t state, uint32_t player);
int32_t seq_voice_time_left(Guest& g, uint32_t state, int32_t clock);
uint8_t seq_voice_pan(Guest& g, uint32_t state, uint32_t player);
void seq_player_apply_bank(Guest& g, uint32_t player, uint32_t bank);
void seq_player_init_channels(Guest& g, uint32_t player);
void seq_channel_reset(Guest& g, uint32_t player, uint8_t channel);
// The instrument is a guest address, not a program number: program change looks it up in the
// bank's instrument array first.
void seq_channel_set_instrument(Guest& g, uint32_t player, uint32_t instrument, uint8_t channel);
// The voice is the address of the voice inside a voice state, not of the state itself. MIDI
// handling marks the key released before calling and takes release_time from the sound's envelope.
void seq_voice_release(Guest& g, uint32_t player, uint32_t voice, int32_t release_time);
void seq_voice_stop_oscs(Guest& g, uint32_t player, uint32_t state);

// --- midiseq.cpp ---
void midiseq_player_start(Guest& g, uint32_t player);
void midiseq_player_handle_meta(Guest& g, uint32_t player, uint32_t event);
int32_t midiseq_player_set_tempo(Guest& g, uint32_t player, float tempo);
void midiseq_read_event(Guest& g, uint32_t seq, uint32_t event);
void midiseq_new(Guest& g, uint32_t seq, uint32_t data, int32_t length);
uint32_t midiseq_get_ticks(Guest& g, uint32_t seq);
float midiseq_ticks_to_seconds(Guest& g, uint32_t seq, int32_t ticks, uint32_t tempo);
uint32_t midiseq_seconds_to_ticks(Guest& g, uint32_t seq, float seconds, uint32_t tempo);
void midiseq_new_marker(Guest& g, uint32_t seq, uint32_t marker, uint32_t ticks);
void midiseq_get_location(Guest& g, uint32_t seq, uint32_t marker);
void midiseq_set_location(Guest& g, uint32_t seq, uint32_t marker);
int32_t midiseq_next_delta(Guest& g, uint32_t seq, uint32_t out);
// Standard MIDI files store these numbers seven bits to a byte, highest bits first, with the top
// bit set on each byte but the last. The bytes 0x81 0x48 mean 1 * 128 + 72 = 200.
uint32_t midiseq_read_var_len(Guest& g, uint32_t seq);
uint8_t midiseq_get_byte(Guest& g, uint32_t seq);
// Standard MIDI files are big-endian: the bytes 0x01 0xE0 mean 480.
uint16_t midiseq_read16(Guest& g, uint32_t seq);
uint32_t midiseq_read32(Guest& g, uint32_t seq);

}  // namespace game::audiolib
