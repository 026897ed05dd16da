// Guest addresses of the audio library's named routines, in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// Pairs guest entry addresses with the argument and result types their callers must use; no code
// runs here. A caller hands a constant to call_guest, as synth_new does for the resampler, or
// stores it in a guest record as a handler, as sfx_player_new does. The signatures leave out the
// leading Guest reference that the C++ implementations take. Guest pointers are plain uint32_t, so
// the compiler cannot tell a driver from a voice or a heap, and the argument order has to be kept
// by hand. A changed signature must be matched by the implementation and by its callers.
inline constexpr Routine<void(uint32_t seq, int32_t track, uint32_t event)> cseq_read_event{0x00291328};
inline constexpr Routine<void(uint32_t seq, uint32_t marker, uint32_t ticks)> cseq_new_marker{0x00291588};
inline constexpr Routine<uint8_t(uint32_t seq, int32_t track)> cseq_get_byte{0x002917F8};
inline constexpr Routine<void(uint32_t seq, uint32_t data)> cseq_new{0x002918B0};
inline constexpr Routine<void(uint32_t seq, uint32_t event)> cseq_next_event{0x002919B4};
inline constexpr Routine<uint32_t(uint32_t seq)> cseq_get_ticks{0x00291AA8};
inline constexpr Routine<float(uint32_t seq, int32_t ticks, uint32_t tempo)> cseq_ticks_to_seconds{0x00291AB4};
inline constexpr Routine<uint32_t(uint32_t seq, float seconds, uint32_t tempo)> cseq_seconds_to_ticks{0x00291B1C};
inline constexpr Routine<void(uint32_t seq, uint32_t marker)> cseq_set_location{0x00291BC0};
inline constexpr Routine<void(uint32_t seq, uint32_t marker)> cseq_get_location{0x00291C34};
inline constexpr Routine<int32_t(uint32_t seq, uint32_t out)> cseq_next_delta{0x00291CA8};
inline constexpr Routine<uint32_t(uint32_t seq, int32_t track)> cseq_read_var_len{0x00291D24};
inline constexpr Routine<int32_t(uint32_t player)> cseq_player_get_state{0x00291D98};
inline constexpr Routine<void(uint32_t player, uint32_t config)> cseq_player_new{0x00291DA8};
inline constexpr Routine<int32_t(uint32_t player)> cseq_player_handler{0x00291F18};
inline constexpr Routine<void(uint32_t player)> cseq_player_step{0x00292448};
inline constexpr Routine<void(uint32_t player, uint32_t event)> cseq_player_handle_midi{0x002925D8};
inline constexpr Routine<void(uint32_t player, uint32_t event)> cseq_player_handle_meta{0x00292E64};
inline constexpr Routine<void(uint32_t player)> cseq_player_start{0x00292FF8};
inline constexpr Routine<void(uint32_t queue, uint32_t item)> audio_event_requeue{0x00293064};
// Tempo is a float here but a uint32_t in cseq_ticks_to_seconds and cseq_seconds_to_ticks, so a
// value cannot be passed from one to the other without checking its form.
inline constexpr Routine<int32_t(uint32_t player, float tempo)> cseq_player_set_tempo{0x002930F4};
inline constexpr Routine<float(int32_t cents)> cents_to_ratio{0x00293128};
inline constexpr Routine<void(uint32_t player)> cseq_player_play{0x00293178};
inline constexpr Routine<void(uint32_t player, uint32_t bank)> cseq_player_set_bank{0x002931A8};
inline constexpr Routine<void(uint32_t player, uint8_t channel, uint8_t level)> cseq_player_set_channel_fx_mix{
    0x002931D8};
