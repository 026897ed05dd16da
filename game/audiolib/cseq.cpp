// The compact sequence reader (0x00291328 .. 0x00291D24): up to 16 tracks
// whose bytes are compressed by back-references, merged in time order.
// Notes carry their durations; loops are resolved by the reader itself.
#include "game/audiolib/seq.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using S = CompactSequence;
namespace ev = seq_event;

constexpr uint8_t kEscape = 0xFE;
constexpr int16_t kNoTrackEnd = -1;

uint32_t be32(const Guest& g, uint32_t a) { return gmem::be_u32(g.rdram(), a); }

uint32_t track_bit(int32_t track) { return 1u << static_cast<uint32_t>(track); }

bool is_one_byte_message(uint8_t status) {
  uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0;
}

// Step 1 of cseq_next_event and cseq_next_delta: takes last delta off
// every valid track once, and finds the track due first (the lowest index
// among equals).
int32_t first_due_track(Guest& g, uint32_t seq, uint32_t* due) {
  uint32_t valid = g.read(seq, S::valid_tracks);
  bool pending = g.read(seq, S::delta_pending) != 0;
  uint32_t last = g.read(seq, S::last_delta);
  int32_t best = kNoTrackEnd;
  uint32_t best_ticks = 0;
  for (int32_t i = 0; i < kSeqTracks; i++) {
    if ((valid & track_bit(i)) == 0) continue;
    auto f = S::event_ticks[static_cast<uint32_t>(i)];
    uint32_t t = g.read(seq, f);
    if (pending) {
      t -= last;
      g.write(seq, f, t);
    }
    if (best == kNoTrackEnd || t < best_ticks) {
      best = i;
      best_ticks = t;
    }
  }
  *due = best_ticks;
  return best;
}

// The loop end's six bytes at the track position, read directly: initial
// count, current count, back offset (u32).
void loop_step(Guest& g, uint32_t seq, int32_t track) {
  auto pos_field = S::track_pos[static_cast<uint32_t>(track)];
  uint32_t p = g.read(seq, pos_field);
  uint8_t count = g.u8(p + 1);
  if (count != 0) {
    if (count != 0xFF) g.write_u8(p + 1, static_cast<uint8_t>(count - 1));
    g.write(seq, pos_field, p + 6 - be32(g, p + 2));
  } else {
    g.write_u8(p + 1, g.u8(p));  // reloaded for the next time the loop is reached
    g.write(seq, pos_field, p + 6);
  }
}

}  // namespace

/// 0x00291328 cseq_read_event: one event of the track, without its delta.
void cseq_read_event(Guest& g, uint32_t seq, int32_t track, uint32_t event) {
  const uint32_t t = static_cast<uint32_t>(track);
  uint8_t s = cseq_get_byte(g, seq, track);
  if (s == kMetaStatus) {
    uint8_t type = cseq_get_byte(g, seq, track);
    switch (type) {
      case kMetaTempo:
        g.write(event, AudioEvent::type, kSeqTempo);
        g.write(event, ev::status, kMetaStatus);
        g.write(event, ev::data1, kMetaTempo);
        for (uint32_t i = 0; i < 3; i++) g.write_u8(event + ev::tempo_bytes + i, cseq_get_byte(g, seq, track));
        g.write(seq, S::running_status[t], 0);
        break;
      case kMetaLoopStart:
        cseq_get_byte(g, seq, track);
        cseq_get_byte(g, seq, track);
        g.write(event, AudioEvent::type, kSeqLoopStart);
        g.write(seq, S::running_status[t], 0);
        break;
      case kMetaLoopEnd:
        loop_step(g, seq, track);
        g.write(event, AudioEvent::type, kSeqLoopEnd);
        g.write(seq, S::running_status[t], 0);
        break;
      case kMetaEndOfTrack: {
        uint32_t valid = g.read(seq, S::valid_tracks);
        uint32_t left = valid & ~track_bit(track);
        g.write(seq, S::valid_tracks, left);
        g.write(event, AudioEvent::type, left == 0 ? kSeqEnd : kSeqTrackEnd);
        break;
      }
      default:
        // Not in the format: only 0xFF and the type are consumed, and the
        // event keeps the type it held.
        break;
    }
    return;
  }
  g.write(event, AudioEvent::type, kSeqMidi);
  uint8_t status;
  if (s & 0x80) {
    status = s;
    g.write(seq, S::running_status[t], s);
    g.write(event, ev::data1, cseq_get_byte(g, seq, track));
  } else {
    status = g.read(seq, S::running_status[t]);
    g.write(event, ev::data1, s);
  }
  g.write(event, ev::status, status);
  if (is_one_byte_message(status)) {
    g.write(event, ev::data2, 0);
    return;
  }
  g.write(event, ev::data2, cseq_get_byte(g, seq, track));
  if ((status & 0xF0) == 0x90) g.write(event, ev::duration, cseq_read_var_len(g, seq, track));
}
GUEST_ROUTINE(cseq_read_event);

