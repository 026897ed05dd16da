// Guest addresses of the sound code's named routines, in address order. Their
// registrations, callers in other subsystems and tests' fakes name them through these constants, never
// a raw number. Where one address has two names, both are listed.
#pragma once

#include <cstdint>

#include "lib/guest/routine.h"

namespace sym {

using guest::Hook;
using guest::Routine;
using guest::Unread;

// In sound_start_stream this runs only when an owner is given, the owner has a speaker and
// choose_variant gives something other than -1. Group and text_owner are passed as 0 there and the
// float result is dropped. The call comes before stream_request, so the speaker has already been
// started even when the track id turns out to be unknown and the request returns -1.
inline constexpr Routine<float(uint32_t s, int32_t variant, int32_t group, int32_t text_owner)> voice_channel_start{
    0x00239910};
inline constexpr Routine<void(uint32_t s)> voice_speaker_animate{0x00239D58};
inline constexpr Routine<int32_t(uint32_t s)> voice_channel_step{0x0023A214};
inline constexpr Routine<void(uint32_t s)> voice_speaker_draw{0x0023A3C0};
inline constexpr Routine<void(uint32_t ch, int32_t a, float progress)> voice_channel_draw_text{0x0023A5F0};
// The Unread slot stands between y and skip. It has to stay, because it keeps skip as the sixth
// argument of the call.
inline constexpr Routine<void(int32_t image, int32_t frame, int32_t x, int32_t y, Unread, int32_t skip)>
    voice_glyph_draw{0x0023A910};
inline constexpr Routine<void(uint32_t pool, int32_t count)> voice_speakers_alloc{0x0023AB60};
inline constexpr Routine<void(uint32_t pool)> voice_speakers_update{0x0023ACE0};
inline constexpr Routine<void(uint32_t actor, uint32_t target)> voice_comment_on_target{0x0023AE80};
inline constexpr Routine<void(uint32_t actor)> voice_say_idle_line{0x0023B270};
inline constexpr Routine<void(uint32_t player, uint32_t actor)> voice_say_type_cry{0x0023B458};
inline constexpr Routine<void(uint32_t actor, uint32_t target, int32_t flag)> voice_comment_on_score{0x0023B82C};
inline constexpr Routine<void(uint32_t actor, uint32_t player, int32_t sound)> voice_say_pickup_line{0x0023BD8C};
inline constexpr Routine<void(uint32_t actor, int32_t kind)> voice_say_kind_line{0x0023BF9C};
inline constexpr Routine<void(uint32_t actor, uint32_t creature, int32_t flag)> voice_comment_on_creature{0x0023C11C};
inline constexpr Routine<void(float value)> voice_first_player_line_by_value{0x0023C53C};
inline constexpr Routine<void(uint32_t actor)> voice_say_random_line{0x0023C7F4};
inline constexpr Routine<void(uint32_t actor, int32_t flag)> voice_say_line_or_sound{0x0023C9E0};
inline constexpr Routine<void(int32_t event)> voice_say_event_line{0x0023CBD0};
inline constexpr Routine<void(int32_t line, int32_t alternative)> voice_first_player_say{0x0023CD68};
inline constexpr Routine<void(uint32_t actor, int32_t id)> voice_say_group_line{0x0023CEC4};
inline constexpr Routine<void(uint32_t actor, int32_t line, int32_t alternative, int32_t not_positional)>
    voice_say_line{0x0023D07C};
inline constexpr Routine<void(uint32_t s)> voice_speaker_reset{0x0023D214};
// Known only by its address, so the digits in the name and the constant have to agree. The same
// holds for func_00274270 and func_0027462C.
inline constexpr Routine<void()> func_0023D24C{0x0023D24C};
inline constexpr Routine<void(uint32_t actor)> voice_speaker_attach{0x0023D254};
inline constexpr Routine<void(uint32_t actor)> voice_speaker_detach{0x0023D290};
inline constexpr Routine<void(uint32_t s, int32_t expression, float duration)> voice_speaker_set_expression{0x0023D2D0};
inline constexpr Routine<int32_t()> voice_text_shown{0x0023D300};
inline constexpr Routine<int32_t(int32_t variant)> sound_definition_is_speech{0x0023D354};
inline constexpr Routine<float(int32_t variant)> voice_variant_duration{0x0023D398};
inline constexpr Routine<void(uint32_t pool)> voice_speakers_init{0x0023D3DC};
inline constexpr Routine<void(uint32_t pool)> voice_speakers_free{0x0023D428};
inline constexpr Routine<uint32_t(uint32_t pool)> voice_speaker_take{0x0023D468};
inline constexpr Routine<void(uint32_t pool, uint32_t s)> voice_speaker_release{0x0023D4E8};
inline constexpr Routine<void(uint32_t pool)> voice_speakers_draw{0x0023D528};
inline constexpr Routine<uint32_t(uint32_t pool)> voice_speakers_find_talking{0x0023D5A4};
inline constexpr Routine<void(uint32_t type, int32_t flag)> voice_say_character_line{0x0023D5D8};
inline constexpr Routine<int32_t(int32_t kind, int32_t flag)> voice_say_item_line{0x0023D6BC};
inline constexpr Routine<void(uint32_t index, int32_t line)> voice_say_bank_line{0x0023D74C};
inline constexpr Routine<void(uint32_t s)> voice_speaker_update{0x0023D804};
inline constexpr Routine<void()> voice_reset_all{0x0023D948};
inline constexpr Routine<uint32_t()> voice_channel_find_free{0x0023D9A8};
inline constexpr Routine<void(uint32_t channel)> voice_channel_release{0x0023D9EC};
inline constexpr Routine<int32_t()> voice_text_next_y{0x0023D9F4};
inline constexpr Routine<int32_t()> voice_not_in_cutscene_window{0x0023DA84};
inline constexpr Routine<int32_t(int32_t id)> voice_sound_id_defined{0x0023DAA4};
inline constexpr Routine<uint32_t(uint32_t actor)> voice_actor_bank{0x0023DAF0};
inline constexpr Routine<int32_t(uint32_t s, int32_t bank, int32_t line, int32_t alternative)> voice_pick_line_variant{
    0x0023DB54};
inline constexpr Routine<void(uint32_t synth, int32_t priority, uint32_t config)> audio_mgr_create{0x0026E138};
// The one argument is handed over but not read, so its value has no effect on the routine.
inline constexpr Routine<void(Unread)> audio_thread{0x0026E534};
// Shares 0x0026E6C8 with sample_dma_new below, and the two signatures are equal. A change to the
// address or the signature has to be made in both entries, or callers of the two names would
// disagree about one routine.
inline constexpr Routine<uint32_t(uint32_t state_out)> audio_dma_new{0x0026E6C8};
inline constexpr Routine<uint32_t(uint32_t state_out)> sample_dma_new{0x0026E6C8};
inline constexpr Routine<int32_t(uint32_t info)> audio_frame_submit{0x0026E704};
inline constexpr Routine<void()> audio_dma_frame_end{0x0026E81C};
inline constexpr Routine<uint32_t(uint32_t source, uint32_t length)> audio_dma_copy{0x0026E91C};
// Shares 0x0026EA4C with sample_dma_fetch below, with equal signatures that have to change
// together. The third argument is part of the call but is not read.
inline constexpr Routine<uint32_t(uint32_t address, uint32_t length, Unread)> audio_dma_callback{0x0026EA4C};
inline constexpr Routine<uint32_t(uint32_t address, uint32_t length, Unread)> sample_dma_fetch{0x0026EA4C};
inline constexpr Routine<void(uint32_t player)> sound_system_init{0x0026EBC0};
inline constexpr Routine<void(uint32_t player)> sound_data_load{0x0026EEBC};
// The unread third argument holds its place so that pos remains the fourth; dropping it from the
// signature would move pos into the wrong slot.
inline constexpr Routine<int32_t(uint32_t player, int32_t serial, Unread, uint32_t pos)> voice_commit{0x0026F00C};
inline constexpr Routine<int32_t(uint32_t player, int32_t handle)> sound_player_stop_handle{0x0026F1E8};
inline constexpr Routine<int32_t(uint32_t player, uint32_t layer, uint32_t pos, int32_t variant, int32_t handle,
                                 uint32_t start_flags, uint32_t followed)>
    sound_start_layer{0x0026F388};
// Takes a sound id, where sound_start_variant below takes a variant. Both are int32_t, so passing
// the wrong kind of number still compiles. Only this one has the trailing tag.
inline constexpr Routine<int32_t(uint32_t player, int32_t id_arg, float x, float y, float z, uint32_t followed,
                                 uint32_t owner, int32_t tag)>
    sound_start{0x0026F5AC};
inline constexpr Routine<int32_t(uint32_t player, int32_t variant, float x, float y, float z, uint32_t followed,
                                 uint32_t owner)>
    sound_start_variant{0x0026FB14};
inline constexpr Routine<void(uint32_t player)> sound_system_update{0x0026FDE8};
// The stream volume is the smaller of the volume cap and the player's speech volume. The id is
// used in two ways: stream_request gets it with the 30000 taken off, so 30012 and 12 both name
// track 12, while choose_variant gets the full id cut to 16 signed bits. An id above 32767 would
// therefore turn negative in the variant lookup. The StreamPlayer is embedded in the SoundPlayer
// at P::stream, which is why the request gets the player's address plus that offset.
inline constexpr Routine<int32_t(uint32_t player, int32_t id, uint32_t owner)> sound_start_stream{0x0026FFB4};
// Takes the SoundPlayer, not the StreamPlayer, so the stream code reads the player out of its own
// record first. stream_update and stream_request take the lock before they read or change the
// stream state, so that a request cannot alter track, volume and state halfway through a start.
inline constexpr Routine<void(uint32_t player)> sound_player_lock{0x00270174};
// Has to be reached on every way out of a routine that took the lock. stream_request has two such
// exits, the early one for an unknown id and the normal one, and a new early return there needs
// its own unlock.
inline constexpr Routine<void(uint32_t player)> sound_player_unlock{0x002701D8};
inline constexpr Routine<void(uint32_t player, int32_t id)> sound_player_stop_id{0x00270234};
inline constexpr Routine<void(uint32_t player, int32_t tag)> sound_player_stop_tag{0x00270274};
inline constexpr Routine<void(uint32_t player)> sound_ambience_step{0x002702B4};
inline constexpr Routine<void(uint32_t player, uint32_t bits)> sound_set_effects_master{0x00270364};
inline constexpr Routine<void(uint32_t player, uint32_t v)> sound_set_music_master_uint{0x0027036C};
inline constexpr Routine<void(uint32_t player, uint32_t bits)> sound_set_speech_master{0x00270394};
// This and the two entries below have the same type, so exchanging their addresses would compile
// without complaint and would fetch records of the wrong kind.
inline constexpr Routine<uint32_t(uint32_t player, int32_t index)> sound_volume_env_record{0x0027039C};
inline constexpr Routine<uint32_t(uint32_t player, int32_t index)> sound_pitch_env_record{0x002703B4};
inline constexpr Routine<uint32_t(uint32_t player, int32_t index)> sound_pan_env_record{0x002703CC};
inline constexpr Routine<void(uint32_t player)> sound_player_stop_all{0x002703E4};
inline constexpr Routine<void(uint32_t player)> sound_player_music_fade_out{0x002704AC};
// Needs the player as its first argument. sound_api_set_nonpositional further down takes the flag
// alone, so the two cannot stand in for each other; sound_set_listener_view and
// sound_api_set_listener_view differ in the same way.
inline constexpr Routine<void(uint32_t player, int32_t flag)> sound_set_nonpositional{0x002704C8};
inline constexpr Routine<int32_t(uint32_t player)> sound_get_nonpositional{0x002704D0};
inline constexpr Routine<void(uint32_t player, int32_t on)> sound_player_set_ambience{0x002704DC};
inline constexpr Routine<void(uint32_t player, uint32_t view)> sound_set_listener_view{0x002704E4};
inline constexpr Routine<int32_t(uint32_t player)> sound_get_stereo{0x002704EC};
inline constexpr Routine<void(uint32_t player, int32_t stereo)> sound_set_stereo{0x002704F8};
// Turns the SoundPlayer into the library player that the sfx_player calls take first. The
// StreamPlayer does not store this value, so the stream code asks for it again when it needs it;
// only the setup of a new track keeps it in a local for a series of calls.
inline constexpr Routine<uint32_t(uint32_t player)> sound_sfx_player{0x00270500};
inline constexpr Routine<void(uint32_t player)> sound_player_music_duck{0x00270508};
inline constexpr Routine<void(uint32_t player)> sound_player_music_unduck{0x00270524};
inline constexpr Routine<void(uint32_t player)> sound_player_music_stop{0x00270540};
inline constexpr Routine<int32_t(uint32_t player, int32_t handle)> sound_player_count_handle{0x0027055C};
inline constexpr Routine<void(uint32_t player)> sound_player_clear_follow{0x0027064C};
inline constexpr Routine<void(uint32_t player)> sound_player_stop_stream{0x00270668};
inline constexpr Routine<void(uint32_t instrument)> sound_instrument_sort{0x00270684};
inline constexpr Routine<int32_t(uint32_t player, int32_t serial)> voice_slot_by_serial{0x0027070C};
inline constexpr Routine<int32_t(uint32_t player, int32_t id, int32_t previous)> sound_pick_variant{0x00270750};
inline constexpr Routine<uint32_t(uint32_t player, int32_t variant)> sound_definition_header{0x002708B8};
inline constexpr Routine<uint32_t(uint32_t player, int32_t variant)> sound_definition_layers{0x002708E8};
inline constexpr Routine<int32_t(uint32_t pos, uint32_t view)> sound_pan_from_view{0x00270918};
inline constexpr Routine<void(uint32_t voice, uint32_t layer, uint32_t start_flags)> voice_setup_pitch{0x00270A58};
inline constexpr Routine<void(uint32_t voice, uint32_t layer)> voice_setup_volume{0x00270D58};
inline constexpr Routine<void(uint32_t voice)> voice_update_volume{0x002710F0};
inline constexpr Routine<void(uint32_t voice)> voice_update_pan{0x00271468};
inline constexpr Routine<void(uint32_t voice)> voice_reset_pitch_scale{0x00271690};
inline constexpr Routine<void(uint32_t voice)> voice_update_pitch{0x002716A0};
inline constexpr Routine<void(uint32_t voice)> voice_update{0x00271900};
// Two unread arguments lie between the table and the priority, so the priority has to be passed
// fourth, not second.
inline constexpr Routine<int32_t(uint32_t table, Unread, Unread, int32_t priority)> voice_find_slot{0x00271BE0};
inline constexpr Routine<uint32_t(uint32_t table, uint32_t layer, int32_t variant, int32_t handle)> voice_alloc{
    0x00271D7C};
inline constexpr Routine<void(uint32_t voice, uint32_t player, int32_t index)> voice_slot_reset{0x00272128};
inline constexpr Routine<void(uint32_t header, uint32_t player)> voice_table_init{0x00272180};
inline constexpr Routine<int32_t(uint32_t table, int32_t slot)> voice_table_get_state{0x00272278};
inline constexpr Routine<void(uint32_t table, int32_t slot)> voice_table_play{0x002722E0};
inline constexpr Routine<int32_t(uint32_t table, int32_t id, int32_t wave)> voice_table_stop_retrigger{0x00272344};
inline constexpr Routine<int32_t(uint32_t table, int32_t id)> voice_table_id_playing{0x00272470};
inline constexpr Routine<void(uint32_t table, int32_t slot)> voice_table_stop{0x002724CC};
inline constexpr Routine<void(uint32_t table)> voice_table_stop_all{0x0027256C};
inline constexpr Routine<void(uint32_t table)> voice_table_clear_follow{0x00272654};
inline constexpr Routine<void(uint32_t voice, uint32_t pos, uint32_t followed)> voice_set_position{0x00272674};
inline constexpr Routine<void(uint32_t voice, int32_t id)> voice_set_sound_id{0x00272694};
inline constexpr Routine<void(uint32_t voice, uint32_t layer, uint32_t start_flags)> voice_setup_params{0x0027269C};
inline constexpr Routine<void(uint32_t table)> voice_table_update{0x0027280C};
inline constexpr Routine<int32_t(uint32_t table, int32_t id, int32_t tag)> voice_table_find_tagged{0x002728B8};
inline constexpr Routine<void(uint32_t table, int32_t id)> voice_table_stop_id{0x00272914};
inline constexpr Routine<void(uint32_t table, int32_t tag)> voice_table_stop_tag{0x002729EC};
inline constexpr Routine<float(uint32_t pos, uint32_t camera)> sound_audible_gain{0x00272AC4};
inline constexpr Routine<float(float pitch)> sound_pitch_ratio{0x00272B34};
inline constexpr Routine<int32_t(int32_t lo, int32_t hi)> sound_random_offset{0x00272BC4};
inline constexpr Routine<float(uint32_t lo, uint32_t hi)> sound_random_scale{0x00272C54};
inline constexpr Routine<float(uint32_t voice_at_10, uint32_t view)> sound_distance_gain{0x00272CD0};
inline constexpr Routine<void(uint32_t voice, int32_t volume)> voice_set_volume{0x00272DA4};
inline constexpr Routine<void(uint32_t voice, float ratio)> voice_set_pitch{0x00272DFC};
inline constexpr Routine<void(uint32_t voice, uint32_t pan)> voice_set_pan{0x00272E64};
inline constexpr Routine<int32_t(uint32_t voice)> voice_get_state{0x00272EB8};
inline constexpr Routine<void(uint32_t voice)> voice_play{0x00272EFC};
inline constexpr Routine<void(uint32_t voice)> voice_stop{0x00272F1C};
inline constexpr Routine<void(uint32_t voice)> voice_free{0x00272F9C};
inline constexpr Routine<void(uint32_t voice, uint32_t layer)> voice_setup_pan{0x00273010};
inline constexpr Routine<int32_t(uint32_t table, int32_t slot)> voice_table_free{0x00273154};
inline constexpr Routine<void(uint32_t mp)> music_update{0x002731F0};
inline constexpr Routine<void(uint32_t mp, uint32_t player)> music_player_init{0x002735CC};
inline constexpr Routine<void(uint32_t mp)> music_fade_step{0x002736AC};
inline constexpr Routine<int32_t(uint32_t mp, int32_t id)> music_lookup{0x00273794};
inline constexpr Routine<void(uint32_t mp)> music_fade_start{0x00273850};
inline constexpr Routine<void(uint32_t mp)> music_duck_on{0x002738B8};
inline constexpr Routine<void(uint32_t mp)> music_duck_off{0x002738C8};
inline constexpr Routine<void(uint32_t mp)> music_stop_now{0x002738DC};
inline constexpr Routine<uint32_t(uint32_t mp, int32_t id)> music_find_sequence{0x00273904};
inline constexpr Routine<void(uint32_t mp, float v)> music_set_volume{0x002739B8};
inline constexpr Routine<void(uint32_t mp)> music_refresh_volume{0x00273A0C};
inline constexpr Routine<void(uint32_t mp)> music_start_sequence{0x00273ACC};
// From here to sound_api_unlock no signature takes a SoundPlayer, unlike the sound_player routines
// above. Callers that have no player address at hand use this group.
inline constexpr Routine<void()> sound_init{0x00273B98};
inline constexpr Routine<int32_t(int32_t id, float x, float y, float z, uint32_t followed, uint32_t owner)>
    sound_play_at{0x00273BBC};
inline constexpr Routine<int32_t(int32_t id, float x, float y, float z, uint32_t followed, uint32_t owner, int32_t tag)>
    sound_play_at_tagged{0x00273C50};
inline constexpr Routine<int32_t(int32_t id_arg, uint32_t owner)> sound_play{0x00273CF4};
inline constexpr Routine<int32_t(int32_t variant, float x, float y, float z, uint32_t followed, uint32_t owner)>
    sound_play_voice_at{0x00273DE0};
inline constexpr Routine<int32_t(int32_t variant, uint32_t owner)> sound_play_voice{0x00273E4C};
inline constexpr Routine<int32_t(int32_t handle)> sound_is_playing{0x00273F04};
// Takes an id and an owner like sound_start_stream but returns nothing, so a caller that needs the
// request's handle cannot get it from here.
inline constexpr Routine<void(int32_t id, uint32_t owner)> sound_play_stream{0x00273F2C};
inline constexpr Routine<void()> sound_stream_stop{0x00273F64};
inline constexpr Routine<int32_t(int32_t handle)> sound_stop{0x00273F88};
inline constexpr Routine<void(int32_t id)> sound_stop_id{0x00273FB0};
// Expects a tag, the int32_t that sound_play_at_tagged takes last, and not the uint32_t owner that
// the play routines take. That routine has both parameters, so they are separate values.
inline constexpr Routine<void(int32_t tag)> sound_stop_owner{0x00273FD8};
inline constexpr Routine<void()> sound_stop_all{0x00274000};
inline constexpr Routine<void()> sound_update{0x00274024};
inline constexpr Routine<void(int32_t id)> sound_set_ambient{0x00274048};
inline constexpr Routine<void(int32_t flag)> sound_api_set_nonpositional{0x00274058};
inline constexpr Routine<int32_t()> music_requested_track{0x00274080};
inline constexpr Routine<void(int32_t id, uint32_t owner)> music_play{0x00274090};
inline constexpr Routine<void()> music_fade_out{0x002740F4};
inline constexpr Routine<void()> music_stop{0x00274118};
inline constexpr Routine<void()> music_duck{0x0027413C};
inline constexpr Routine<void()> music_unduck{0x00274160};
inline constexpr Routine<void()> sound_ambient_off{0x00274184};
inline constexpr Routine<void()> sound_ambient_on{0x002741A8};
inline constexpr Routine<void(uint32_t view)> sound_api_set_listener_view{0x002741CC};
inline constexpr Routine<void()> sound_clear_follow{0x002741F4};
// The form without a player argument; code that already holds the SoundPlayer, such as the stream
// code, uses sound_player_lock instead.
inline constexpr Routine<void()> sound_api_lock{0x00274218};
inline constexpr Routine<void()> sound_api_unlock{0x0027423C};
inline constexpr Routine<int32_t(uint32_t e)> emitter_mark_finished{0x00274260};
inline constexpr Routine<void()> func_00274270{0x00274270};
inline constexpr Routine<void(uint32_t pool, uint32_t first, int32_t count)> emitter_pool_init{0x00274278};
inline constexpr Routine<uint32_t(uint32_t pool, int32_t id, uint32_t pos, uint32_t followed, int32_t tag)>
    emitter_start{0x002742FC};
inline constexpr Routine<int32_t(uint32_t pool, uint32_t e)> emitter_stop{0x002743D4};
inline constexpr Routine<void(uint32_t pool)> emitter_pool_pause{0x00274460};
inline constexpr Routine<void(uint32_t pool)> emitter_pool_resume{0x002744BC};
inline constexpr Routine<void(uint32_t pool)> emitter_pool_update{0x00274538};
inline constexpr Routine<void(uint32_t pool)> emitter_pool_stop_all{0x0027459C};
inline constexpr Routine<uint32_t()> emitter_pool_get{0x0027461C};
inline constexpr Routine<void()> func_0027462C{0x0027462C};
// The arguments match those of sound_start_layer up to start_flags, except that the first is ps
// instead of the player. There is no followed argument here, so the two lists are not
// interchangeable.
inline constexpr Routine<int32_t(uint32_t ps, uint32_t layer, uint32_t pos, int32_t variant, int32_t handle,
                                 uint32_t start_flags)>
    pending_start_add{0x00274638};
inline constexpr Routine<void(uint32_t ps)> pending_starts_update{0x00274818};
inline constexpr Routine<void(uint32_t e, uint32_t player)> pending_entry_init{0x00274A44};
inline constexpr Routine<uint32_t(uint32_t e)> pending_entry_unlink{0x00274A6C};
inline constexpr Routine<void(uint32_t ps, uint32_t player)> pending_starts_init{0x00274A8C};
inline constexpr Routine<void(uint32_t ps, int32_t slot, int32_t serial, uint32_t pos)> pending_start_hand_over{
    0x00274B5C};
inline constexpr Routine<void(uint32_t ps, int32_t handle)> pending_starts_drop_handle{0x00274C8C};
inline constexpr Routine<void(uint32_t ps)> pending_starts_drop_all{0x00274CF0};
inline constexpr Routine<void(uint32_t ps, int32_t id)> pending_starts_drop_id{0x00274D4C};
inline constexpr Routine<void(uint32_t ps, int32_t tag)> pending_starts_drop_tag{0x00274DB0};
inline constexpr Routine<void(uint32_t node, uint32_t added)> ring_insert_before{0x00274E14};
// From here to sound_layer_pan_env every entry has the same type, a layer in and an int32_t out.
// The compiler cannot notice two exchanged addresses, so check a changed line against its
// neighbours, which rise in address.
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_wave{0x00274E30};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_delay{0x00274E3C};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_priority{0x00274E48};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_chance{0x00274E54};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_volume_env{0x00274E60};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_pitch_env{0x00274E6C};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_curve{0x00274E78};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_fx_mix{0x00274E88};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_level{0x00274E94};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_pitch{0x00274EA0};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_flags{0x00274EAC};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_pitch_rand_min{0x00274EB8};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_pitch_rand_max{0x00274EC4};
inline constexpr Routine<int32_t(uint32_t layer)> sound_layer_pan_env{0x00274ED0};
// A request with no sound allocated goes from requested through starting to playing in one call.
// Track t uses two table words, gain at 2t and wave at 2t + 1, so track 5 reads entries 10 and 11.
// The wave must be opened before the sound is allocated, because opening it yields the duration
// written into the sound's envelope and the rate that sets the pitch. If allocation gives a
// negative id the state remains starting and requested is kept; a new request or stream_stop moves
// it on.
inline constexpr Routine<void(uint32_t st)> stream_update{0x00274EE0};
// Stopping takes time: a sound in use is only told to stop here, and stream_update frees it once
// the library reports state 0, then starts the waiting track. A further request meanwhile just
// replaces track and volume, so the latest wins. An unknown id does not stop a playing track.
// Handles count from 0 and unknown ids use one up: a good, an unknown and a good request return 0,
// -1 and 2. For a run of tracks 4 to 6, draws 0 to 100 pick 4, 101 to 200 pick 5 and 201 to 299
// pick 6.
inline constexpr Routine<int32_t(uint32_t st, int32_t track, float volume, Unread)> stream_request{0x0027510C};
// Has to run before the other stream routines, since they find the lock, the library player and
// the track table through the player address stored here. Track and gain are not set:
// stream_request writes the track before it asks for a start, and stream_update writes the gain
// before using it. Both arguments are uint32_t, so exchanging st and player would compile.
inline constexpr Routine<void(uint32_t st, uint32_t player)> stream_player_init{0x002752CC};
// Clearing requested makes stream_update end in idle once the sound is freed; a value of 0 or more
// would make it start a track again. In the starting state there may be no sound, so the library
// is called only when the sound id is not -1. The library's stop acts on the selected sound and
// takes no id, so the select has to come directly before it, with nothing between that could
// select another.
inline constexpr Routine<void(uint32_t st)> stream_stop{0x002752F4};
// Draws like stream_request but changes nothing in the StreamPlayer and starts nothing. With a run
// of 4 to 6, drawing 5 again after 5 gives 6, and drawing 6 again after 6 gives 5, because the
// last track steps down instead of up. The previous pick is a track index, not a track id.
inline constexpr Routine<int32_t(uint32_t st, int32_t track, int32_t previous_arg)> stream_pick_variant{0x0027536C};
// Reads the same pairs of table words as stream_update but scales the gain by a constant of its
// own. The index is not checked, so a -1 from stream_pick_variant has to be caught by the caller:
// it would read entries -2 and -1, before the table. The gain written here lasts until
// stream_update starts a track and overwrites it.
inline constexpr Routine<uint32_t(uint32_t st, int32_t index)> stream_variant_data{0x00275484};
// The body is empty; the entry gives the registration in the stream player an address to name.
inline constexpr Routine<void()> sound_nop{0x00275504};

}  // namespace sym