inline constexpr Routine<void(uint32_t player, uint32_t seq)> cseq_player_set_sequence{0x00293220};
inline constexpr Routine<void(uint32_t player, int16_t volume)> cseq_player_set_volume{0x00293250};
inline constexpr Routine<void(uint32_t player)> cseq_player_stop{0x00293280};
// The items block must hold count AudioEventItem records. sfx_player_new takes it from the
// config's heap and sets up the queue before it posts the first tick.
inline constexpr Routine<void(uint32_t queue, uint32_t items, int32_t count)> audio_event_queue_init{0x002932B0};
// Fills event and returns the delay until it is due. An empty queue answers kNoEvent with delay 0,
// which would keep the loop in sfx_player_handler turning, so that handler replaces the answer
// with a tick one period away.
inline constexpr Routine<int32_t(uint32_t queue, uint32_t event)> audio_event_next{0x0029332C};
inline constexpr Routine<void(uint32_t queue, uint32_t event, int32_t delay)> audio_event_post{0x002933C4};
inline constexpr Routine<void(uint32_t queue)> audio_event_flush{0x002934D0};
inline constexpr Routine<void(uint32_t queue, int16_t type)> audio_event_remove_type{0x00293548};
inline constexpr Routine<void(uint32_t src, uint32_t dst, int32_t count)> audio_copy{0x002935F8};
// The two Unread parameters occupy the first two argument positions, so heap, count and size are
// the third to fifth. The heap_alloc helper used by synth_new and sfx_player_new takes just those
// three.
inline constexpr Routine<uint32_t(Unread, Unread, uint32_t heap, int32_t count, int32_t size)> audio_heap_alloc{
    0x00293628};
inline constexpr Routine<void(uint32_t heap, uint32_t block, int32_t len)> audio_heap_init{0x00293670};
inline constexpr Routine<void(uint32_t player, uint32_t config)> midiseq_player_new{0x002936A8};
inline constexpr Routine<int32_t(uint32_t player)> midiseq_player_handler{0x0029382C};
inline constexpr Routine<void(uint32_t player)> midiseq_player_step{0x00293D68};
inline constexpr Routine<void(uint32_t player, uint32_t event)> midiseq_player_handle_midi{0x00293F6C};
inline constexpr Routine<uint32_t(uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel)> seq_voice_state_new{
    0x002947F4};
inline constexpr Routine<void(uint32_t player, uint32_t voice)> seq_voice_state_free{0x00294844};
inline constexpr Routine<int32_t(uint32_t player, uint32_t voice, int32_t limit)> seq_voice_cancel_end{0x002948A8};
inline constexpr Routine<uint32_t(uint32_t player, uint8_t key, uint8_t channel)> seq_find_voice{0x00294958};
inline constexpr Routine<uint32_t(uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel)> seq_find_sound{
    0x002949B8};
inline constexpr Routine<int16_t(uint32_t state, uint32_t player)> seq_voice_volume{0x00294AEC};
inline constexpr Routine<int32_t(uint32_t state, int32_t clock)> seq_voice_time_left{0x00294B60};
inline constexpr Routine<uint8_t(uint32_t state, uint32_t player)> seq_voice_pan{0x00294B7C};
inline constexpr Routine<void(uint32_t player, uint32_t bank)> seq_player_apply_bank{0x00294BBC};
inline constexpr Routine<void(uint32_t player)> seq_player_init_channels{0x00294C68};
inline constexpr Routine<void(uint32_t player, uint8_t channel)> seq_channel_reset{0x00294D18};
inline constexpr Routine<void(uint32_t player, uint32_t instrument, uint8_t channel)> seq_channel_set_instrument{
    0x00294D98};
