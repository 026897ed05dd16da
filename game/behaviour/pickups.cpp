// Pickups (0x00275510 pickup_dispatch, 0x002759FC .. 0x00276770): the item
// tables' lookup, the item handlers, the feedback of a taken item and the
// per-frame timers of the timed effects with the size pulse and the tint
// they drive. character_switch (0x002756A4) is in character_switch.cpp.
#include "game/behaviour/pickups.h"

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/world_item.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/weapon_table.h"
#include "game/records/screen/view.h"
#include "game/records/world/spawn_pools.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::WorldItem;
using game::player::Player;
using game::player::WeaponRecord;
using game::player::WeaponTable;
using game::screen::Screen;
using guest::call_guest;
using guest::Guest;
namespace pd = pickup_data;

namespace {

constexpr int32_t kNoAmmo = -1;
constexpr uint32_t kTriggerPickup = 0x400;  // placement events of a taken item
constexpr uint8_t kFlashAlpha = 192, kFlashRed = 50, kFlashGreen = 50, kFlashBlue = 255;
constexpr uint32_t kFlashRise = 0, kFlashHold = 0, kFlashDecay = 2;
constexpr float kPulseEase = 0.3f;
constexpr int16_t kMeterFull = 100, kMeterTopUp = 76, kMeterStep = 25;
constexpr uint32_t kCharacterLineOnToken = 1;  // the character says its line 66

struct Colour {
  uint8_t r, g, b, a;
};

bool separate_characters(const Guest& g) {
  return g.read(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style) != 0;
}

// The weapon types that come with the ammo of indices 1 and 4.
int32_t weapon_type_for_ammo(int32_t i) { return i == 1 ? 5202 : 5204; }

uint32_t give_weapon(Guest& g, uint32_t p, int32_t i) {
  return call_guest<uint32_t>(g, sym::character_switch, p, weapon_item(i));
}

bool roster_holds(Guest& g, int32_t type) { return call_guest<int32_t>(g, sym::roster_find_entry, type) != -1; }
bool roster_has_room(Guest& g) { return call_guest<int32_t>(g, sym::roster_find_open_slot) != -1; }

float sin_of(Guest& g, float x) { return call_guest<float>(g, sym::sinf, x); }
float cos_of(Guest& g, float x) { return call_guest<float>(g, sym::cosf, x); }
uint8_t to_u8(float v) { return static_cast<uint8_t>(guest::f32_to_u32(v)); }

void store_tint_colours(Guest& g, uint32_t p, Colour c) {
  const uint8_t one[4] = {c.r, c.g, c.b, c.a};
  const uint8_t two[4] = {static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2),
                          c.a};
  for (uint32_t k = 0; k < 4; k++) {
    g.write(p, Player::tint_colour1[k], one[k]);
    g.write(p, Player::tint_colour2[k], two[k]);
  }
}

void add_time(Guest& g, uint32_t p, guest::Field<float> timer, guest::Global<float> amount) {
  g.write(p, timer, g.read(p, timer) + amount.get(g));
}

// The size pulse of pickup 5100: swings around the saved scale while its
// timer runs, then eases back onto it.
void pulse_step(Guest& g, uint32_t p, float step) {
  float t = g.read(p, Player::protection_timer);
  if (t == 0.0f) return;
  t = t - step;
  g.write(p, Player::protection_timer, t);
  if (t > 0.0f) {
    const float k =
        sin_of(g, g.read(p, Player::pulse_phase) * pd::kPulsePhaseScale.get(g)) * pd::kPulseAmplitude.get(g) +
        pd::kPulseBase.get(g);
    for (uint32_t i = 0; i < 3; i++) g.write(p, Actor::scale[i], g.read(p, Player::base_scale[i]) * k);
    g.write(p, Player::pulse_phase, g.read(p, Player::pulse_phase) + step * pd::kPulsePhaseRate.get(g));
    g.write(p, Player::tint_on, 1u);
    return;
  }
  float d2 = 0.0f;
  for (uint32_t i = 0; i < 3; i++) {
    const float saved = g.read(p, Player::base_scale[i]);
    float s = g.read(p, Actor::scale[i]);
    s = s + (saved - s) * kPulseEase;
    g.write(p, Actor::scale[i], s);
    const float d = s - saved;
    d2 = d2 + d * d;
  }
  if (d2 < pd::kPulseSettled.get(g)) {
    for (uint32_t i = 0; i < 3; i++) g.write(p, Actor::scale[i], g.read(p, Player::base_scale[i]));
    g.write(p, Player::protection_timer, 0.0f);
  }
}

