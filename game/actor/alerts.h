// Alerts, parent notification, the kind-12 group check and the one-line
// queries and selectors that the game's tables name by address.
#pragma once

#include <cstdint>

#include "game/records/actor/alerts.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

uint32_t func_002468A8(guest::Guest& g, guest::Unread actor, uint32_t c);
void actor_alert_raise(guest::Guest& g, guest::Unread actor, uint32_t c, uint32_t point, int32_t level);
void func_00246B18(guest::Guest& g, uint32_t actor);
void func_00246B7C(guest::Guest& g, uint32_t actor, uint32_t c);
uint32_t func_00246D88(guest::Guest& g, guest::Unread actor, uint32_t c);
float func_00246DCC(guest::Guest& g, uint32_t actor);
void check_kind12_actors_cleared(guest::Guest& g);
void actor_notify_parent(guest::Guest& g, guest::Unread child, uint32_t c);
int32_t func_0024A164(guest::Guest& g, guest::Unread actor, uint32_t c);
int32_t func_0024B940(guest::Guest& g, uint32_t actor);
int32_t func_0024CE74(guest::Guest& g, uint32_t actor);

}  // namespace game::actor
