// Synthetic cartridge images for tests: a deterministic 16 MiB big-endian
// image with a valid header, in any of the three byte orders, optionally
// zipped, with a data image placed where the boot copy puts it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lib/guest/memory_map.h"

namespace rommaker {

inline constexpr uint32_t kRomSize = 16u << 20;
inline constexpr uint32_t kBootRomOffset = 0x1000;                         // boot copy: 1 MiB from here
inline constexpr uint32_t kBootGuestAddr = guest::memory_map::kGameEntry;  // ... to here
inline constexpr uint32_t kBootCopySize = 0x100000;
inline constexpr uint32_t kSection1Rom = 0xC4000;  // paged code section
inline constexpr uint32_t kSection1Guest = 0x00400000;
inline constexpr uint32_t kSection1Size = 0x16EA0;

// Bytes to place at guest addresses. An address is taken as KSEG0
// (0x80000400..0x800FFFFF+0x400: the boot copy), as the code view
// (0x00200400..: the same bytes) or as the paged section 1 (0x00400000..),
// and turned into the ROM offset its bytes come from.
class DataImage {
 public:
  void put_u8(uint32_t guest, uint8_t v);
  void put_u16(uint32_t guest, uint16_t v);
  void put_u32(uint32_t guest, uint32_t v);
  void put_f32(uint32_t guest, float v);
  void put_f64(uint32_t guest, double v);
  void put_bytes(uint32_t guest, const void* data, size_t n);
  void put_text(uint32_t guest, const std::string& text);  // with its terminating zero
  // Raw ROM bytes (big-endian offsets into the image).
  void put_rom_u32(uint32_t rom_offset, uint32_t v);
  void put_rom_bytes(uint32_t rom_offset, const void* data, size_t n);

  // ROM offset of a guest address; throws std::out_of_range when none.
  static uint32_t rom_offset_of(uint32_t guest);
  const std::map<uint32_t, uint8_t>& bytes() const { return m_bytes; }

 private:
  std::map<uint32_t, uint8_t> m_bytes;  // ROM offset -> byte
};

struct RomOptions {
  std::string internal_name = "Tumbleford";  // header 0x20, 20 bytes, space-padded
  std::string game_code = "KRGV";            // header 0x3B..0x3E
  uint32_t size = kRomSize;
  uint32_t seed = 0x5EED1234;  // fills everything outside the header
  bool noise = true;           // false: zeros outside the header instead
};

enum class ByteOrder { z64, v64, n64 };

// The big-endian image.
std::vector<uint8_t> make_rom(const RomOptions& options = {}, const DataImage* data = nullptr);
// The image as stored in a file of the given byte order (sizes not a multiple
// of 4 keep their tail as it is).
std::vector<uint8_t> to_byte_order(const std::vector<uint8_t>& big_endian, ByteOrder order);
uint64_t xxh3(const std::vector<uint8_t>& bytes);

// XXH3 of make_rom() with default options: the digest the test build expects.
uint64_t default_rom_xxh3();

bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

struct ZipMember {
  std::string name;  // ending in "/" makes a folder entry
  std::vector<uint8_t> bytes;
  bool store = false;  // store instead of deflate
};
// Writes a zip archive with libzip. Returns false on any error.
bool write_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members);

}  // namespace rommaker