void tint_step(Guest& g, uint32_t p) {
  const float n = static_cast<float>(kernel::words::mode_frame_count.get(g));
  const float offset = pd::kTintWave[0][0].get(g);
  const float s = offset + sin_of(g, n * pd::kTintRate.get(g) * pd::kTintRateScale.get(g));
  for (uint32_t ch = 0; ch < 3; ch++) {
    const float phase = pd::kTintWave[ch][0].get(g), freq = pd::kTintWave[ch][1].get(g);
    const float amp = pd::kTintWave[ch][2].get(g);
    const float c1 = g.read(p, Player::tint_colour1[ch]), c2 = g.read(p, Player::tint_colour2[ch]);
    const float v = c1 + (cos_of(g, (phase - s) * freq) + phase) * amp * (c2 - c1);
    g.write(p, Player::tint_rgb[ch], to_u8(v));
  }
  g.write(p, Player::tint_alpha, to_u8(s * pd::kTintAlpha.get(g)));
}

}  // namespace

uint32_t item_text(const Guest& g, uint32_t definition) {
  const uint32_t record = g.read(definition, ItemDefinition::text);
  return record == 0 ? 0 : g.u32(record);
}

void show_cannot_carry(Guest& g, uint32_t p, float duration) {
  call_guest(g, sym::view_message_set_keyed, Screen::base, g.read(p, Player::view), pd::kCannotCarryText.get(g),
             kCannotCarryKey, duration);
}

/// 0x00275510 pickup_dispatch: a0 Player, a1 item (not read), a2 type id.
/// In each table A..E the first entry of the type offers the item to its
/// handler; the first non-zero answer is the result, else 0.
uint32_t pickup_dispatch(Guest& g, uint32_t p, guest::Unread, int32_t type) {
  for (const ItemTable& t : kItemTables) {
    for (uint32_t i = 0; i < t.count; i++) {
      const uint32_t e = t.entry(i);
      if (g.read(e, ItemDefinition::type_id) != type) continue;
      const uint32_t handler = g.read(e, t.handler);
      // deviation: an entry without a handler refuses instead of calling guest address 0.
      const uint32_t r = handler == 0 ? 0 : call_guest<uint32_t>(g, handler, p, e);
      if (r != 0) return r;
      break;
    }
  }
  return 0;
}
GUEST_ROUTINE(pickup_dispatch);

/// 0x002759FC pickup_ammo: item handler of ammo. The ammo of indices 1 and 4
/// brings its weapon, which must find a carrier in the shared roster; the
/// weapon's own ammo is then taken back, so only the item's amount counts.
uint32_t pickup_ammo(Guest& g, uint32_t p, uint32_t d) {
  const int32_t i = g.read(d, ItemDefinition::ammo_index);
  if (i == kNoAmmo) return 0;
  if (i == 1 || i == 4) {
    const int16_t before = g.read(p, Player::ammo[static_cast<uint32_t>(i)]);
    bool give = true;
    if (!separate_characters(g)) {
      if (roster_holds(g, weapon_type_for_ammo(i))) {
        give = false;
      } else if (!roster_has_room(g)) {
        show_cannot_carry(g, p, pd::kCannotCarryAmmo.get(g));
        return 0;
      }
    }
    if (give) {
      if (give_weapon(g, p, i) == 0) {
        show_cannot_carry(g, p, pd::kCannotCarryAmmo.get(g));
        return 0;
      }
      g.write(p, Player::ammo[static_cast<uint32_t>(i)], before);
    }
  }
  if (player_ammo_add(g, p, i, g.read(d, ItemDefinition::amount)) == 0) return 0;
  pickup_feedback(g, p, item_text(g, d), g.read(d, ItemDefinition::sound));
  return 1;
}
GUEST_ROUTINE(pickup_ammo);

