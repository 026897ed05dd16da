// The test cartridge: a 16 MiB big-endian image that holds the least a whole
// game session needs (boot data, the front-end menus, one level, a sound
// bank), every byte made here from the game's data formats.
//
// Each module adds the records it owns to one Cart: bytes at guest addresses
// of the game's data image (the boot copy and the paged section), raw or
// RNC-packed blocks in free ROM space, and the entries of the game's main data
// container, which sits at the fixed ROM address the kernel hands to the
// world's boot. A guest address, a ROM range and a main entry each have one
// writer; a second write of any of them throws std::logic_error.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/rommaker/rom.h"

namespace testcart {

using Blob = std::vector<uint8_t>;

// Big-endian writers and the game's offset block: a count, count + 1 offsets
// from the block's start (the header padded to 8 bytes), then the entries.
void put_be16(Blob& b, uint16_t v);
void put_be32(Blob& b, uint32_t v);
void put_f32(Blob& b, float v);
Blob offset_block(const std::vector<Blob>& entries);
// Size of an offset block's header of count entries.
constexpr uint32_t offset_block_header(size_t count) { return (4 * static_cast<uint32_t>(count) + 15) & ~7u; }

inline constexpr uint32_t kMainContainerRom = 0x009C8EFC;  // the kernel's data_rom_address
inline constexpr uint32_t kMainEntries = 19;
// Free ROM space for place(): from the end of the boot copy up to the main
// container, which takes the rest of the image.
inline constexpr uint32_t kFreeRomStart = rommaker::kBootRomOffset + rommaker::kBootCopySize;

class Cart {
 public:
  // Bytes at guest addresses of the game's data image (the boot copy, the paged section).
  rommaker::DataImage& data() { return m_data; }
  const rommaker::DataImage& data() const { return m_data; }

  // Raw bytes in free ROM space (outside the header, the boot copy and the
  // main container); returns the ROM offset.
  uint32_t place(const Blob& bytes, uint32_t align = 16);
  // As place(), RNC-packed (method 1) the way the game's loaders unpack it.
  uint32_t place_packed(const Blob& unpacked, uint32_t align = 16);
  // Bytes at a fixed ROM offset of free space.
  void place_at(uint32_t rom_offset, const Blob& bytes);

  // Entry i of the main data container, as stored (packed or not).
  void set_main_entry(uint32_t i, Blob stored);
  // ROM address of main entry i; every entry must be set.
  uint32_t main_entry_rom(uint32_t i) const;

  // The 16 MiB big-endian image, deterministic: the same calls give the same bytes.
  std::vector<uint8_t> image() const;

 private:
  Blob main_container() const;

  rommaker::DataImage m_data;
  std::map<uint32_t, Blob> m_placed;  // ROM offset -> bytes
  std::vector<std::optional<Blob>> m_main = std::vector<std::optional<Blob>>(kMainEntries);
};

void add_boot(Cart& c);   // kernel words, thread priorities, mode table, memory map
void add_menus(Cart& c);  // the front-end menus, save screens, fonts and images
void add_level(Cart& c);  // the world's shared data and the level
void add_sound(Cart& c);  // the sound bank, music and spoken line

// Every module's records: the whole test cartridge.
Cart make_cart();

}  // namespace testcart