inline constexpr Routine<void(uint32_t player, uint32_t voice, int32_t release_time)> seq_voice_release{0x00294DEC};
inline constexpr Routine<void(uint32_t player, uint32_t state)> seq_voice_stop_oscs{0x00294F0C};
inline constexpr Routine<void(uint32_t player)> midiseq_player_start{0x00294FFC};
inline constexpr Routine<void(uint32_t player, uint32_t event)> midiseq_player_handle_meta{0x002950C4};
inline constexpr Routine<int32_t(uint32_t player, float tempo)> midiseq_player_set_tempo{0x00295128};
inline constexpr Routine<void(uint32_t seq, uint32_t event)> midiseq_read_event{0x00295158};
inline constexpr Routine<void(uint32_t seq, uint32_t data, int32_t length)> midiseq_new{0x002952C0};
inline constexpr Routine<uint32_t(uint32_t seq)> midiseq_get_ticks{0x002953A0};
inline constexpr Routine<float(uint32_t seq, int32_t ticks, uint32_t tempo)> midiseq_ticks_to_seconds{0x002953AC};
inline constexpr Routine<uint32_t(uint32_t seq, float seconds, uint32_t tempo)> midiseq_seconds_to_ticks{0x002953F8};
inline constexpr Routine<void(uint32_t seq, uint32_t marker, uint32_t ticks)> midiseq_new_marker{0x00295480};
inline constexpr Routine<void(uint32_t seq, uint32_t marker)> midiseq_set_location{0x00295594};
inline constexpr Routine<void(uint32_t seq, uint32_t marker)> midiseq_get_location{0x002955B0};
inline constexpr Routine<int32_t(uint32_t seq, uint32_t out)> midiseq_next_delta{0x002955CC};
inline constexpr Routine<uint32_t(uint32_t seq)> midiseq_read_var_len{0x00295634};
inline constexpr Routine<uint8_t(uint32_t seq)> midiseq_get_byte{0x00295688};
inline constexpr Routine<uint16_t(uint32_t seq)> midiseq_read16{0x0029569C};
inline constexpr Routine<uint32_t(uint32_t seq)> midiseq_read32{0x002956CC};
// A voice must leave its present list before it is inserted in another; synth_release_voice and
// synth_collect_voices both call this first. They pass the voice's own address as the node, so the
// link has to stay at the start of the voice record.
inline constexpr Routine<void(uint32_t node)> audio_link_remove{0x00295720};
// The after argument may be a list head inside the driver, which makes the node the first entry.
// Building voices 0, 1, 2 this way leaves the free list in the order 2, 1, 0.
inline constexpr Routine<void(uint32_t node, uint32_t after)> audio_link_insert_after{0x00295750};
inline constexpr Routine<void(uint32_t globals, uint32_t config)> audio_lib_init{0x00295770};
inline constexpr Routine<void(uint32_t globals)> audio_lib_close{0x002957A0};
// A slot is free when its sound is 0. The sound's volume is widened from 0..127 to 0..0x7FFF: 64
// becomes 64 * 32767 / 127 = 16512. The int16_t result must be tested for -1 before it is used as
// an index.
inline constexpr Routine<int16_t(uint32_t player, uint32_t sound)> sfx_player_allocate{0x002957E0};
// Does nothing until the slot's state is kSfxStopped, so a playing sound has to be stopped and its
// release run out first. Freeing the selected slot sets the selection to -1, and a new
// sfx_player_select must then come before calls that act on the selected slot.
inline constexpr Routine<void(uint32_t player, int16_t index)> sfx_player_free{0x00295898};
// Reads the state at once, while play and stop only queue events. Right after sfx_player_play the
// answer is still kSfxStopped until the handler has run the event.
inline constexpr Routine<int32_t(uint32_t player)> sfx_player_get_state{0x002958E0};
// The library globals must already hold the driver, since the player registers itself there as a
// client. The final audio_event_next moves the first tick into next_event, because the handler
// begins by running that event before it fetches another.
inline constexpr Routine<void(uint32_t player, uint32_t config)> sfx_player_new{0x00295908};
// A volume event on a playing sound ramps to the decay level over 1000 microseconds, even during
// the attack. Pitch is raised to at least kSfxMinPitch before it is stored, as later event delays
// are divided by it.
inline constexpr Routine<void(uint32_t player, uint32_t event)> sfx_player_handle_event{0x00295A38};
// synth_audio_frame calls this through the client's handler field with the client's address, which
// is used directly as the player, so the client record must be at the player's start. The returned
// microseconds are converted to samples and added to the client's call time.
inline constexpr Routine<int32_t(uint32_t player)> sfx_player_handler{0x00295E74};
// Takes the queue, not the player. A sound that ends calls it so that a leftover decay, stop or
// end event cannot act on the next sound placed in the same slot.
inline constexpr Routine<void(uint32_t queue, uint32_t slot)> sfx_player_remove_events{0x00295F00};
// A higher pitch shortens the time: 1000000 microseconds become 500000 at pitch 2.0 and 2000000 at
// pitch 0.5.
inline constexpr Routine<int32_t(int32_t time, float pitch)> sfx_time_by_pitch{0x00295FA8};
// Two calls before the handler runs can both post an event, since the state has not changed yet;
// the second event is then ignored because the slot is no longer stopped.
inline constexpr Routine<void(uint32_t player)> sfx_player_play{0x00296030};
inline constexpr Routine<void(uint32_t player, uint8_t mix)> sfx_player_set_fx_mix{0x00296090};
// The voice gets slot pan + sound pan - 64, clamped to 0..127, so 64 is neutral: 100 with a sound
// pan of 100 gives 136, which becomes 127.
inline constexpr Routine<void(uint32_t player, uint8_t pan)> sfx_player_set_pan{0x002960E0};
inline constexpr Routine<void(uint32_t player, float pitch)> sfx_player_set_pitch{0x00296130};
// Names its slot by index instead of using the selection, and writes at once. A priority of 0x1FF
// is stored as 0xFF.
inline constexpr Routine<void(uint32_t player, int16_t index, uint32_t priority)> sfx_player_set_priority{0x00296180};
// Queued events carry the slot's address taken when they were posted, so changing the selection
// does not redirect them.
inline constexpr Routine<void(uint32_t player, int16_t index)> sfx_player_select{0x002961A8};
inline constexpr Routine<void(uint32_t player, int16_t volume)> sfx_player_set_volume{0x002961B8};
// Only a slot in kSfxPlaying reacts, so a second stop during the release does not restart the
// ramp. With a scaled release time of 0 the sound ends at once, without a kSfxEnd event.
inline constexpr Routine<void(uint32_t player)> sfx_player_stop{0x00296208};
// The client's next, data and handler fields are filled in before this call. synth_audio_frame
// reports a failure and builds no commands while the driver has no client.
inline constexpr Routine<void(uint32_t driver, uint32_t client)> synth_add_client{0x00296250};
// The sound-effect player ignores the result: without a voice, the later calls on the handle do
// nothing and the slot's events still run its envelope to the end.
inline constexpr Routine<int32_t(uint32_t driver, uint32_t handle, uint32_t config)> synth_voice_alloc{0x002962A0};
inline constexpr Routine<int32_t(uint32_t driver, uint32_t voice_out, int16_t priority)> synth_take_voice{0x002963D0};
inline constexpr Routine<void(uint32_t driver)> synth_delete{0x00296488};
inline constexpr Routine<void(uint32_t driver, uint32_t handle)> synth_voice_free{0x00296490};
inline constexpr Routine<void(uint32_t driver, uint32_t handle, int8_t mix)> synth_voice_set_mix{0x00296530};
inline constexpr Routine<void(uint32_t driver, uint32_t handle, uint8_t pan)> synth_voice_set_pan{0x002965E0};
// Takes the raw bits of a float, so callers use std::bit_cast: 1.0 is passed as 0x3F800000,
// whereas a numeric conversion would pass 1.
inline constexpr Routine<void(uint32_t driver, uint32_t handle, uint32_t pitch_bits)> synth_voice_set_pitch{0x00296670};
inline constexpr Routine<void(Unread, uint32_t handle, int16_t priority)> synth_voice_set_priority{0x00296700};
// The ramp is in microseconds, and the sound-effect player builds its envelope from these calls:
// attack level, decay level, then 0 for the release.
inline constexpr Routine<void(uint32_t driver, uint32_t handle, int16_t volume, int32_t ramp_us)>
    synth_voice_set_volume{0x00296708};
