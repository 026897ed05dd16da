// The reader of format 0 MIDI files (0x00295158 .. 0x002956CC): one track
// of delta times and events with running status; of the meta events only
// tempo and end of track.
#include "game/audiolib/seq.h"
#include "game/audiolib/seq_player_core.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"
#include "lib/guest/numeric.h"

namespace game::audiolib {

namespace {

using P = MidiSeqPlayer;
using S = MidiSequence;
using M = MidiSeqMarker;
namespace ev = seq_event;

float division_of(const Guest& g, uint32_t seq) { return static_cast<float>(g.read(seq, S::division)); }

}  // namespace

/// 0x00295158 midiseq_read_event: the next delta time and event. Other meta
/// events and system-exclusive messages are not supported: a meta event of
/// another type writes nothing and leaves its length and data unread.
void midiseq_read_event(Guest& g, uint32_t seq, uint32_t event) {
  uint32_t delta = midiseq_read_var_len(g, seq);
  g.write(seq, S::ticks, g.read(seq, S::ticks) + delta);
  uint8_t s = midiseq_get_byte(g, seq);
  if (s == kMetaStatus) {
    uint8_t type = midiseq_get_byte(g, seq);
    if (type == kMetaTempo || type == kMetaEndOfTrack) {
      g.write(event, AudioEvent::type, type == kMetaTempo ? kSeqTempo : kSeqEnd);
      g.write(event, ev::delta, delta);
      g.write(event, ev::status, kMetaStatus);
      g.write(event, ev::data1, type);
      g.write(event, ev::meta_length, midiseq_get_byte(g, seq));
      if (type == kMetaTempo) {
        for (uint32_t i = 0; i < 3; i++) g.write_u8(event + ev::tempo_bytes + i, midiseq_get_byte(g, seq));
      }
    }
    g.write(seq, S::running_status, 0);
    return;
  }
  g.write(event, AudioEvent::type, kSeqMidi);
  g.write(event, ev::delta, delta);
  uint8_t status;
  if (s & 0x80) {
    status = s;
    g.write(event, ev::data1, midiseq_get_byte(g, seq));
    g.write(seq, S::running_status, s);
  } else {
    status = static_cast<uint8_t>(g.read(seq, S::running_status));
    g.write(event, ev::data1, s);
  }
  g.write(event, ev::status, status);
  uint8_t kind = status & 0xF0;
  g.write(event, ev::data2, kind == 0xC0 || kind == 0xD0 ? uint8_t{0} : midiseq_get_byte(g, seq));
}
GUEST_ROUTINE(midiseq_read_event);

/// 0x002952C0 midiseq_new: a1 file, a2 its length. Stops at the first check
/// that fails (not MThd, format not 0, not one track, negative division, no
/// MTrk), leaving the later fields as they were.
void midiseq_new(Guest& g, uint32_t seq, uint32_t data, int32_t length) {
  g.write(seq, S::data, data);
  g.write(seq, S::length, length);
  g.write(seq, S::running_status, 0);
  g.write(seq, S::ticks, 0);
  g.write(seq, S::cursor, data);
  if (midiseq_read32(g, seq) != kMThd) return;
  midiseq_read32(g, seq);  // header length: the fields follow at once
  if (midiseq_read16(g, seq) != 0) return;
  if (midiseq_read16(g, seq) != 1) return;
  int16_t division = static_cast<int16_t>(midiseq_read16(g, seq));
  g.write(seq, S::division, division);
  if (division < 0) return;
  g.write(seq, S::quarters_per_tick, seq_data::midi_quarters_numerator.get(g) / static_cast<float>(division));
  if (midiseq_read32(g, seq) != kMTrk) return;
  midiseq_read32(g, seq);  // track length, not used
  g.write(seq, S::track_start, g.read(seq, S::cursor));
}
GUEST_ROUTINE(midiseq_new);

/// 0x002953A0 midiseq_get_ticks.
uint32_t midiseq_get_ticks(Guest& g, uint32_t seq) { return g.read(seq, S::ticks); }
GUEST_ROUTINE(midiseq_get_ticks);

/// 0x002953AC midiseq_ticks_to_seconds: as cseq_ticks_to_seconds.
float midiseq_ticks_to_seconds(Guest& g, uint32_t seq, int32_t ticks, uint32_t tempo) {
  float num = static_cast<float>(ticks) * static_cast<float>(tempo);
  return num / (division_of(g, seq) * seq_data::midi_ticks_to_seconds_scale.get(g));
}
GUEST_ROUTINE(midiseq_ticks_to_seconds);

/// 0x002953F8 midiseq_seconds_to_ticks: as cseq_seconds_to_ticks.
uint32_t midiseq_seconds_to_ticks(Guest& g, uint32_t seq, float seconds, uint32_t tempo) {
  float t = seconds * division_of(g, seq);
  t = t * seq_data::midi_seconds_to_ticks_scale.get(g);
  return guest::f32_to_u32(t / static_cast<float>(tempo));
}
GUEST_ROUTINE(midiseq_seconds_to_ticks);

/// 0x00295480 midiseq_new_marker: a1 marker, a2 ticks; the position at the
/// first event at or after the tick (after the end of track when none is),
/// found by reading from the track start. The sequence's own position stays.
void midiseq_new_marker(Guest& g, uint32_t seq, uint32_t marker, uint32_t ticks) {
  const uint32_t start = g.read(seq, S::track_start);
  if (ticks == 0) {
    g.write(marker, M::cursor, start);
    g.write(marker, M::ticks, 0);
    g.write(marker, M::event_ticks, 0);
    g.write(marker, M::running_status, 0);
    return;
  }
  const uint32_t saved_cursor = g.read(seq, S::cursor);
  const int16_t saved_status = g.read(seq, S::running_status);
  const uint32_t saved_ticks = g.read(seq, S::ticks);
  g.write(seq, S::cursor, start);
  g.write(seq, S::ticks, 0);
  g.write(seq, S::running_status, 0);

  guest::GuestFrame frame(g, AudioEvent::size);
  const uint32_t event = frame.addr();
  const uint32_t end = g.read(seq, S::data) + static_cast<uint32_t>(g.read(seq, S::length));
  for (;;) {
    uint32_t cursor = g.read(seq, S::cursor);
    int16_t status = g.read(seq, S::running_status);
    uint32_t before = g.read(seq, S::ticks);
    g.fill(event, 0, AudioEvent::size);
    midiseq_read_event(g, seq, event);
    const bool track_end = g.read(event, AudioEvent::type) == kSeqEnd;
    if (!track_end && g.read(seq, S::ticks) >= ticks) {
      g.write(marker, M::cursor, cursor);
      g.write(marker, M::running_status, status);
      g.write(marker, M::ticks, before);
      break;
    }
    // deviation: a file without an end of track would be read past its end
    // for ever; the end of the data stops the search as an end of track does.
    if (track_end || g.read(seq, S::cursor) >= end) {
      g.write(marker, M::cursor, g.read(seq, S::cursor));
      g.write(marker, M::running_status, g.read(seq, S::running_status));
      g.write(marker, M::ticks, g.read(seq, S::ticks));
      break;
    }
  }
  g.write(marker, M::event_ticks, g.read(seq, S::ticks));
  g.write(seq, S::cursor, saved_cursor);
  g.write(seq, S::running_status, saved_status);
  g.write(seq, S::ticks, saved_ticks);
}
GUEST_ROUTINE(midiseq_new_marker);

/// 0x00295594 midiseq_set_location: a1 marker; cursor, ticks and running
/// status back into the sequence.
void midiseq_set_location(Guest& g, uint32_t seq, uint32_t marker) {
  g.write(seq, S::cursor, g.read(marker, M::cursor));
  g.write(seq, S::ticks, g.read(marker, M::ticks));
  g.write(seq, S::running_status, g.read(marker, M::running_status));
}
GUEST_ROUTINE(midiseq_set_location);

/// 0x002955B0 midiseq_get_location: a1 marker; the position into it.
void midiseq_get_location(Guest& g, uint32_t seq, uint32_t marker) {
  g.write(marker, M::cursor, g.read(seq, S::cursor));
  g.write(marker, M::ticks, g.read(seq, S::ticks));
  g.write(marker, M::running_status, g.read(seq, S::running_status));
}
GUEST_ROUTINE(midiseq_get_location);

/// 0x002955CC midiseq_next_delta: a1 u32 out; the next delta time without
/// consuming it, result 1; 0 at the end of the data.
int32_t midiseq_next_delta(Guest& g, uint32_t seq, uint32_t out) {
  uint32_t cursor = g.read(seq, S::cursor);
  if (cursor >= g.read(seq, S::data) + static_cast<uint32_t>(g.read(seq, S::length))) return 0;
  g.write_u32(out, midiseq_read_var_len(g, seq));
  g.write(seq, S::cursor, cursor);
  return 1;
}
GUEST_ROUTINE(midiseq_next_delta);

/// 0x00295634 midiseq_read_var_len: a MIDI variable-length quantity.
uint32_t midiseq_read_var_len(Guest& g, uint32_t seq) {
  uint32_t value = 0;
  uint8_t b;
  do {
    b = midiseq_get_byte(g, seq);
    value = (value << 7) | (b & 0x7Fu);
  } while (b & 0x80);
  return value;
}
GUEST_ROUTINE(midiseq_read_var_len);

/// 0x00295688 midiseq_get_byte.
uint8_t midiseq_get_byte(Guest& g, uint32_t seq) {
  uint32_t cursor = g.read(seq, S::cursor);
  g.write(seq, S::cursor, cursor + 1);
  return g.u8(cursor);
}
GUEST_ROUTINE(midiseq_get_byte);

/// 0x0029569C midiseq_read16: big-endian.
uint16_t midiseq_read16(Guest& g, uint32_t seq) {
  uint16_t hi = midiseq_get_byte(g, seq);
  return static_cast<uint16_t>((hi << 8) | midiseq_get_byte(g, seq));
}
GUEST_ROUTINE(midiseq_read16);

/// 0x002956CC midiseq_read32: big-endian.
uint32_t midiseq_read32(Guest& g, uint32_t seq) {
  uint32_t hi = midiseq_read16(g, seq);
  return (hi << 16) | midiseq_read16(g, seq);
}
GUEST_ROUTINE(midiseq_read32);

}  // namespace game::audiolib
