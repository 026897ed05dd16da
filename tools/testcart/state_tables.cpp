/*
 * Lays state rows out as consecutive fixed-size records, closes them with an end record and
 * returns the next free address.
 */
#include "tools/testcart/state_tables.h"

#include <bit>

#include "game/records/actor/controller.h"

namespace testcart {

uint32_t write_state_rows(DataImageWriter d, uint32_t first, const std::vector<StateRow>& rows) {
  using game::actor::ActorStateEntry;
  uint32_t e = first;
  // Captures e by reference, so writes follow the current record as e advances.
  auto put = [&](guest::Field<uint32_t> f, uint32_t v) { d.put_u32(e + f.off, v); };
  for (const StateRow& s : rows) {
    put({ActorStateEntry::id.off}, static_cast<uint32_t>(s.id));
    put(ActorStateEntry::on_enter, s.on_enter);
    put(ActorStateEntry::update, s.update);
    put(ActorStateEntry::mover, s.mover);
    put(ActorStateEntry::anim, s.anim);
    // Stores the float's bit pattern, not a converted integer: 1.0f becomes 0x3F800000.
    put({ActorStateEntry::anim_speed.off}, std::bit_cast<uint32_t>(s.anim_speed));
    put({ActorStateEntry::end_margin.off}, static_cast<uint32_t>(s.end_margin));
    put(ActorStateEntry::flags, s.flags);
    e += ActorStateEntry::size;
  }
  // Clear before writing the id, or the end marker would be erased. With no rows, this record sits
  // at first.
  for (uint32_t w = 0; w < ActorStateEntry::size; w += 4) d.put_u32(e + w, 0);
  put({ActorStateEntry::id.off}, static_cast<uint32_t>(game::actor::kStateEnd));
  // Two 32-byte rows give first + 96.
  return e + ActorStateEntry::size;
}

}  // namespace testcart
