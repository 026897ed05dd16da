// The weapons of slots 1 to 8: their records in the weapon table, the held
// item's state table of each (every firing family of the held weapon: one
// fire state, a toggled alternate, spin-up, hit window, hold, time-metered
// and the aimed weapon with its target lock), the world items that give
// them (table A), the fire message their clips send and the constants of
// firing and aiming.
#include <iterator>

#include "game/behaviour/held_weapon.h"
#include "game/behaviour/pickups.h"
#include "game/behaviour/sym.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/message_handlers.h"
#include "game/records/behaviour/messages.h"
#include "game/records/player/object_data.h"
#include "game/records/player/weapon_data.h"
#include "game/records/player/weapon_table.h"
#include "tools/testcart/combat.h"
#include "tools/testcart/combat_parts.h"
#include "tools/testcart/image.h"
#include "tools/testcart/level.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/state_tables.h"

namespace testcart::combat {

namespace {

namespace pl = game::player;
namespace hw = game::behaviour::held_weapon;
using level::kAnimIdle;
using level::kTypeHeldItem;
using level::kTypeIds;

constexpr uint32_t kFreeAfterHit = 0x1;
constexpr uint32_t kAlsoOnOtherHits = 0x4;  // message flag: event 5's message goes out on every hit
constexpr float kRecoil = 6.0f;             // model units  // message flag: a shot that sent it is freed

// The states every weapon shares: raise (0, where the stand's weapon state
// leaves it ready), put away (1) and ready (2); then the slot's fire states.
std::vector<StateRow> shared_rows(uint32_t ready, uint32_t equip = sym::weapon_equip_selected, uint32_t put_away = 0) {
  return {{hw::kStateRaise, equip, ready, 0, kAnimRaise},
          {hw::kStatePutAway, put_away, sym::weapon_lower_update, 0, kAnimLower},
          {hw::kStateReady, 0, ready, 0, kAnimReady}};
}

std::vector<StateRow> weapon_rows(int32_t slot) {
  const uint32_t fire = static_cast<uint32_t>(fire_anim(slot)), alt = static_cast<uint32_t>(alt_fire_anim(slot));
  std::vector<StateRow> rows;
  auto add = [&](std::vector<StateRow> more) { rows.insert(rows.end(), more.begin(), more.end()); };
  switch (slot) {
    case 1:  // one fire state; standing it fires while the trigger is held, ready it fires once a press
      add({{hw::kStateRaise, sym::weapon_equip_selected, sym::weapon_ready_hold_update, 0, kAnimRaise},
           {hw::kStatePutAway, 0, sym::weapon_lower_update, 0, kAnimLower},
           {hw::kStateReady, 0, sym::weapon_ready_update, 0, kAnimReady},
           {hw::kStateFire, sym::weapon_start_cooldown, sym::weapon_refire_update, 0, fire}});
      break;
    case 2:  // a mode key toggles the heavy alternate
      add(shared_rows(sym::weapon_ready_toggle_update));
      add({{hw::kStateFire, sym::weapon_start_cooldown, sym::weapon_refire_alt7_update, 0, fire},
           {hw::kStateAlt7, sym::weapon_start_cooldown, sym::weapon_refire_alt7_update, 0, alt}});
      break;
    case 3:  // the alternate needs three rounds (and costs three)
      add(shared_rows(sym::weapon_ready_toggle_ammo3_update));
      add({{hw::kStateFire, sym::weapon_start_cooldown, sym::weapon_refire_alt7_ammo3_update, 0, fire},
           {hw::kStateAlt7, sym::weapon_start_cooldown, sym::weapon_refire_alt7_ammo3_update, 0, alt}});
      break;
    case 4:  // spin-up: a continuous stream, or four wind-up cycles and a burst (that costs ten)
      add(shared_rows(sym::weapon_spin_ready_update, sym::weapon_spin_equip, sym::weapon_spin_leave));
      add({{hw::kStateFire, 0, sym::weapon_spin_refire_update, 0, fire},
           {hw::kStateAlt5, 0, sym::weapon_spin_refire_update, 0, alt},
           {hw::kStateAlt7, sym::weapon_start_cooldown, sym::weapon_spin_refire_update, 0, fire}});
      break;
    case 5:  // the alternate swing opens a hit window
      add(shared_rows(sym::weapon_swing_ready_update, sym::weapon_equip_clear_window));
      add({{hw::kStateFire, sym::weapon_start_cooldown, sym::weapon_swing_refire_update, 0, fire},
           {hw::kStateAlt7, sym::weapon_clear_window, sym::weapon_swing_refire_update, 0, alt}});
      break;
    case 6:  // three modes, each with its fire state (8, 9, 10); 11 changes the mode
      add(shared_rows(sym::weapon_modes_ready_update));
      add({{8, sym::weapon_start_cooldown, sym::weapon_modes_refire_update, 0, fire},
           {9, sym::weapon_start_cooldown, sym::weapon_modes_refire_update, 0, alt},
           {10, sym::weapon_start_cooldown, sym::weapon_modes_refire_update, 0,
            static_cast<uint32_t>(third_fire_anim(slot))},
           {hw::kStateModeChange, 0, sym::weapon_modes_refire_plain_update, 0, kAnimReady}});
      break;
    case 7:  // time-metered: its ammunition runs down while it fires
      add(shared_rows(sym::weapon_metered_ready_update));
      add({{hw::kStateFire, sym::weapon_start_cooldown, sym::weapon_metered_refire_update, 0, fire},
           {hw::kStateAlt5, 0, sym::weapon_metered_refire_update, 0, fire},
           {hw::kStateStop, 0, sym::weapon_metered_refire_update, 0, kAnimReady},
           {hw::kStateAlt7, sym::weapon_start_cooldown, sym::weapon_metered_refire_update, 0, alt}});
      break;
    case 8:  // aimed: the marker locks a target; a mode key toggles the alternate with a sound
      add(shared_rows(sym::weapon_ready_toggle7_update, sym::weapon_toggle_sound_equip));
      add({{hw::kStateFire, sym::weapon_start_cooldown, sym::weapon_refire_alt5_update, 0, fire},
           {hw::kStateAlt5, sym::weapon_start_cooldown, sym::weapon_refire_alt5_update, 0, alt},
           {hw::kStateAlt7, 0, sym::weapon_refire_plain_alt7_sound_update, 0, kAnimReady}});
      break;
    default: break;
  }
  return rows;
}

uint32_t state_table(Cart& c, const std::vector<StateRow>& rows) {
  using game::actor::ActorStateEntry;
  using game::actor::ActorStateTable;
  const uint32_t at =
      c.alloc(ActorStateTable::entries + ActorStateEntry::size * static_cast<uint32_t>(rows.size() + 1));
  c.put(at, ActorStateTable::next, 0u);
  write_state_rows(c.data(), at + ActorStateTable::entries, rows);
  return at;
}

uint32_t text_record(Cart& c, const char* s) {
  const uint32_t r = c.alloc(4);
  c.put(guest::Global<uint32_t>{r}, c.text(s));
  return r;
}

void weapon_records(Cart& c) {
  using W = pl::WeaponRecord;
  for (int32_t slot = 1; slot < kSlots; slot++) {
    const Weapon& w = kWeapons[slot];
    const uint32_t r = c.alloc(0x48);
    c.put(r, W::name, text_record(c, w.name));
    // The three-mode weapon is held as its own type.
    const uint16_t type = slot == kThreeModeSlot ? static_cast<uint16_t>(hw::kTypeThreeMode) : kTypeIds[kTypeHeldItem];
    c.put(r, W::type_first_person, type);
    c.put(r, W::type_shown, type);
    // The aimed weapon shows its marker, and its lock once a target holds.
    c.put(r, W::marker_image, static_cast<int16_t>(slot == 8 ? kAimMarkerImage : -1));
    c.put(r, W::lock_image, static_cast<int16_t>(slot == 8 ? kLockImage : -1));
    c.put(r, W::flags, pl::kWeaponNormalMode | pl::kWeaponAlternativeMode | hw::kWeaponCanFire);
    c.put(r, W::interval, 6.0f);
    c.put(r, W::cone_angle, 0.3f);
    c.put(r, W::ammo_index, w.ammo_index);
    c.put(r, W::max_ammo, w.max_ammo);
    for (uint32_t k = 0; k < 3; k++) c.put(r, W::fire_types[k], w.shots[k]);
    c.put(r, W::view_offset[0], 10.0f);
    c.put(r, W::view_offset[1], -20.0f);
    c.put(r, W::view_offset[2], 30.0f);
    c.put(r, W::state_tables, state_table(c, weapon_rows(slot)));
    if (slot == kThreeModeSlot) c.put(r, W::hook, sym::weapon_modes_tick);
    c.data().put_u32(pl::WeaponTable::entry(slot), r);
  }
}

// Table A: the world item of each weapon, which character_switch gives.
void weapon_items(Cart& c) {
  namespace b = game::behaviour;
  for (int32_t slot = 1; slot < kSlots; slot++) {
    const Weapon& w = kWeapons[slot];
    const uint32_t e = b::weapon_item(slot);
    c.put(e, b::ItemDefinition::text, text_record(c, w.name));
    c.put(e, b::ItemDefinition::type_id, w.item_type);
    c.put(e, b::ItemDefinition::weapon_slot, static_cast<int16_t>(slot));
    c.put(e, b::ItemDefinition::weapon_ammo_index, w.ammo_index);
    c.put(e, b::ItemDefinition::weapon_ammo, w.ammo_given);
    c.put(e, b::kWeaponItems.handler, sym::character_switch);
  }
}

// Table C's first entry: the bolter's ammunition.
void ammo_items(Cart& c) {
  namespace b = game::behaviour;
  const b::ItemTable& ammo = b::kItemTables[2];
  const uint32_t e = ammo.entry(0);
  c.put(e, b::ItemDefinition::text, text_record(c, "BOLTS"));
  c.put(e, b::ItemDefinition::type_id, kBolterAmmoItem);
  c.put(e, b::ItemDefinition::ammo_index, kWeapons[1].ammo_index);
  c.put(e, b::ItemDefinition::amount, kBolterAmmoAmount);
  c.put(e, ammo.handler, sym::pickup_ammo);
}

void messages(Cart& c) {
  namespace b = game::behaviour;
  // Sent by a fire clip to its own held item; a shot's hit goes to what it met.
  c.put(b::message_entry(kMessageFire), b::MessageEntry::handler, sym::msg_player_fire_at);
  c.put(b::message_entry(kMessageShotHit), b::MessageEntry::handler, sym::msg_hit_direct_k19);
  c.put(b::message_entry(kMessageShotHit), b::MessageEntry::flags, kFreeAfterHit);
  // A shot's event 5: its blast goes out with every hit.
  c.put(b::message_entry(kMessageRumble), b::MessageEntry::handler, sym::msg_rumble);
  c.put(b::message_entry(kMessageRumble), b::MessageEntry::flags, kAlsoOnOtherHits);
  c.put(game::behaviour::message_data::kRumbleStrength, 1.0f);
  c.put(game::behaviour::message_data::kRumbleLength, 1.0f / 20.0f);
}

// Cooldowns of one fire interval; the shot keeps its speed; the aim marker
// springs to its point in a few frames and locks a target held a second.
void constants(Cart& c) {
  namespace wd = hw::weapon_data;
  for (guest::Global<float> s :
       {wd::kScaleRefire, wd::kScaleRefireAlt7, wd::kScaleSwing, wd::kScaleRefireAlt7Ammo3, wd::kScaleSpin,
        wd::kScaleRefireB, wd::kScaleModes, wd::kScaleRefireAlt5, wd::kScaleMetered, wd::kScaleStartCooldown})
    c.put(s, 1.0f);
  c.put(wd::kSwingWindowFrom, 2.0f), c.put(wd::kSwingWindowTo, 5.0f);
  for (guest::Global<float> tick :
       {wd::kTickModesRefire, wd::kTickModesRefirePlain, wd::kTickModes, wd::kTickModesReady})
    c.put(tick, 5.0f);
  c.put(wd::kMeteredTimeFactor, 1.0f), c.put(wd::kMeteredUnit, 100000.0f);  // a round each tenth of a second
  namespace fd = pl::weapon_data;
  c.put(fd::pose_rewind, 1.0f);
  c.put(fd::launch_height_factor, 0.5f);
  c.put(fd::shot_scale_after, 1.0f);
  c.put(fd::spawn_clear_height_factor, 0.5f);
  c.put(fd::next_shot_scale, std::bit_cast<uint32_t>(1.0f));
  c.put(pl::object_data::launch_speed_scale, 1.0f);
  c.put(fd::actor_nearest, 50.0f), c.put(fd::actor_farthest, 3000.0f);
  c.put(fd::player_nearest, 50.0f), c.put(fd::player_farthest, 3000.0f);
  c.put(fd::first_marker_factor, 1.0f);
  c.put(fd::lock_time, 30.0f);
  c.put(fd::acquiring_height_factor, 0.5f), c.put(fd::locked_height_factor, 0.5f);
}

// Rings of the aim marker: the marker, the lock-on once locked and the
// found target's.
void marker_images(Cart& c) {
  auto ring = [](uint32_t colour) {
    Picture p = Picture::filled(16, 16, 0);
    for (uint32_t y = 0; y < 16; y++)
      for (uint32_t x = 0; x < 16; x++) {
        const int32_t dx = static_cast<int32_t>(x) - 8, dy = static_cast<int32_t>(y) - 8, d = dx * dx + dy * dy;
        if (d >= 25 && d < 49) p.at(x, y) = colour;
      }
    return image_resource({p});
  };
  c.add_image(kAimMarkerImage, ring(0x60FF60FFu));
  c.add_image(kLockImage, ring(0xFF3030FFu));
  c.add_image(kLockFoundImage, ring(0xFFD040FFu));
}

}  // namespace

std::vector<HeldClip> held_clips() {
  std::vector<HeldClip> clips = {{kAnimRaise, 6, {}}, {kAnimReady, 2, {}}, {kAnimLower, 6, {}}};
  auto fire_event = [](int16_t shot) {
    levelkit::EventSpec e;
    e.frame = kFireFrame;
    e.message = kMessageFire;
    e.offset[1] = -30.0f;
    e.arg1 = static_cast<uint32_t>(shot);
    return e;
  };
  // The fire clips' recoil is stored compressed: the primary's in fixed-width
  // steps, the alternate's as a cubic segment.
  for (int32_t slot = 1; slot < kSlots; slot++)
    clips.push_back({fire_anim(slot), kFireFrames, {fire_event(kWeapons[slot].shots[0])}, kRecoil, 1});
  for (int32_t slot = 1; slot < kSlots; slot++) {
    const int16_t shot = kWeapons[slot].shots[1] != -1 ? kWeapons[slot].shots[1] : kWeapons[slot].shots[0];
    clips.push_back({alt_fire_anim(slot), kFireFrames, {fire_event(shot)}, kRecoil * 2.0f, 0});
  }
  clips.push_back({third_fire_anim(kThreeModeSlot),
                   kFireFrames,
                   {fire_event(kWeapons[kThreeModeSlot].shots[2])},
                   kRecoil * 2.0f,
                   0});
  return clips;
}

void add_combat(Cart& c) {
  add_weapons(c);
  object_constants(c);
  effect_data(c);
  add_yard(c);
}

void add_weapons(Cart& c) {
  // The three-mode weapon's own type: the held item's model and clips.
  c.add_type(static_cast<uint16_t>(hw::kTypeThreeMode), level::actor_type_data(kTypeHeldItem));
  weapon_records(c);
  weapon_items(c);
  ammo_items(c);
  messages(c);
  constants(c);
  marker_images(c);
}

}  // namespace testcart::combat