/// 0x00291588 cseq_new_marker: a1 marker, a2 ticks; the position just
/// before the first event at or after the tick, found by a second reader
/// over the same data. Loop ends on the way count in the data.
void cseq_new_marker(Guest& g, uint32_t seq, uint32_t marker, uint32_t ticks) {
  guest::GuestFrame frame(g, S::size + AudioEvent::size);
  const uint32_t reader = frame.addr();
  const uint32_t event = frame.addr(S::size);
  g.fill(event, 0, AudioEvent::size);
  cseq_new(g, reader, g.read(seq, S::data));
  for (;;) {
    cseq_get_location(g, reader, marker);
    cseq_next_event(g, reader, event);
    if (g.read(event, AudioEvent::type) == kSeqEnd || g.read(reader, S::ticks) >= ticks) break;
  }
}
GUEST_ROUTINE(cseq_new_marker);

/// 0x002917F8 cseq_get_byte: the track's next byte after back-references:
/// FE FE is one FE; FE hi lo n stands for n bytes (n = 0: 256) from
/// hi x 256 + lo before the FE, read verbatim.
uint8_t cseq_get_byte(Guest& g, uint32_t seq, int32_t track) {
  const uint32_t t = static_cast<uint32_t>(track);
  uint8_t left = g.read(seq, S::copy_left[t]);
  if (left == 0) {
    const uint32_t at = g.read(seq, S::track_pos[t]);
    uint8_t b = g.u8(at);
    if (b != kEscape) {
      g.write(seq, S::track_pos[t], at + 1);
      return b;
    }
    uint8_t hi = g.u8(at + 1);
    if (hi == kEscape) {
      g.write(seq, S::track_pos[t], at + 2);
      return kEscape;
    }
    uint8_t lo = g.u8(at + 2);
    left = g.u8(at + 3);
    g.write(seq, S::track_pos[t], at + 4);
    g.write(seq, S::copy_src[t], at - (static_cast<uint32_t>(hi) * 256u + lo));
  }
  uint32_t src = g.read(seq, S::copy_src[t]);
  g.write(seq, S::copy_src[t], src + 1);
  g.write(seq, S::copy_left[t], static_cast<uint8_t>(left - 1));
  return g.u8(src);
}
GUEST_ROUTINE(cseq_get_byte);

/// 0x002918B0 cseq_new: a1 sequence data; every present track is valid and
/// has its first delta read.
void cseq_new(Guest& g, uint32_t seq, uint32_t data) {
  g.write(seq, S::data, data);
  g.write(seq, S::valid_tracks, 0);
  g.write(seq, S::ticks, 0);
  g.write(seq, S::last_delta, 0);
  g.write(seq, S::delta_pending, 1);
  for (int32_t i = 0; i < kSeqTracks; i++) {
    const uint32_t t = static_cast<uint32_t>(i);
    g.write(seq, S::running_status[t], 0);
    g.write(seq, S::copy_src[t], 0);
    g.write(seq, S::copy_left[t], 0);
    uint32_t offset = g.u32(data + CompactSequenceData::track_offsets + 4 * t);
    if (offset == 0) {
      g.write(seq, S::track_pos[t], 0);
      continue;
    }
    g.write(seq, S::valid_tracks, g.read(seq, S::valid_tracks) | track_bit(i));
    g.write(seq, S::track_pos[t], data + offset);
    g.write(seq, S::event_ticks[t], cseq_read_var_len(g, seq, i));
  }
  float division = static_cast<float>(g.u32(data + CompactSequenceData::division));
  g.write(seq, S::quarters_per_tick, seq_data::quarters_numerator.get(g) / division);
}
GUEST_ROUTINE(cseq_new);

