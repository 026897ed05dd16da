// Offers: a synthetic cartridge image with the game's level data: a main
// data container of 19 entries and a level directory of two levels of 8
// entries each, as big-endian bytes in the ROM, some entries packed with
// the test RNC packer and the level's ArrayBlocks stored planar.
//
// For tests that boot the World and start levels through the real resource
// manager (tests/kernel/support/resource_fixture.h). The contents are small
// but shaped as the loaders expect: descriptors, a type-id table, type data
// with a 28-byte type record, object types, a persistence store, start
// points, collision blocks, placements and empty event tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace worldtest {

using Blob = std::vector<uint8_t>;

struct LevelRom {
  static constexpr uint32_t kMainRom = 0x00500000;
  static constexpr uint32_t kMainEntries = 19;
  static constexpr uint32_t kLevels = 2;
  static constexpr uint32_t kLevelEntries = 8;
  // Type ids of the type-id table (main entry 2), by type index; the first
  // has type data with a record, 6202 is absent.
  static constexpr std::array<uint16_t, 2> kTypeIds = {6200, 7000};
  static constexpr std::array<uint32_t, 7> kTypeRecord = {0x11111111, 0x22222222, 0x33333333, 0x44444444,
                                                          0x55555555, 0x66666666, 0x77777777};
  // Object types (main entry 4, entry 2): the type-data index of each.
  static constexpr std::array<int32_t, 2> kObjectTypeIndex = {-1, 1};
  static constexpr uint32_t kObjectOffset = 0x10;  // word k of a type's nine offsets is kObjectOffset * (k + 1)
  // Descriptor kinds of the placement types (main entry 1).
  static constexpr std::array<int32_t, 3> kDescriptorKinds = {11, 1, 13};
  static constexpr std::array<uint32_t, kLevels> kPlacements = {3, 4};  // level i's placement count
  static constexpr std::array<uint32_t, kMainEntries> kPackedMain = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                     0, 0, 1, 0, 0, 0, 0, 0, 0};

  Blob rom;                                      // the whole image
  std::vector<Blob> main_entries;                // as loaded: packed entries unpacked
  std::vector<uint32_t> main_offsets;            // the main table's count + 1 offsets
  std::vector<std::vector<Blob>> level_entries;  // [level][entry] as stored
  std::vector<uint32_t> level_rom;               // ROM address of level i's container

  uint32_t main_entry_rom(uint32_t i) const { return kMainRom + main_offsets[i]; }
  uint32_t main_entry_size(uint32_t i) const { return main_offsets[i + 1] - main_offsets[i]; }
};

const LevelRom& level_rom();

}  // namespace worldtest