inline constexpr Routine<void(uint32_t driver, uint32_t handle, uint32_t wave)> synth_voice_start{0x002967C0};
inline constexpr Routine<void(uint32_t driver, uint32_t handle, uint32_t wave, uint32_t pitch_bits, int16_t volume,
                              uint8_t pan, int8_t mix, int32_t ramp_us)>
    synth_voice_start_params{0x00296858};
inline constexpr Routine<void(uint32_t driver, uint32_t handle)> synth_voice_stop{0x00296960};
// Allocation order fixes the heap layout, so steps cannot be moved freely. The DMA factory, for
// one, must be in the driver before the voices are built, as each load filter is given it.
inline constexpr Routine<void(uint32_t driver, uint32_t config)> synth_new{0x002969E0};
// Takes no driver; it comes from the library globals. A frame of 400 samples is built as chunks of
// 160, 160 and 80, with output advancing 640, 640 and 320 bytes. Client handlers run before the
// first chunk.
inline constexpr Routine<uint32_t(uint32_t list, uint32_t count_out, uint32_t output, int32_t n)> synth_audio_frame{
    0x00296CB4};
// Returns 0 when the pool is used up, so the result needs a test. The pool is a stack: the record
// freed last is handed out first.
inline constexpr Routine<uint32_t()> synth_update_alloc{0x00296E68};
inline constexpr Routine<void(uint32_t update)> synth_update_free{0x00296E94};
// The voice is parked on the released list and becomes available again only when
// synth_collect_voices runs after the frame's commands are built.
inline constexpr Routine<void(uint32_t driver, uint32_t voice)> synth_release_voice{0x00296EAC};
inline constexpr Routine<void(uint32_t driver)> synth_collect_voices{0x00296EEC};
// At 22050 Hz, 1000 microseconds are 22 samples, which this rounds down to 16; anything shorter
// than 16 samples becomes 0.
inline constexpr Routine<int32_t(uint32_t driver, int32_t us)> synth_time_to_samples{0x00296F40};
// Differences from the current time are signed and wrap, so an overdue client counts as earliest.
// With no client inside the search bound, the word at client_out keeps its old value, so it should
// be set beforehand.
inline constexpr Routine<int32_t(uint32_t driver, uint32_t client_out)> synth_next_client_time{0x00296F80};
// Client call times use this unrounded form so that rounding to 16 does not build up from call to
// call.
inline constexpr Routine<int32_t(uint32_t driver, int32_t us)> synth_time_to_samples_exact{0x00297028};
inline constexpr Routine<uint32_t(uint32_t bus, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list)>
    aux_bus_pull{0x00297068};
