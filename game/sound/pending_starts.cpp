// The queue of starts that wait for a voice (0x00274638 .. 0x00274E14): its
// set-up, the add of a delayed layer, the per-frame walk, the hand-over of
// slot 16, the drops by handle, id, tag and all, and the ring insert.
#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sound_init.h"
#include "game/sound/sym.h"

namespace game::sound {

using guest::call_guest;
using P = SoundPlayer;
using V = SoundVoice;
using E = PendingStart;
using Q = PendingStarts;

namespace {

constexpr int32_t kQueuedVolume = 32000;

uint32_t owner(Guest& g, uint32_t ps) { return g.read(ps, Q::player); }
uint32_t image(uint32_t e) { return e + E::image; }
bool free_empty(Guest& g, uint32_t ps) { return g.read(ps + Q::free, E::next) == ps + Q::free; }

// The front of the free ring, out of it.
uint32_t take_free(Guest& g, uint32_t ps) {
  const uint32_t e = g.read(ps + Q::free, E::next);
  pending_entry_unlink(g, e);
  return e;
}

// Back onto the free ring, behind every entry released before it.
void release(Guest& g, uint32_t ps, uint32_t e) {
  pending_entry_unlink(g, e);
  ring_insert_before(g, ps + Q::free, e);
}

// Behind every active entry of its priority or more.
void insert_by_priority(Guest& g, uint32_t ps, uint32_t e) {
  const uint32_t active = ps + Q::active;
  const int16_t p = g.read(image(e), V::priority);
  uint32_t at = g.read(active, E::next);
  while (at != active && g.read(image(at), V::priority) >= p) at = g.read(at, E::next);
  ring_insert_before(g, at, e);
}

template <class T>
void drop_where(Guest& g, uint32_t ps, Field<T> field, T value) {
  const uint32_t active = ps + Q::active;
  for (uint32_t e = g.read(active, E::next); e != active;) {
    const uint32_t next = g.read(e, E::next);
    if (g.read(image(e), field) == value) release(g, ps, e);
    e = next;
  }
}

void copy_position(Guest& g, uint32_t voice, uint32_t pos) {
  for (uint32_t i = 0; i < 3; i++) g.write(voice, V::position[i], g.f32(pos + 4 * i));
}

// Tries a ready entry; false when it must wait, and every entry behind it.
bool try_start(Guest& g, uint32_t ps, uint32_t player, uint32_t e) {
  const uint32_t img = image(e);
  const uint32_t table = player + P::voice_table.off;
  const int16_t wave = g.read(img, V::wave);
  const int32_t slot = voice_find_slot(g, table, guest::unread, guest::unread, g.read(img, V::priority));
  // 16: a lower voice was just stopped to make room; its release comes later.
  if (slot == -1 || slot == static_cast<int32_t>(kHandOverSlot)) return false;
  const auto k = static_cast<uint32_t>(slot);
  if (g.read(player, P::slot_sound_ids[k]) != -1) return false;
  const uint32_t instrument = g.read(g.read(player, P::effects_bank), kBankFirstInstrument);
  const uint32_t sound =
      g.u32(instrument + audiolib::Instrument::sounds + 4u * static_cast<uint32_t>(static_cast<int32_t>(wave)));
  const int16_t id =
      static_cast<int16_t>(call_guest<int32_t>(g, sym::sfx_player_allocate, player + P::sfx_player, sound));
  g.write(player, P::slot_sound_ids[k], id);
  if (id == -1) return false;

  const uint32_t v = table_slot(table, k);
  g.copy(v, img, V::size);
  g.write(v, V::serial, g.read(img, V::next_serial));
  g.write(v, V::sound_id, static_cast<int32_t>(id));
  g.write(v, V::index, slot);
  g.write(v, V::frame, g.read(player, P::audio_frame));
  voice_commit(g, player, g.read(v, V::serial), guest::unread, v + V::position.off);
  g.write(img, V::next_serial, -1);
  g.write(img, V::priority, -1);
  release(g, ps, e);
  return true;
}

}  // namespace

/// 0x00274638 pending_start_add: a0 PendingStarts, a1 layer, a2 start
/// position, a3 variant, 5th handle, 6th start flags. Queues a delayed layer
/// with its set-up done; the entry's serial, or -1 when the queue is full.
int32_t pending_start_add(Guest& g, uint32_t ps, uint32_t layer, uint32_t pos, int32_t variant, int32_t handle,
                          uint32_t start_flags) {
  if (free_empty(g, ps)) return -1;
  const uint32_t player = owner(g, ps);
  call_guest(g, sym::sound_player_lock, player);
  const uint32_t e = take_free(g, ps);
  const uint32_t img = image(e);
  const int32_t serial = g.read(player, P::voice_serial);
  g.write(img, V::serial, serial);
  g.write(player, P::voice_serial, serial + 1);
  g.write(img, V::handle, handle);
  g.write(img, V::next_serial, -1);
  g.write(img, V::variant, static_cast<uint16_t>(variant));
  g.write(img, V::wave, static_cast<int16_t>(sound_layer_wave(g, layer)));
  g.write(img, V::priority, static_cast<int16_t>(sound_layer_priority(g, layer)));
  g.write(img, V::delay_left, sound_layer_delay(g, layer));
  g.write(img, V::curve, static_cast<int8_t>(sound_layer_curve(g, layer)));
  g.write(img, V::flags, sound_layer_flags(g, layer));
  g.write(img, V::fx_mix, static_cast<uint16_t>(sound_layer_fx_mix(g, layer)));
  g.write(img, V::volume, kQueuedVolume);
  g.write(img, V::level, kQueuedVolume);
  g.write(img, V::pitch, 0.0f);
  g.write(img, V::frame, g.read(player, P::audio_frame));
  copy_position(g, img, pos);
  g.write(img, V::followed, 0);  // a queued start never follows a position
  g.write(img, V::stop_requested, 0);
  g.write(img, V::nonpositional, g.read(player, P::nonpositional));
  g.write(img, V::tag, g.read(player, P::start_tag));
  voice_set_sound_id(g, img, g.read(player, P::start_id));
  voice_setup_params(g, img, layer, start_flags);
  insert_by_priority(g, ps, e);
  call_guest(g, sym::sound_player_unlock, player);
  return g.read(img, V::serial);
}
GUEST_ROUTINE(pending_start_add);

/// 0x00274818 pending_starts_update: a0 PendingStarts; once per audio frame,
/// under the lock. Counts delays down, drops entries ready for 16 frames
/// and starts ready ones in priority order until one has to wait.
void pending_starts_update(Guest& g, uint32_t ps) {
  const uint32_t player = owner(g, ps);
  call_guest(g, sym::sound_player_lock, player);
  const uint32_t active = ps + Q::active;
  const int32_t frame = g.read(player, P::audio_frame);
  for (uint32_t e = g.read(active, E::next); e != active;) {
    const uint32_t next = g.read(e, E::next);
    const uint32_t img = image(e);
    if (const int32_t delay = g.read(img, V::delay_left); delay != 0) {
      // decision: a delay that runs out, or was negative in the data, is
      // stored as 0, so that the entry is tried from the next frame on
      // instead of being re-stamped for ever.
      const int32_t left = delay - 1;
      g.write(img, V::delay_left, left > 0 ? left : 0);
      if (left <= 0) {
        g.write(img, V::frame, frame);
        const int32_t serial = g.read(player, P::voice_serial);
        g.write(img, V::next_serial, serial);
        g.write(player, P::voice_serial, serial + 1);
        g.write(img, V::play_delay, 0);
      }
    } else if (frame - g.read(img, V::frame) >= kPendingPatience) {
      release(g, ps, e);
    } else if (!try_start(g, ps, player, e)) {
      break;
    }
    e = next;
  }
  call_guest(g, sym::sound_player_unlock, player);
}
GUEST_ROUTINE(pending_starts_update);

/// 0x00274A8C pending_starts_init: a0 the PendingStarts, a1 the SoundPlayer.
/// Both rings empty, then every entry onto the free ring right after its
/// sentinel, so the ring reads from entry 31 down.
void pending_starts_init(Guest& g, uint32_t ps, uint32_t player) {
  g.write(ps, PendingStarts::player, player);
  const uint32_t free = ps + PendingStarts::free;
  pending_entry_init(g, ps + PendingStarts::active, player);
  pending_entry_init(g, free, player);
  for (uint32_t i = 0; i < PendingStarts::kEntries; i++) {
    const uint32_t e = ps + PendingStarts::entry(i);
    pending_entry_init(g, e, player);
    ring_insert_before(g, g.read(free, PendingStart::next), e);
  }
}
GUEST_ROUTINE(pending_starts_init);

/// 0x00274B5C pending_start_hand_over: a0 PendingStarts, a1 the slot (16),
/// a2 the voice's serial, a3 start position. Moves slot 16's voice into the
/// queue, ready at once; with the queue full the voice is lost. Slot 16 is
/// free afterwards either way, unless a stop was asked for it. Lock held.
void pending_start_hand_over(Guest& g, uint32_t ps, int32_t slot, int32_t serial, uint32_t pos) {
  const uint32_t v = table_slot(owner(g, ps) + P::voice_table.off, static_cast<uint32_t>(slot));
  if (g.read(v, V::stop_requested) != 0) return;
  if (!free_empty(g, ps)) {
    const uint32_t e = take_free(g, ps);
    const uint32_t img = image(e);
    g.copy(img, v, V::size);
    g.write(img, V::next_serial, serial);
    copy_position(g, img, pos);
    g.write(img, V::delay_left, 0);
    insert_by_priority(g, ps, e);
  }
  free_hand_over_slot(g, v);
}
GUEST_ROUTINE(pending_start_hand_over);

/// 0x00274C8C pending_starts_drop_handle: a0 PendingStarts, a1 handle.
void pending_starts_drop_handle(Guest& g, uint32_t ps, int32_t handle) { drop_where(g, ps, V::handle, handle); }
GUEST_ROUTINE(pending_starts_drop_handle);

/// 0x00274CF0 pending_starts_drop_all: a0 PendingStarts.
void pending_starts_drop_all(Guest& g, uint32_t ps) {
  const uint32_t active = ps + Q::active;
  while (g.read(active, E::next) != active) release(g, ps, g.read(active, E::next));
}
GUEST_ROUTINE(pending_starts_drop_all);

/// 0x00274D4C pending_starts_drop_id: a0 PendingStarts, a1 sound id.
void pending_starts_drop_id(Guest& g, uint32_t ps, int32_t id) { drop_where(g, ps, V::start_id, id); }
GUEST_ROUTINE(pending_starts_drop_id);

/// 0x00274DB0 pending_starts_drop_tag: a0 PendingStarts, a1 tag.
void pending_starts_drop_tag(Guest& g, uint32_t ps, int32_t tag) { drop_where(g, ps, V::tag, tag); }
GUEST_ROUTINE(pending_starts_drop_tag);

/// 0x00274E14 ring_insert_before: a0 a ring node, a1 the node put before it.
void ring_insert_before(Guest& g, uint32_t node, uint32_t added) {
  const uint32_t prev = g.read(node, E::previous);
  g.write(added, E::next, node);
  g.write(added, E::previous, prev);
  g.write(prev, E::next, added);
  g.write(node, E::previous, added);
}
GUEST_ROUTINE(ring_insert_before);

}  // namespace game::sound
