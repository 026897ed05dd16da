// The main data container's object type block, from every area's type
// descriptions.
#include "tools/testcart/objects.h"

#include <algorithm>
#include <bit>

#include "game/records/player/object_records.h"

namespace testcart {

namespace {

using game::player::MotionRanges;
using game::player::ObjectColourSpec;
using game::player::ObjectSpawnParams;
using game::player::ObjectType;
using game::player::SizeRanges;
using game::player::SwayRanges;
using levelkit::Blob;
using levelkit::Record;

// Encodes object type descriptions into the stored type block. object_type_block() sorts a copy of
// them, has the helpers encode each part of a type, appends the parts to one shared data area and
// keeps their offsets in the type's record. Many floats are cut to their upper 16 bits on the way,
// which drops the low mantissa bits. add_object_types() hands the finished block to the cart as
// main entry 4.
uint32_t upper(float v) { return std::bit_cast<uint32_t>(v) >> 16; }
// The base fills the high half of the word and the range the low half: {1.0f, 0.5f} gives
// 0x3F803F00.
uint32_t packed(Range r) { return upper(r.base) << 16 | upper(r.range); }

// Four big-endian bytes per range, then zeros up to size. resize() would also cut, so size must be
// at least 4 * N: six sway ranges leave 8 of their 0x20 bytes as padding.
template <size_t N>
Blob ranges(const std::array<Range, N>& rs, uint32_t size) {
  Blob b;
  for (const Range& r : rs) levelkit::put_be32(b, packed(r));
  b.resize(size, 0);
  return b;
}

// Values are grouped by kind, not by event: event 2 has its words at 0x10 and 0x14, its child at
// 0x74, its message at 0x90 and its sound at 0xAC. The fixed starts fit exactly 14 events; more
// would make the arrays overlap.
Blob event_table(const std::array<ObjectEvent, kObjectEvents>& events) {
  Record t(0xC8);
  for (uint32_t e = 0; e < kObjectEvents; e++) {
    t.set(guest::Field<uint32_t>{8 * e}, events[e].word0).set(guest::Field<uint32_t>{8 * e + 4}, events[e].word1);
    t.set(guest::Field<uint16_t>{0x70 + 2 * e}, events[e].child);
    t.set(guest::Field<uint16_t>{0x8C + 2 * e}, events[e].message);
    t.set(guest::Field<uint16_t>{0xA8 + 2 * e}, events[e].sound);
  }
  return t.bytes();
}

Blob size_ranges(const ObjectTypeSpec& s) {
  Blob b = ranges(s.sizes, 0x28);
  Record tail(0x28);
  tail.set(SizeRanges::shadow_size, 0.0f)
      .set(SizeRanges::near_factor, s.near_size)
      .set(SizeRanges::far_factor, s.far_size);
  // Only the bytes from 0x18 on come from the tail; the six packed ranges fill those before it and
  // must not be overwritten.
  std::copy(tail.bytes().begin() + 0x18, tail.bytes().end(), b.begin() + 0x18);
  return b;
}

Blob sway_ranges(const ObjectTypeSpec& s) {
  Blob b = ranges(s.sway, 0x20);
  b[SwayRanges::ramp_frames.off] = static_cast<uint8_t>(s.sway_ramp);
  return b;
}

Blob motion(const ObjectTypeSpec& s) {
  Record m(0x18);
  m.set(guest::Field<uint32_t>{MotionRanges::gravity}, packed(s.gravity));
  m.set(guest::Field<uint32_t>{MotionRanges::speed}, packed(s.speed));
  // These values have no random range, so each is a single upper half: 0.3f (0x3E99999A) is stored
  // as 0x3E99, about 0.2988.
  for (uint32_t k = 0; k < 4; k++)
    m.set(MotionRanges::mover_floats[k], static_cast<uint16_t>(upper(s.mover_floats[k])));
  m.set(MotionRanges::acceleration, static_cast<uint16_t>(upper(s.acceleration)));
  m.set(MotionRanges::speed_limit, static_cast<uint16_t>(upper(s.speed_limit)));
  return m.bytes();
}

Blob colours(const ObjectTypeSpec& s) {
  Record c(0x10);
  for (uint32_t k = 0; k < 3; k++) {
    c.set(ObjectColourSpec::colour1[k], s.colour1[k]).set(ObjectColourSpec::colour2[k], s.colour2[k]);
    c.set(ObjectColourSpec::end_colour1[k], s.end_colour1[k]).set(ObjectColourSpec::end_colour2[k], s.end_colour2[k]);
  }
  c.set(ObjectColourSpec::hue_spread, s.hue_spread).set(ObjectColourSpec::whiten, s.whiten);
  c.set(ObjectColourSpec::darken, s.darken);
  return c.bytes();
}

Blob spawn_params(const ObjectTypeSpec& s) {
  using P = ObjectSpawnParams;
  Record p(0x10);
  p.set(P::life, s.life).set(P::life_range, s.life_range).set(P::chance, s.chance).set(P::draw_class, s.draw_class);
  p.set(P::count, s.count).set(P::count_range, s.count_range).set(P::list, s.list).set(P::fade_in, s.fade_in);
  p.set(P::fade_out, s.fade_out).set(P::frame_rate, s.frame_rate).set(P::trail_count, s.trail_count);
  p.set(P::start_delay, s.start_delay).set(P::selector, s.selector);
  return p.bytes();
}

}  // namespace

Blob object_type_block(const std::vector<ObjectTypeSpec>& types) {
  std::vector<ObjectTypeSpec> sorted = types;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  Blob data, ids, records;
  levelkit::put_be32(ids, 0);
  levelkit::put_be32(ids, static_cast<uint32_t>(sorted.size()));
  // The record's nine offsets into the data area, in its field order.
  auto place = [&](const Blob& part) {
    // The offset is taken before the append, and the padding to 8 bytes keeps the next part
    // aligned. The first type's parts start at 0, 200, 216, 240, 280, 296, 328, 352 and 368, the
    // second type's at 384.
    const uint32_t at = static_cast<uint32_t>(data.size());
    levelkit::append(data, part);
    data.resize((data.size() + 7) & ~size_t{7}, 0);
    return at;
  };
  for (const ObjectTypeSpec& s : sorted) {
    // Ids and records grow in the same loop, so entry n of one belongs to entry n of the other.
    levelkit::put_be32(ids, static_cast<uint32_t>(s.id));
    Record r(ObjectType::size);
    r.set(ObjectType::flags, s.flags).set(ObjectType::texture, s.texture).set(ObjectType::model, s.model);
    r.set(ObjectType::light, s.light).set(ObjectType::frame_mode, s.frame_mode);
    r.set(ObjectType::mover_a, s.free_on_hit).set(ObjectType::mover_b, s.free_on_wall);
    r.set(ObjectType::mover_c, s.free_on_floor).set(ObjectType::sound, s.sound);
    r.set(ObjectType::is_model, static_cast<uint32_t>(s.actor_type));
    r.set(ObjectType::events, place(event_table(s.events)));
    r.set(ObjectType::offsets, place(ranges(s.offsets, 12)));
    r.set(ObjectType::angles, place(ranges(s.angles, 24)));
    r.set(ObjectType::sizes, place(size_ranges(s)));
    r.set(ObjectType::directions, place(ranges(s.directions, 12)));
    r.set(ObjectType::sway, place(sway_ranges(s)));
    r.set(ObjectType::motion, place(motion(s)));
    r.set(ObjectType::colours, place(colours(s)));
    r.set(ObjectType::params, place(spawn_params(s)));
    levelkit::append(records, r.bytes());
  }
  // Without types nothing was placed, so eight zero bytes keep the data entry from being empty.
  if (data.empty()) data.resize(8, 0);
  return levelkit::offset_block_padded({data, ids, levelkit::array_block(ObjectType::size, records)});
}

void add_object_types(Cart& c) {
  std::vector<ObjectTypeSpec> all = combat_object_types();
  c.set_main_entry(4, object_type_block(all));
}

}  // namespace testcart
