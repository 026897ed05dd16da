// Level objects whose lasting state lives in their persistence bit and that
// react to holders, hits and events: the carriable object, the switch, the
// breakable object, the two-state gate and the scripted prop. Their words and
// game data, and the routines other code reaches by guest address.
#pragma once

#include <cstdint>

#include "game/actor/level_objects.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/stateful_objects.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

void carriable_transform(guest::Guest& g, uint32_t actor, uint32_t c);
uint32_t actor_behaviour_word_get(guest::Guest& g, guest::Unread actor, uint32_t c);
void carriable_init(guest::Guest& g, uint32_t actor, uint32_t c);
void carriable_stop(guest::Guest& g, uint32_t actor, uint32_t c);
void carriable_carried(guest::Guest& g, uint32_t actor, uint32_t c);
void carriable_loose(guest::Guest& g, uint32_t actor, uint32_t c);

void switch_on_step(guest::Guest& g, uint32_t actor, uint32_t c);
void switch_off_step(guest::Guest& g, uint32_t actor, uint32_t c);
void switch_init(guest::Guest& g, uint32_t actor, uint32_t c);
void switch_on_enter(guest::Guest& g, uint32_t actor, uint32_t c);
void switch_off_enter(guest::Guest& g, uint32_t actor, guest::Unread c);
void switch_turn_off(guest::Guest& g, uint32_t actor);
void switch_delay_extend(guest::Guest& g, guest::Unread actor, uint32_t c, float delay);

int32_t breakable_anim_intact(guest::Guest& g, uint32_t actor);
int32_t breakable_anim_broken(guest::Guest& g, uint32_t actor);
void breakable_break(guest::Guest& g, uint32_t actor, uint32_t c);
void breakable_shatter(guest::Guest& g, uint32_t actor, uint32_t c);
uint64_t hit_has_flag200000(guest::Guest& g, uint32_t hit);
uint32_t hit_lacks_flag200000(guest::Guest& g, uint32_t hit);

uint32_t actor_cond_true(guest::Guest& g, guest::Unread actor, guest::Unread c);
int32_t gate_anim_closed(guest::Guest& g, uint32_t actor);
void gate_close(guest::Guest& g, uint32_t actor);
void gate_open_step(guest::Guest& g, uint32_t actor, uint32_t c);

void prop_init(guest::Guest& g, uint32_t actor, uint32_t c);
int32_t prop_anim_current(guest::Guest& g, guest::Unread actor, uint32_t c);
void prop_idle_cycle(guest::Guest& g, uint32_t actor, uint32_t c);
void prop_appear_playing(guest::Guest& g, uint32_t actor, uint32_t c, uint32_t event);
void prop_remove(guest::Guest& g, uint32_t actor);
void prop_appear(guest::Guest& g, uint32_t actor, uint32_t c);
void prop_cutscene(guest::Guest& g, uint32_t actor, guest::Unread c, uint32_t event);
void prop_cutscene_stored(guest::Guest& g, uint32_t event);

}  // namespace game::actor