/// 0x002919B4 cseq_next_event: the next event in time order; +0x04 gets
/// the ticks since the event before. Called only while a track is valid.
void cseq_next_event(Guest& g, uint32_t seq, uint32_t event) {
  uint32_t due = 0;
  int32_t track = first_due_track(g, seq, &due);
  cseq_read_event(g, seq, track, event);
  g.write(event, ev::delta, due);
  g.write(seq, S::last_delta, due);
  g.write(seq, S::ticks, g.read(seq, S::ticks) + due);
  int16_t type = g.read(event, AudioEvent::type);
  if (type != kSeqTrackEnd && type != kSeqEnd) {
    auto f = S::event_ticks[static_cast<uint32_t>(track)];
    g.write(seq, f, g.read(seq, f) + cseq_read_var_len(g, seq, track));
  }
  g.write(seq, S::delta_pending, 1);
}
GUEST_ROUTINE(cseq_next_event);

/// 0x00291AA8 cseq_get_ticks.
uint32_t cseq_get_ticks(Guest& g, uint32_t seq) { return g.read(seq, S::ticks); }
GUEST_ROUTINE(cseq_get_ticks);

/// 0x00291AB4 cseq_ticks_to_seconds: a1 ticks, a2 tempo in microseconds per
/// quarter note. Nothing in the game calls it.
float cseq_ticks_to_seconds(Guest& g, uint32_t seq, int32_t ticks, uint32_t tempo) {
  float division = static_cast<float>(g.u32(g.read(seq, S::data) + CompactSequenceData::division));
  float num = static_cast<float>(ticks) * static_cast<float>(tempo);
  return num / (division * seq_data::ticks_to_seconds_scale.get(g));
}
GUEST_ROUTINE(cseq_ticks_to_seconds);

/// 0x00291B1C cseq_seconds_to_ticks: a1 seconds (float bits), a2 tempo.
/// Nothing in the game calls it.
uint32_t cseq_seconds_to_ticks(Guest& g, uint32_t seq, float seconds, uint32_t tempo) {
  float division = static_cast<float>(g.u32(g.read(seq, S::data) + CompactSequenceData::division));
  float t = seconds * division;
  t = t * seq_data::seconds_to_ticks_scale.get(g);
  return guest::f32_to_u32(t / static_cast<float>(tempo));
}
GUEST_ROUTINE(cseq_seconds_to_ticks);

namespace {

// The position fields that a marker copies, sequence side and marker side.
template <class Copy>
void each_position_field(Copy copy) {
  using M = CseqMarker;
  copy(S::valid_tracks, M::valid_tracks);
  copy(S::ticks, M::ticks);
  copy(S::last_delta, M::last_delta);
  for (uint32_t i = 0; i < kSeqTracks; i++) {
    copy(S::track_pos[i], M::track_pos[i]);
    copy(S::copy_src[i], M::copy_src[i]);
    copy(S::copy_left[i], M::copy_left[i]);
    copy(S::running_status[i], M::running_status[i]);
    copy(S::event_ticks[i], M::event_ticks[i]);
  }
}

}  // namespace

/// 0x00291BC0 cseq_set_location: the marker's position back into the sequence.
void cseq_set_location(Guest& g, uint32_t seq, uint32_t marker) {
  each_position_field([&](auto sf, auto mf) { g.write(seq, sf, g.read(marker, mf)); });
}
GUEST_ROUTINE(cseq_set_location);

/// 0x00291C34 cseq_get_location: the sequence's position into the marker.
void cseq_get_location(Guest& g, uint32_t seq, uint32_t marker) {
  each_position_field([&](auto sf, auto mf) { g.write(marker, mf, g.read(seq, sf)); });
}
GUEST_ROUTINE(cseq_get_location);

/// 0x00291CA8 cseq_next_delta: a1 u32 out; the ticks until the next event,
/// result 1; 0 with no valid track, nothing written.
int32_t cseq_next_delta(Guest& g, uint32_t seq, uint32_t out) {
  if (g.read(seq, S::valid_tracks) == 0) return 0;
  uint32_t due = 0;
  first_due_track(g, seq, &due);
  g.write(seq, S::delta_pending, 0);
  g.write_u32(out, due);
  return 1;
}
GUEST_ROUTINE(cseq_next_delta);

/// 0x00291D24 cseq_read_var_len: a MIDI variable-length quantity.
uint32_t cseq_read_var_len(Guest& g, uint32_t seq, int32_t track) {
  uint32_t value = 0;
  uint8_t b;
  do {
    b = cseq_get_byte(g, seq, track);
    value = (value << 7) | (b & 0x7Fu);
  } while (b & 0x80);
  return value;
}
GUEST_ROUTINE(cseq_read_var_len);

}  // namespace game::audiolib
