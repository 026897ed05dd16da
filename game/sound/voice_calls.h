// Typed forms of the voice routines (speakers and channels, line choice,
// faces and text boxes) for the voice code's own callers. Other subsystems
// call them through their guest addresses.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::sound {

using guest::Guest;

// --- speakers and channels ---
// The fresh state of a speaker (state 0, timers 0.0, no channel, last
// variant -1, mouth 1, eyes 0).
void speaker_fresh(Guest& g, uint32_t s);
float voice_channel_start(Guest& g, uint32_t s, int32_t variant, int32_t group, int32_t text_owner);
void voice_speakers_alloc(Guest& g, uint32_t pool, int32_t count);
void voice_speakers_update(Guest& g, uint32_t pool);
void voice_speaker_attach(Guest& g, uint32_t actor);
void voice_speaker_detach(Guest& g, uint32_t actor);
void voice_speaker_set_expression(Guest& g, uint32_t s, int32_t expression, float duration);
int32_t voice_text_shown(Guest& g);
int32_t sound_definition_is_speech(Guest& g, int32_t variant);
float voice_variant_duration(Guest& g, int32_t variant);
void voice_speakers_init(Guest& g, uint32_t pool);
void voice_speakers_free(Guest& g, uint32_t pool);
uint32_t voice_speaker_take(Guest& g, uint32_t pool);
void voice_speaker_release(Guest& g, uint32_t pool, uint32_t s);
uint32_t voice_speakers_find_talking(Guest& g, uint32_t pool);
void voice_speaker_update(Guest& g, uint32_t s);
void voice_reset_all(Guest& g);
uint32_t voice_channel_find_free(Guest& g);
void voice_channel_release(Guest& g, uint32_t channel);
int32_t voice_text_next_y(Guest& g);

// --- line choice ---
// The bank of a voice type, -1 for a type the bank table does not cover.
int32_t voice_type_bank(Guest& g, uint32_t type);
// The voice type of an actor: its own type for an untransformed 101..144,
// else its +0x350 character id.
uint32_t voice_type_of(Guest& g, uint32_t actor);
// Sound id of line `line` of a bank, as the console hands it on (s16).
constexpr int32_t line_sound_id(int32_t bank, int32_t line) { return static_cast<int16_t>(15000 + 300 * bank + line); }
int32_t voice_sound_id_defined(Guest& g, int32_t id);
// Line `line` (or the alternative, -1 none) of a bank (-1: nothing is said),
// the variant picked after the speaker's last one (s 0: after 0) and started
// at the actor `at` following it (0: heard without place) for the owner. The
// variant, -1 when nothing started.
int32_t say_bank_line(Guest& g, int32_t bank, uint32_t s, int32_t line, int32_t alternative, uint32_t at,
                      uint32_t owner);
// The same for a speaking actor: its bank, its speaker.
int32_t say_actor_line(Guest& g, uint32_t actor, int32_t line, int32_t alternative, uint32_t at, uint32_t owner);
uint32_t speaker_of(const Guest& g, uint32_t actor);
bool in_cutscene_window(Guest& g);
// The head of the players in play, which begins with its main actor.
uint32_t first_player(const Guest& g);
// The game's first View (game_first_view).
uint32_t first_view(Guest& g);
int32_t roll(Guest& g, int32_t n);  // rand_next mod n
void voice_comment_on_creature(Guest& g, uint32_t actor, uint32_t creature, int32_t flag);
int32_t voice_pick_line_variant(Guest& g, uint32_t s, int32_t bank, int32_t line, int32_t alternative);

}  // namespace game::sound
