/*
 * Gathers the records of a test cartridge in a Cart and turns them into one ROM image. The add and
 * set methods store their blobs in containers that fix their order, and main_entry() builds the
 * assembled container entries from them on request, so a result reflects what has been added up to
 * that call. image() layers the data image, the placed blocks and finally the main container.
 * make_cart() runs the modules one after another on a single Cart; the addresses and indices they
 * get back depend on that order.
 */
#include "tools/testcart/cart.h"

#include <bit>
#include <cstdio>
#include <stdexcept>

#include "game/records/frontend/cutscene.h"
#include "game/records/world/level_order.h"
#include "game/records/world/start_point.h"
#include "tools/rnckit/rnc_pack.h"
#include "tools/testcart/combat_parts.h"
#include "tools/testcart/behaviour_level.h"
#include "tools/testcart/coverage_voices.h"
#include "tools/testcart/engine_level.h"

namespace testcart {

namespace {

// Divides rather than masks, so the alignment need not be a power of two: 13 aligned to 8 is 20 /
// 8 * 8 = 16. It must not be zero, which is why alloc() and place() turn a zero into 1 first.
uint32_t align_up(uint32_t v, uint32_t align) { return (v + align - 1) / align * align; }

// A bit array of the persistence store: an unread word, then the bytes.
Blob bit_block(const Blob& bits) {
  Blob unused;
  put_be32(unused, 0);
  return levelkit::offset_block_padded({unused, bits});
}
Blob bit_block(uint32_t bytes) { return bit_block(Blob(bytes, 0)); }

constexpr uint32_t kStartPointSize = game::world::StartPoint::size;
constexpr uint32_t kCutsceneRowSize = game::frontend::CutsceneEntry::size;
// image() writes this many u16 codes from the start of the order table, so a longer length would
// run past the table and a shorter one would leave its tail unwritten.
static_assert(kLevelOrderLength == game::world::level_order::kEntries);

}  // namespace

Blob packed_entry(const Blob& unpacked) {
  Blob p = rnckit::pack_m1(unpacked);
  // Rounds the size up to a multiple of 8 with zeros: 13 bytes become 16, while 16 stay 16.
  p.resize((p.size() + 7) & ~size_t{7}, 0);
  return p;
}

Blob persistence_block(uint32_t flags, uint32_t actors, uint32_t items, uint32_t events,
                       const std::vector<uint32_t>& actors_set, const std::vector<uint32_t>& events_set) {
  // Rounds up to whole bytes: 9 bits take 2 bytes, 0 bits take none.
  auto bytes = [](uint32_t bits) { return (bits + 7) / 8; };
  auto bits = [&](uint32_t count, const std::vector<uint32_t>& set, const char* what) {
    Blob b(bytes(count), 0);
    for (uint32_t i : set) {
      // The test is against the bit count, not the byte size: with 9 actors, slot 9 would still
      // fit in the second byte but is refused.
      if (i >= count) throw std::out_of_range(what);
      // Bits count from the lowest of each byte, so slot 10 is bit 2 (0x04) of byte 1. Listing a
      // slot twice changes nothing.
      b[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    return b;
  };
  // The position in this list is the category number. Flags and items go through the overload that
  // takes a byte count and start all zero; actors and events carry the bits built above.
  return levelkit::offset_block_padded(
      {bit_block(bytes(flags)), bit_block(bits(actors, actors_set, "an actor bit beyond its array")),
       bit_block(bytes(items)), bit_block(bits(events, events_set, "an event bit beyond its array"))});
}

// A bump allocator: blocks are handed out in rising order and are not given back. m_arena moves
// only after the limit check, so a refused request leaves the arena as it was.
uint32_t Cart::alloc(uint32_t size, uint32_t align) {
  const uint32_t at = align_up(m_arena, align ? align : 1);
  if (at + size > kArenaEnd) throw std::length_error("the cartridge's RAM arena is full");
  m_arena = at + size;
  return at;
}

uint32_t Cart::text(const std::string& s) {
  const uint32_t at = alloc(static_cast<uint32_t>(s.size() + 1), 4);
  m_data.put_text(at, s);
  return at;
}

uint32_t Cart::place(const Blob& bytes, uint32_t align) {
  if (align == 0) align = 1;
  // First fit from the start of free space, past every block placed so far
  // (blocks at fixed offsets included), so the layout follows the call order.
  uint32_t at = align_up(kFreeRomStart, align);
  // The map is sorted by offset, so one upward walk finds the first gap. With blocks at 0 to 40
  // and 64 to 100 past an aligned start, 16 bytes at alignment 16 land at 48, since 48 + 16 just
  // reaches 64; 20 bytes do not fit there and go to 112. A small block placed late can therefore
  // fill a gap before earlier ones.
  for (const auto& [off, b] : m_placed) {
    if (off + b.size() <= at) continue;
    if (at + bytes.size() <= off) break;
    at = std::max(at, align_up(off + static_cast<uint32_t>(b.size()), align));
  }
  // place_at() accepts offsets up to the main container, so this tighter limit is what keeps
  // first-fit blocks out of the sound data.
  if (at + bytes.size() > kFreeRomEnd) throw std::length_error("the cartridge's free ROM space is full");
  place_at(at, bytes);
  return at;
}

uint32_t Cart::place_packed(const Blob& unpacked, uint32_t align) { return place(rnckit::pack_m1(unpacked), align); }

void Cart::place_at(uint32_t rom_offset, const Blob& bytes) {
  // The end is computed in 64 bits, so an offset near the top of the 32-bit range cannot wrap
  // round and pass the check below.
  const uint64_t end = uint64_t{rom_offset} + bytes.size();
  if (rom_offset < kFixedRomStart || end > kMainContainerRom)
    throw std::out_of_range("ROM bytes outside the cartridge's free space");
  // Placed blocks are sorted and do not overlap, so checking the nearest block on either side is
  // enough. Blocks may touch: one may start exactly where another ends.
  auto next = m_placed.lower_bound(rom_offset);
  if (next != m_placed.end() && next->first < end) throw std::logic_error("ROM bytes placed over others");
  if (next != m_placed.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second.size() > rom_offset) throw std::logic_error("ROM bytes placed over others");
  }
  m_placed.emplace(rom_offset, bytes);
}

void Cart::set_main_entry(uint32_t i, Blob stored) {
  if (i >= kMainEntries) throw std::out_of_range("no such main entry");
  // main_entry() answers for these indices before it looks at m_main, so a blob stored for one of
  // them would never reach the container.
  if (main_entry_assembled(i))
    throw std::logic_error("the resource and image entries are made from add_resource and add_image");
  if (m_main[i]) throw std::logic_error("main entry set twice");
  m_main[i] = std::move(stored);
}

void Cart::add_resource(int32_t id, Blob stored) {
  if (!m_resources.emplace(id, std::move(stored)).second) throw std::logic_error("resource id added twice");
}

void Cart::add_image(int32_t id, Blob stored) {
  if (!m_images.emplace(id, std::move(stored)).second) throw std::logic_error("image id added twice");
}

// The type index is the position in m_types. The type data entry and the type id entry both walk
// that vector in order, so one index selects matching items in both.
uint16_t Cart::add_type(uint16_t id, Blob data) {
  for (const auto& [known, _] : m_types)
    if (known == id) throw std::logic_error("type id added twice");
  m_types.emplace_back(id, std::move(data));
  return static_cast<uint16_t>(m_types.size() - 1);
}

uint16_t Cart::add_descriptor(Blob record) {
  m_descriptors.push_back(std::move(record));
  return static_cast<uint16_t>(m_descriptors.size() - 1);
}

void Cart::add_level_data(int32_t index, Blob container, Blob persistence) {
  // levels_entry() counts up from 0, so a level stored under a negative index would be left out.
  if (index < 0) throw std::out_of_range("no such level index");
  if (!m_levels.emplace(index, LevelData{std::move(container), std::move(persistence)}).second)
    throw std::logic_error("level index added twice");
}

void Cart::add_start_point(int32_t key, Blob record) { m_start_points.emplace(key, std::move(record)); }

uint16_t Cart::add_cutscene(Blob row, Blob sequence) {
  m_cutscenes.emplace_back(std::move(row), std::move(sequence));
  return static_cast<uint16_t>(m_cutscenes.size() - 1);
}

void Cart::set_level_order(uint32_t i, int16_t code) {
  if (i >= kLevelOrderLength) throw std::out_of_range("no such level order entry");
  if (m_order[i]) throw std::logic_error("level order entry set twice");
  m_order[i] = code;
}

void Cart::set_group_countdown(uint8_t group, uint8_t count) {
  // The smallest multiple of 8 that holds the group: group 7 gives 8, group 8 gives 16, group 255
  // gives 256. Both vectors grow together so that one index serves both.
  const size_t size = (size_t{group} + 8) & ~size_t{7};
  if (m_group_counts.size() < size) m_group_counts.resize(size, 0), m_group_set.resize(size, false);
  // A separate flag is needed because 0 is a valid countdown and also the value of a group that
  // was never set.
  if (m_group_set[group]) throw std::logic_error("an event group's countdown written twice");
  m_group_set[group] = true;
  m_group_counts[group] = count;
}

Blob Cart::levels_entry(bool persistence) const {
  // Levels no module adds (an area's module left out) keep the indices of
  // those above them: an empty container, empty bit arrays.
  std::vector<Blob> levels;
  // The highest index plus one, not the number of levels added: with only levels 1 and 3 there are
  // four entries, and 0 and 2 are filled in below.
  const int32_t count = m_levels.empty() ? 0 : m_levels.rbegin()->first + 1;
  for (int32_t l = 0; l < count; l++) {
    auto it = m_levels.find(l);
    if (it != m_levels.end())
      levels.push_back(persistence ? it->second.persistence : it->second.container);
    else
      levels.push_back(persistence ? persistence_block(0, 0, 0, 0) : Blob{});
  }
  if (!persistence) return levelkit::offset_block_padded(levels);
  // The store: the level table, then the group countdown bytes.
  return levelkit::offset_block_padded({levelkit::offset_block_padded(levels), bit_block(m_group_counts)});
}

// Builds the entry afresh on each call, copying the stored blobs. The result is empty only for an
// entry that is not assembled here and has not been set; the callers turn that into an exception.
std::optional<Blob> Cart::main_entry(uint32_t i) const {
  // A sorted id table: an unread word, the count, the ids ascending.
  auto ids = [](const std::map<int32_t, Blob>& m) {
    Blob b;
    put_be32(b, 0);
    put_be32(b, static_cast<uint32_t>(m.size()));
    for (const auto& [id, _] : m) put_be32(b, static_cast<uint32_t>(id));
    return b;
  };
  // Walks the same sorted map as the id table, so the n-th blob belongs to the n-th id.
  auto items = [](const std::map<int32_t, Blob>& m) {
    std::vector<Blob> entries;
    for (const auto& [_, b] : m) entries.push_back(b);
    return offset_block(entries);
  };
  if (i == kMainResources) return items(m_resources);
  if (i == kMainResourceIds) return ids(m_resources);
  if (i == kMainImages) return items(m_images);
  if (i == kMainImageIds) return ids(m_images);
  if (i == kMainTypeData) {
    std::vector<Blob> types;
    for (const auto& [_, data] : m_types) types.push_back(data);
    return levelkit::offset_block_padded(types);
  }
  if (i == kMainDescriptors) return packed_entry(offset_block(m_descriptors));
  if (i == kMainTypeIds) {
    // An unread word, the count, the u16 ids by type index.
    Blob b;
    put_be32(b, 0);
    put_be32(b, static_cast<uint32_t>(m_types.size()));
    for (const auto& [id, _] : m_types) put_be16(b, id);
    // Three types make 8 + 6 = 14 bytes, padded to 16.
    b.resize((b.size() + 7) & ~size_t{7}, 0);
    return b;
  }
  if (i == kMainLevels) return levels_entry(false);
  if (i == kMainPersistence) return levels_entry(true);
  if (i == kMainStartPoints) {
    // The sorted keys and the records in the same order.
    Blob keys, records;
    for (const auto& [key, r] : m_start_points) {
      put_be32(keys, static_cast<uint32_t>(key));
      levelkit::append(records, r);
    }
    return offset_block({levelkit::array_block(4, keys), levelkit::array_block(kStartPointSize, records)});
  }
  if (i == kMainCutscenes) {
    // The rows, then the sequence of row r as entry r + 1.
    Blob rows;
    // Entry 0 is reserved now and filled after the loop, once all the rows have been joined; this
    // is what shifts each sequence to r + 1.
    std::vector<Blob> entries(1);
    for (const auto& [row, sequence] : m_cutscenes) {
      levelkit::append(rows, row);
      entries.push_back(sequence);
    }
    entries[0] = levelkit::array_block(kCutsceneRowSize, rows);
    return levelkit::offset_block_padded(entries);
  }
  return m_main[i];
}

// Adds up the sizes of the entries before i, so it must agree with how offset_block() lays them
// out. Adding to one of those entries later moves the address, so ask for it only once they are
// final.
uint32_t Cart::main_entry_rom(uint32_t i) const {
  if (i >= kMainEntries) throw std::out_of_range("no such main entry");
  uint32_t at = offset_block_header(kMainEntries);
  for (uint32_t k = 0; k < i; k++) {
    const std::optional<Blob> e = main_entry(k);
    if (!e) throw std::logic_error("main entry not set");
    at += static_cast<uint32_t>(e->size());
  }
  return kMainContainerRom + at;
}

Blob Cart::main_container() const {
  std::vector<Blob> entries;
  for (uint32_t i = 0; i < kMainEntries; i++) {
    std::optional<Blob> e = main_entry(i);
    if (!e) throw std::logic_error("main entry not set");
    entries.push_back(std::move(*e));
  }
  return offset_block(entries);
}

std::vector<uint8_t> Cart::image() const {
  rommaker::RomOptions options;
  options.noise = false;
  // Works on a copy: the level order goes into the image alone, and the Cart stays unchanged for
  // further calls.
  rommaker::DataImage data = m_data;
  // With entry 0 set to 5 and entry 1 to 7, the table reads 5, 7, 5, 5 and so on. With no entry
  // set at all, the table is not written.
  if (m_order[0]) {
    for (uint32_t k = 0; k < kLevelOrderLength; k++)
      data.put_u16(game::world::level_order::kOrderTable + 2 * k,
                   static_cast<uint16_t>(m_order[k].value_or(*m_order[0])));
  } else {
    for (const std::optional<int16_t>& code : m_order)
      if (code) throw std::logic_error("the level order has no first entry");
  }
  std::vector<uint8_t> rom = rommaker::make_rom(options, &data);
  // place_at() keeps every block below the main container, so this copy and the one that follows
  // cannot overlap.
  for (const auto& [off, b] : m_placed) std::copy(b.begin(), b.end(), rom.begin() + off);
  const Blob main = main_container();
  // std::copy does not check its destination, so the size has to be tested first.
  if (kMainContainerRom + main.size() > rom.size()) throw std::length_error("the main container does not fit");
  std::copy(main.begin(), main.end(), rom.begin() + kMainContainerRom);
  return rom;
}

Cart make_cart() {
  Cart c;
  // Each data-image byte has one writer: a module that changes a byte an
  // earlier one wrote would break that module's records unseen. The sound's
  // blocks sit at ROM offsets the sound code fixes; they go in first, so that
  // place() fits everything else around them.
  struct Module {
    const char* name;
    void (*add)(Cart&);
  };
  const Module modules[] = {{"sound", add_sound},
                            {"boot", add_boot},
                            {"menus", add_menus},
                            {"level", add_level},
                            {"actors", add_actor_levels},
                            {"multiplayer", add_multiplayer},
                            {"combat", combat::add_combat},
                            {"engine", engine::add_engine_level},
                            {"behaviour", behaviour::add_level},
                            {"voices", voices::add_voices_level}};
  std::map<uint32_t, std::pair<uint8_t, const char*>> written;  // ROM offset -> value, writer
  for (const Module& m : modules) {
    m.add(c);
    // Goes through all bytes written so far, not just this module's, because a changed old byte
    // shows up only by comparing its value with the recorded one. Writing the same value again
    // passes, and the first writer stays on record.
    for (const auto& [off, v] : c.data().bytes()) {
      auto [it, fresh] = written.try_emplace(off, v, m.name);
      if (!fresh && it->second.first != v) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the data image's byte at ROM 0x%06X (guest 0x%08X) is written by both %s and %s", off,
                      rommaker::kBootGuestAddr + (off - rommaker::kBootRomOffset), it->second.second, m.name);
        throw std::logic_error(text);
      }
    }
  }
  return c;
}

}  // namespace testcart
