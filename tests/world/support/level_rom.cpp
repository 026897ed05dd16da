/*
 * Builds one cartridge image and keeps beside it the contents and ROM addresses that tests can
 * compare with. Small helpers each return one blob; build() joins them from the inside out: level
 * entries into containers, containers into the directory, and the directory with the other main
 * entries into the main container. Offsets are read back from the finished tables, so they reflect
 * packed sizes. Every caller of level_rom() shares the same constant result.
 */
#include "tests/world/support/level_rom.h"

#include "tools/levelkit/blocks.h"
#include "tools/rnckit/rnc_pack.h"
#include "tools/rommaker/rom.h"

namespace worldtest {

namespace {

using levelkit::array_block;
using levelkit::offset_block;
using levelkit::planar_array_block;
using levelkit::put_be16;
using levelkit::put_be32;
using levelkit::put_f32;

Blob bytes(uint32_t n, uint8_t salt) {
  Blob b(n);
  // The salt makes blobs differ, so a mixed-up entry shows: salt 1 gives 1, 14, 27. Values wrap at
  // 256.
  for (uint32_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(salt + 13 * i);
  return b;
}

Blob descriptor(int32_t kind, uint32_t flags, int16_t sub_id) {
  Blob d(0x80, 0);
  Blob head;
  put_be32(head, static_cast<uint32_t>(kind));
  put_be32(head, flags);
  put_be32(head, 0);
  put_be16(head, static_cast<uint16_t>(sub_id));
  std::copy(head.begin(), head.end(), d.begin());
  return d;
}

// The type data of a type with a record: its first 24 bytes are the start of
// its offset table; entry 1 the model data whose entry 2/0/0/0 is the record.
Blob type_data() {
  Blob record;
  for (uint32_t w : LevelRom::kTypeRecord) put_be32(record, w);
  // The seven words fill 28 bytes; the last four become 0xEE, so a copy that runs past the record
  // is visible.
  record.resize(32, 0xEE);
  const Blob model = offset_block({bytes(8, 1), bytes(8, 2), offset_block({offset_block({offset_block({record})})})});
  return offset_block({bytes(8, 3), model, bytes(8, 4)});
}

Blob object_types() {
  Blob records;
  for (int32_t index : LevelRom::kObjectTypeIndex) {
    Blob r(56, 0);
    // Fourteen words fill the 56 bytes exactly: a constant, three zeros, the index at byte 16 and
    // nine offsets from byte 20, 0x10 to 0x90. An index of -1 is stored as 0xFFFFFFFF.
    Blob words;
    put_be32(words, 0xAB000000u);
    for (int k = 0; k < 3; k++) put_be32(words, 0);
    put_be32(words, static_cast<uint32_t>(index));
    for (uint32_t k = 0; k < 9; k++) put_be32(words, LevelRom::kObjectOffset * (k + 1));
    std::copy(words.begin(), words.end(), r.begin());
    records.insert(records.end(), r.begin(), r.end());
  }
  return offset_block({bytes(64, 5), bytes(8, 6), array_block(56, records)});
}

// Per level four categories {unused word, 4 bit bytes}; then the group bytes.
Blob persist_store() {
  std::vector<Blob> levels;
  for (uint32_t l = 0; l < LevelRom::kLevels; l++) {
    std::vector<Blob> categories;
    for (uint8_t c = 0; c < 4; c++) categories.push_back(offset_block({bytes(4, 0), Blob{0x02, c, 0, 0}}));
    levels.push_back(offset_block(categories));
  }
  return offset_block({offset_block(levels), offset_block({bytes(4, 7), Blob{3, 3, 3, 3}})});
}

Blob sorted_ids(const std::vector<int32_t>& ids) {
  Blob b;
  put_be32(b, 0);
  put_be32(b, static_cast<uint32_t>(ids.size()));
  for (int32_t id : ids) put_be32(b, static_cast<uint32_t>(id));
  return b;
}

Blob type_id_table() {
  Blob b;
  put_be32(b, 0);
  put_be32(b, static_cast<uint32_t>(LevelRom::kTypeIds.size()));
  for (uint16_t id : LevelRom::kTypeIds) put_be16(b, id);
  // Two ids end at byte 12 and are padded to 16. A table of more than four ids would be cut off
  // here.
  b.resize(16, 0);
  return b;
}

Blob level_info(uint32_t level) {
  Blob b;
  put_f32(b, 1.0f);
  Blob rest(16, 0);
  // rest starts at byte 4 of the entry, so rest[6] is byte 10; level 1 gets 0x50 to 0x55.
  for (uint32_t k = 0; k < 6; k++) rest[6 + k] = static_cast<uint8_t>(0x40 + 0x10 * level + k);  // colours +10..+15
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

Blob collision(uint32_t level) {
  // The third block has 2 + level records, 40 bytes of data in level 0 and 60 in level 1, so the
  // two levels differ in size.
  return offset_block({planar_array_block(100, bytes(100, 8)), planar_array_block(16, bytes(48, 9)),
                       planar_array_block(20, bytes(20 * (2 + level), 10)), planar_array_block(20, bytes(20, 11))});
}

Blob placements(uint32_t level) {
  const uint32_t n = LevelRom::kPlacements[level];
  Blob records;
  for (uint32_t i = 0; i < n; i++) {
    Blob r;
    put_be32(r, 0);
    for (uint32_t k = 0; k < 3; k++) put_f32(r, 10.0f * static_cast<float>(i) + static_cast<float>(k));
    for (uint32_t k = 0; k < 3; k++) put_f32(r, 1.0f);
    put_be16(r, 0);
    put_be16(r, 0);
    put_be16(r, 0xFFFF);
    // Indexes kDescriptorKinds: i = 0 to 3 gives 0, 2, 1, 2, which are kinds 11, 13, 1 and 13.
    put_be16(r, static_cast<uint16_t>(i == 0 ? 0 : 1 + (i % 2)));  // a player first, then creatures and kind 13
    put_be16(r, static_cast<uint16_t>(100 * i));
    r.push_back(0);
    r.push_back(255);
    records.insert(records.end(), r.begin(), r.end());
  }
  return planar_array_block(40, records);
}

Blob events() {
  return offset_block({array_block(4, {}), array_block(20, {}), array_block(4, {}), array_block(20, {})});
}

Blob sorted_items() {
  Blob b;
  put_be32(b, 0);
  put_be32(b, 0);
  return b;
}

Blob stored(const Blob& b, bool packed) { return packed ? rnckit::pack_m1(b) : b; }

LevelRom build() {
  LevelRom r;
  rommaker::DataImage data;
  // Levels first: the directory holds them.
  std::vector<Blob> containers;
  r.level_entries.resize(LevelRom::kLevels);
  for (uint32_t l = 0; l < LevelRom::kLevels; l++) {
    // Packed in level 1 alone, so the image has both a plain and a packed grid; level_entries
    // keeps the packed form.
    Blob grid = bytes(40, static_cast<uint8_t>(20 + l));
    r.level_entries[l] = {level_info(l),
                          collision(l),
                          offset_block({offset_block({bytes(8, 12), array_block(28, {})})}),
                          placements(l),
                          stored(grid, l == 1),
                          offset_block({bytes(16, 13)}),
                          sorted_items(),
                          events()};
    containers.push_back(offset_block(r.level_entries[l]));
  }
  const Blob directory = offset_block(containers);

  // Position is the entry number that kPackedMain and main_entry_rom() use, so inserting an entry
  // in the middle means changing those too. These blobs stay unpacked; packing fills a separate
  // list.
  r.main_entries = {offset_block({type_data(), bytes(16, 30)}),
                    offset_block({descriptor(LevelRom::kDescriptorKinds[0], 0, 5),
                                  descriptor(LevelRom::kDescriptorKinds[1], 0x2000, 0),
                                  descriptor(LevelRom::kDescriptorKinds[2], 0, 0)}),
                    type_id_table(),
                    offset_block({bytes(32, 31)}),
                    object_types(),
                    directory,
                    persist_store(),
                    offset_block({array_block(4, {}), array_block(20, {})}),
                    offset_block({bytes(16, 32)}),
                    sorted_ids({1, 42}),
                    bytes(24, 33),
                    bytes(24, 34),
                    bytes(200, 35),
                    bytes(24, 36),
                    sorted_ids({7}),
                    offset_block({bytes(16, 37)}),
                    sorted_ids({8, 9}),
                    offset_block({bytes(16, 38)}),
                    offset_block({bytes(16, 39)})};
  std::vector<Blob> stored_main;
  for (uint32_t i = 0; i < LevelRom::kMainEntries; i++)
    stored_main.push_back(stored(r.main_entries[i], LevelRom::kPackedMain[i] != 0));
  const Blob main = offset_block(stored_main);
  // Runs one past the last entry, because main_entry_size() subtracts neighbouring offsets and
  // entry 18 needs the closing one.
  for (uint32_t i = 0; i <= LevelRom::kMainEntries; i++)
    r.main_offsets.push_back(uint32_t{main[4 + 4 * i]} << 24 | uint32_t{main[5 + 4 * i]} << 16 |
                             uint32_t{main[6 + 4 * i]} << 8 | main[7 + 4 * i]);
  // Entry 5 is the directory. It has to stay unpacked in kPackedMain, since the level addresses
  // below are its ROM address plus offsets in its plain bytes.
  const uint32_t directory_rom = r.main_entry_rom(5);
  for (uint32_t l = 0; l < LevelRom::kLevels; l++) {
    const uint32_t off = uint32_t{directory[4 + 4 * l]} << 24 | uint32_t{directory[5 + 4 * l]} << 16 |
                         uint32_t{directory[6 + 4 * l]} << 8 | directory[7 + 4 * l];
    r.level_rom.push_back(directory_rom + off);
  }
  data.put_rom_bytes(LevelRom::kMainRom, main.data(), main.size());
  r.rom = rommaker::make_rom({}, &data);
  return r;
}

}  // namespace

const LevelRom& level_rom() {
  // Built on the first call and kept until the program ends, so references to it stay valid
  // between tests.
  static const LevelRom built = build();
  return built;
}

}  // namespace worldtest