/// 0x00275C48 pickup_apply: item handler of types 5100..5105: the timed
/// effects, the meter and the companion. A taken item sets the tint
/// colours, except the companion's, which has none of its own.
uint32_t pickup_apply(Guest& g, uint32_t p, uint32_t d) {
  Colour colour{};
  bool has_colour = true;
  switch (g.read(d, ItemDefinition::type_id)) {
    case kPickupPulse:
      add_time(g, p, Player::protection_timer, pd::kPulseTime);
      for (uint32_t i = 0; i < 3; i++) g.write(p, Player::base_scale[i], g.read(p, Actor::scale[i]));
      g.write(p, Player::pulse_phase, 0.0f);
      colour = {200, 0, 200, 40};
      break;
    case kPickup5101:
      add_time(g, p, Player::effect_timers[0], pd::kTime5101);
      colour = {100, 0, 200, 40};
      break;
    case kPickupMeter: {
      const int16_t meter = g.read(p, Player::armor);
      if (meter >= kMeterFull) return 0;
      g.write(p, Player::armor, meter >= kMeterTopUp ? kMeterFull : static_cast<int16_t>(meter + kMeterStep));
      colour = {200, 200, 100, 40};
      break;
    }
    case kPickup5103:
      add_time(g, p, Player::effect_timers[1], pd::kTime5103);
      colour = {200, 50, 255, 40};
      break;
    case kPickupDoubleDamage:
      add_time(g, p, Player::effect_timers[2], pd::kDoubleDamageTime);
      colour = {100, 200, 200, 40};
      break;
    case kPickupCompanion:
      if (call_guest<uint32_t>(g, sym::companion_spawn_for_player, p) == 0) return 0;
      // The game stores tint colours here that it never set; the ones there stay.
      has_colour = false;
      break;
    default: return 0;
  }
  if (has_colour) store_tint_colours(g, p, colour);
  g.write(p, Player::unk_ae8, uint8_t{0});
  pickup_feedback(g, p, item_text(g, d), g.read(d, ItemDefinition::sound));
  return 1;
}
GUEST_ROUTINE(pickup_apply);

/// 0x00275E98 player_pickup_effects_update: a0 Player, once per frame. Runs
/// the effect timers down and, on frames when one still runs, sets the
/// player's tint from the mode's frame counter.
void player_pickup_effects_update(Guest& g, uint32_t p) {
  const float step = kernel::words::frame_step.get(g);
  g.write(p, Player::tint_on, 0u);
  pulse_step(g, p, step);
  for (uint32_t k = 0; k < Player::effect_timers.count; k++) {
    float t = g.read(p, Player::effect_timers[k]);
    if (t == 0.0f) continue;
    t = t - step;
    if (t <= 0.0f)
      t = 0.0f;
    else
      g.write(p, Player::tint_on, 1u);
    g.write(p, Player::effect_timers[k], t);
  }
  if (g.read(p, Player::tint_on) != 0) tint_step(g, p);
}
GUEST_ROUTINE(player_pickup_effects_update);

/// 0x0027634C pickup_try_collect: a0 Player, a1 the world item it touched.
/// A taken item is marked; a pooled one goes back to its pool, a placed one
/// keeps its persistence bit and fires its floor's events with the player.
void pickup_try_collect(Guest& g, uint32_t p, uint32_t item) {
  using game::world::PooledItem;
  const uint16_t flags = g.read(item, WorldItem::flags);
  if ((flags & game::actor::kItemPooled) != 0 && (g.read(item, PooledItem::pool_flags) & game::world::kItemInUse) == 0)
    return;
  const int32_t type = call_guest<int32_t>(g, sym::actor_type_id, item);
  if (pickup_dispatch(g, p, guest::unread, type) == 0) return;
  g.write(item, WorldItem::flags, static_cast<uint16_t>(g.read(item, WorldItem::flags) | game::actor::kItemTaken));
  if (g.read(item, WorldItem::flags) & game::actor::kItemPooled) {
    call_guest(g, sym::world_item_release, item);
  } else {
    call_guest(g, sym::persist_placement_bit_write, game::world::World::base, item, 1);
    call_guest(g, sym::events_fire_for_id, g.read(item, WorldItem::floor), kTriggerPickup, guest::unread);
  }
}
GUEST_ROUTINE(pickup_try_collect);