inline constexpr Routine<void(uint32_t bus, int32_t code, uint32_t value)> aux_bus_param{0x00297144};
inline constexpr Routine<void(uint32_t fx, uint32_t config, uint32_t heap)> effect_init{0x00297178};
inline constexpr Routine<void(uint32_t filter, uint32_t dma_factory, uint32_t heap)> load_filter_new{0x0029760C};
// The sources block needs capacity words of 4 bytes. synth_new gives room for at least one, as the
// aux bus or the effect is attached even with no voices.
inline constexpr Routine<void(uint32_t bus, uint32_t sources, int32_t capacity)> main_bus_new{0x002976BC};
// Capacity is the voice count, because build_voice adds one envelope mixer per voice as a source.
inline constexpr Routine<void(uint32_t bus, uint32_t sources, int32_t capacity)> aux_bus_new{0x00297718};
inline constexpr Routine<void(uint32_t r, uint32_t heap)> resampler_new{0x00297774};
inline constexpr Routine<void(uint32_t filter)> save_filter_new{0x00297800};
inline constexpr Routine<void(uint32_t e, uint32_t heap)> env_mixer_new{0x00297844};
inline constexpr Routine<void(uint32_t lp)> low_pass_init{0x002978F4};
// The second argument is Unread but keeps its place, so the argument positions match main_bus_pull
// and save_filter_pull.
inline constexpr Routine<uint32_t(uint32_t e, Unread, int32_t k, int32_t t, uint32_t list)> env_mixer_pull{0x00297990};
inline constexpr Routine<uint32_t(uint32_t e, uint32_t in_word, uint32_t out_word, int32_t n, int32_t t, uint32_t list)>
    env_mixer_sub_frame{0x00297EDC};
inline constexpr Routine<int16_t(double vol, double tgt, int32_t len, uint32_t frac_out)> env_mixer_rate{0x002981C8};
inline constexpr Routine<void(uint32_t e, int32_t code, uint32_t value)> env_mixer_param{0x00298418};
inline constexpr Routine<float(float vol, int32_t n, int16_t rate_int, uint16_t rate_frac)> env_mixer_volume_at{
    0x002984E8};
inline constexpr Routine<double(double value, uint32_t exponent_out)> func_00298560{0x00298560};
inline constexpr Routine<double(double mantissa, int32_t exponent)> func_00298614{0x00298614};
inline constexpr Routine<void(uint32_t filter, uint32_t pull, uint32_t param, int32_t kind)> audio_filter_init{
    0x00298638};
inline constexpr Routine<uint32_t(uint32_t bus, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list)>
    main_bus_pull{0x00298658};
inline constexpr Routine<void(uint32_t bus, int32_t code, uint32_t value)> main_bus_param{0x00298798};
inline constexpr Routine<uint32_t(uint32_t r, uint32_t out_word, int32_t k, int32_t t, uint32_t list)> resampler_pull{
    0x002987C8};
inline constexpr Routine<void(uint32_t r, int32_t code, uint32_t value)> resampler_param{0x00298988};
inline constexpr Routine<uint32_t(uint32_t fx, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list)> effect_pull{
    0x00298A48};
inline constexpr Routine<void(uint32_t fx, int32_t index, uint32_t value_ptr)> effect_set_param{0x00298DEC};
inline constexpr Routine<uint32_t(uint32_t fx, uint32_t d, uint32_t buffer, int32_t k, uint32_t list)>
    effect_load_tap_output{0x00298FC8};
inline constexpr Routine<uint32_t(uint32_t fx, uint32_t pos, uint32_t buffer, int32_t k, uint32_t list)>
    effect_save_delay{0x002991C0};