/// 0x002763FC player_ammo_add: a0 Player, a1 ammo index, a2 amount. The
/// first weapon of the table using the index takes the amount up to its
/// maximum; 0 when there is none or it is full.
uint32_t player_ammo_add(Guest& g, uint32_t p, int32_t i, int32_t amount) {
  // deviation: indices outside the ammo array (weapons without ammo have -1) add nothing, so the words
  // before and after the array stay intact.
  if (i < 0 || static_cast<uint32_t>(i) >= Player::ammo.count) return 0;
  for (uint32_t slot = 0; slot < game::player::kWeaponSlots; slot++) {
    const uint32_t w = g.u32(WeaponTable::entry(static_cast<int32_t>(slot)));
    if (g.read(w, WeaponRecord::ammo_index) != i) continue;
    const int32_t max = g.read(w, WeaponRecord::max_ammo);
    const int32_t have = g.read(p, Player::ammo[static_cast<uint32_t>(i)]);
    if (have >= max) return 0;
    const int32_t sum = have + amount;
    g.write(p, Player::ammo[static_cast<uint32_t>(i)], static_cast<int16_t>(sum > max ? max : sum));
    return 1;
  }
  return 0;
}
GUEST_ROUTINE(player_ammo_add);

/// 0x00276480 pickup_refuse: item handler that takes nothing.
uint32_t pickup_refuse(Guest&, guest::Unread, guest::Unread) { return 0; }
GUEST_ROUTINE(pickup_refuse);

/// 0x00276488 pickup_health: item handler of health: the amount, up to the
/// definition's cap; refused at the cap.
uint32_t pickup_health(Guest& g, uint32_t p, uint32_t d) {
  const int32_t health = g.read(p, Player::hit_points), cap = g.read(d, ItemDefinition::health_cap);
  if (health >= cap) return 0;
  const int32_t sum = health + g.read(d, ItemDefinition::amount);
  g.write(p, Player::hit_points, static_cast<int16_t>(sum > cap ? cap : sum));
  pickup_feedback(g, p, item_text(g, d), g.read(d, ItemDefinition::sound));
  return 1;
}
GUEST_ROUTINE(pickup_health);

/// 0x00276570 pickup_character_token: item handler of characters 101..104
/// in the shared roster: makes the character's slot available; the
/// character says its line when that changed it.
uint32_t pickup_character_token(Guest& g, uint32_t p, uint32_t d) {
  if (separate_characters(g)) return 0;
  const int16_t type = g.read(d, ItemDefinition::type_id);
  const int32_t slot = type == 103 ? 0 : type == 101 ? 1 : type == 102 ? 2 : type == 104 ? 3 : 0;
  if (call_guest<uint32_t>(g, sym::roster_set_active, slot, 1) == 0) return 0;
  pickup_feedback(g, p, item_text(g, d), g.read(d, ItemDefinition::sound));
  call_guest(g, sym::voice_say_character_line, static_cast<int32_t>(type), kCharacterLineOnToken);
  return 1;
}
GUEST_ROUTINE(pickup_character_token);

/// 0x0027669C pickup_feedback: a0 Player, a1 text or 0, a2 sound id or 0: a
/// short blue flash of the player's View, the text, then the pickup line.
void pickup_feedback(Guest& g, uint32_t p, uint32_t text, int32_t sound) {
  const uint32_t view = g.read(p, Player::view);
  call_guest(g, sym::view_flash_start, view, kFlashAlpha, kFlashRed, kFlashGreen, kFlashBlue, kFlashRise, kFlashHold,
             kFlashDecay);
  if (text != 0) call_guest(g, sym::view_message_add, Screen::base, view, text);
  if (sound != 0) call_guest(g, sym::voice_say_pickup_line, p, p, sound);
}
GUEST_ROUTINE(pickup_feedback);

/// 0x00276730 pickup_show_cannot_carry: a0 Player: the keyed cannot-carry message.
void pickup_show_cannot_carry(Guest& g, uint32_t p) { show_cannot_carry(g, p, pd::kCannotCarryShown.get(g)); }
GUEST_ROUTINE(pickup_show_cannot_carry);

/// 0x00276770 pickup_weapon_for_ammo: item handler giving the weapon of ammo
/// index 1 or 4. In the shared roster a weapon some character already
/// carries counts as taken, and one nobody has room for is refused.
uint32_t pickup_weapon_for_ammo(Guest& g, uint32_t p, uint32_t d) {
  const int32_t i = g.read(d, ItemDefinition::ammo_index);
  if (i != 1 && i != 4) return 0;
  if (!separate_characters(g)) {
    if (roster_holds(g, weapon_type_for_ammo(i))) return 1;
    if (!roster_has_room(g)) return 0;
  }
  return give_weapon(g, p, i);
}
GUEST_ROUTINE(pickup_weapon_for_ammo);

}  // namespace game::behaviour