inline constexpr Routine<void(uint32_t fx, int32_t code, uint32_t value)> effect_param{0x00299330};
inline constexpr Routine<uint32_t(uint32_t fx, uint32_t pos, uint32_t buffer, int32_t k, uint32_t list)>
    effect_load_delay{0x00299344};
inline constexpr Routine<uint32_t(uint32_t lp, uint32_t buffer, int32_t k, uint32_t list)> effect_low_pass{0x002994B4};
inline constexpr Routine<float(uint32_t d, int32_t k)> effect_modulation{0x00299558};
// synth_audio_frame pulls the output filter once per chunk, passing the time before it is
// advanced; the result is the new end of the command list, from which the next chunk continues.
inline constexpr Routine<uint32_t(uint32_t filter, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list)>
    save_filter_pull{0x002995D0};
inline constexpr Routine<void(uint32_t filter, int32_t code, uint32_t value)> save_filter_param{0x002996D0};
// Called by synth_new with bus 0 when an effect type is configured; otherwise the aux bus is
// attached straight to the main bus.
inline constexpr Routine<uint32_t(uint32_t driver, int32_t bus, uint32_t config, uint32_t heap)> synth_effect_new{
    0x00299708};
// Shares its signature with raw16_pull and packed_wave_pull, so a change to the arguments of one
// has to be weighed against the other two.
inline constexpr Routine<uint32_t(uint32_t f, uint32_t out_word, int32_t n, Unread, uint32_t p)> adpcm_pull{0x002A1308};
inline constexpr Routine<uint32_t(uint32_t f, uint32_t out_word, int32_t n, Unread, uint32_t p)> raw16_pull{0x002A174C};
inline constexpr Routine<uint32_t(uint32_t f, uint32_t out_word, int32_t n, Unread, uint32_t p)> packed_wave_pull{
    0x002A1AD0};
inline constexpr Routine<void(uint32_t f, int32_t code, uint32_t value)> load_filter_param{0x002A1CDC};
inline constexpr Routine<uint32_t(uint32_t p, uint32_t f, int32_t tsam, int32_t nbytes, uint16_t dout, uint16_t din,
                                  uint32_t flags)>
    adpcm_decode_chunk{0x002A1E6C};
inline constexpr Routine<int32_t(uint32_t dst, uint16_t width, uint16_t count, int32_t sign, uint32_t state)>
    packed_wave_read_bits{0x002A1FE8};
inline constexpr Routine<int32_t(uint32_t entry, uint32_t dst, uint16_t count, uint32_t left_out, uint32_t state)>
    packed_wave_huff_decode{0x002A21BC};
inline constexpr Routine<int32_t(uint32_t state)> packed_wave_read_block{0x002A25C0};
inline constexpr Routine<void()> packed_wave_tables_init{0x002A274C};
inline constexpr Routine<uint32_t(int32_t n)> fft_plan_init{0x002A28B4};
inline constexpr Routine<int32_t(uint32_t dst, uint32_t side)> packed_wave_dequantize{0x002A2A3C};
inline constexpr Routine<void(uint32_t z, int32_t n, int32_t dir, uint32_t cos_table, uint32_t sin_table,
                              uint32_t perm)>
    fft_complex{0x002A2B60};
inline constexpr Routine<void(uint32_t out, uint32_t state)> packed_wave_transform{0x002A2CE4};
inline constexpr Routine<int32_t(uint32_t state)> packed_wave_read_block_ok{0x002A3074};
inline constexpr Routine<void(uint32_t table, int32_t n)> fft_perm_init{0x002A30A0};
inline constexpr Routine<void(uint32_t z, uint32_t x)> packed_wave_fold{0x002A3168};
inline constexpr Routine<void(uint32_t z, uint32_t cos_table, uint32_t sin_table)> complex_rotate{0x002A31C8};
inline constexpr Routine<void(uint32_t z, uint32_t plan, int32_t dir)> fft_run{0x002A3244};
inline constexpr Routine<int16_t(float y)> float_to_sample{0x002A327C};
inline constexpr Routine<uint32_t(uint32_t stream, int32_t rate, uint32_t rate_out)> packed_wave_open{0x002A32E8};
// Takes no arguments, unlike packed_wave_read_block, so the caller cannot choose the state it
// works on.
inline constexpr Routine<uint32_t()> packed_wave_decode{0x002A33A4};
inline constexpr Routine<int32_t()> packed_wave_blocks_left{0x002A3444};
inline constexpr Routine<void()> packed_wave_stop{0x002A3454};

}  // namespace sym
