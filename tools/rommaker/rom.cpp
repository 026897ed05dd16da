/*
 * Builds a cartridge image in memory in big-endian order, then converts and stores it. DataImage
 * gathers writes in a map from ROM offset to byte, and make_rom lays them down last, over filler
 * and header. Reordering works on a copy, which leaves the big-endian image available for hashing.
 * The two writers report failure through their bool result.
 */
#include "tools/rommaker/rom.h"

#include <xxhash.h>
#include <zip.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace rommaker {

uint32_t DataImage::rom_offset_of(uint32_t guest) {
  // The subtraction is unsigned, so an address below a range wraps to a huge value and one
  // comparison checks both ends. For example, 0x00400010 fails the first two tests and gives
  // 0xC4000 + 0x10 = 0xC4010 in the third.
  if (guest - kBootGuestAddr < kBootCopySize) return kBootRomOffset + (guest - kBootGuestAddr);
  if (guest - 0x00200400u < kBootCopySize) return kBootRomOffset + (guest - 0x00200400u);
  if (guest - kSection1Guest < kSection1Size) return kSection1Rom + (guest - kSection1Guest);
  throw std::out_of_range("guest address has no ROM bytes in the data image");
}

void DataImage::put_u8(uint32_t guest, uint8_t v) { m_bytes[rom_offset_of(guest)] = v; }
// The wider puts split down to put_u8, high byte first, so each byte's address is mapped
// separately.
void DataImage::put_u16(uint32_t guest, uint16_t v) {
  put_u8(guest, static_cast<uint8_t>(v >> 8));
  put_u8(guest + 1, static_cast<uint8_t>(v));
}
void DataImage::put_u32(uint32_t guest, uint32_t v) {
  put_u16(guest, static_cast<uint16_t>(v >> 16));
  put_u16(guest + 2, static_cast<uint16_t>(v));
}
void DataImage::put_f32(uint32_t guest, float v) { put_u32(guest, std::bit_cast<uint32_t>(v)); }
void DataImage::put_f64(uint32_t guest, double v) {
  uint64_t b = std::bit_cast<uint64_t>(v);
  put_u32(guest, static_cast<uint32_t>(b >> 32));
  put_u32(guest + 4, static_cast<uint32_t>(b));
}
void DataImage::put_bytes(uint32_t guest, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; i++) put_u8(guest + static_cast<uint32_t>(i), p[i]);
}
void DataImage::put_text(uint32_t guest, const std::string& text) { put_bytes(guest, text.c_str(), text.size() + 1); }
void DataImage::put_rom_u32(uint32_t rom_offset, uint32_t v) {
  for (int i = 0; i < 4; i++) m_bytes[rom_offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void DataImage::put_rom_bytes(uint32_t rom_offset, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; i++) m_bytes[rom_offset + static_cast<uint32_t>(i)] = p[i];
}

std::vector<uint8_t> make_rom(const RomOptions& o, const DataImage* data) {
  std::vector<uint8_t> rom(o.size);
  // xorshift32: cheap, deterministic filler so every image has its own digest.
  uint32_t x = o.seed ? o.seed : 1;
  // The state must start nonzero, because xorshift keeps zero at zero. Only whole words are
  // filled; a tail of 1 to 3 bytes keeps the vector's zeros.
  for (size_t i = 0; o.noise && i + 4 <= rom.size(); i += 4) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rom[i] = static_cast<uint8_t>(x >> 24);
    rom[i + 1] = static_cast<uint8_t>(x >> 16);
    rom[i + 2] = static_cast<uint8_t>(x >> 8);
    rom[i + 3] = static_cast<uint8_t>(x);
  }
  auto put32 = [&](size_t off, uint32_t v) {
    if (off + 4 > rom.size()) return;
    for (int i = 0; i < 4; i++) rom[off + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  if (rom.size() >= 0x40) {
    put32(0x00, 0x80371240);      // PI settings: big-endian marker
    put32(0x04, 0x0000000F);      // clock rate
    put32(0x08, kBootGuestAddr);  // boot address
    put32(0x0C, 0x0000144B);      // libultra release
    put32(0x10, 0);               // checksums: not checked by anything here
    put32(0x14, 0);
    put32(0x18, 0);
    put32(0x1C, 0);
    for (size_t i = 0; i < 20; i++)
      rom[0x20 + i] = i < o.internal_name.size() ? static_cast<uint8_t>(o.internal_name[i]) : ' ';
    rom[0x34] = rom[0x35] = rom[0x36] = rom[0x37] = rom[0x38] = rom[0x39] = rom[0x3A] = 0;
    // Short codes are padded with zeros, unlike the name's spaces: "KR" gives 4B 52 00 00.
    for (size_t i = 0; i < 4; i++) rom[0x3B + i] = i < o.game_code.size() ? static_cast<uint8_t>(o.game_code[i]) : 0;
    rom[0x3F] = 0;  // version
  }
  // Runs after the header is written, so raw ROM offsets below 0x40 can replace header bytes.
  // Offsets past the image's end are dropped.
  if (data) {
    for (const auto& [off, b] : data->bytes())
      if (off < rom.size()) rom[off] = b;
  }
  return rom;
}

std::vector<uint8_t> to_byte_order(const std::vector<uint8_t>& be, ByteOrder order) {
  std::vector<uint8_t> out = be;
  // Rounds down to a multiple of 4, so 10 bytes give 8 to swap. The word 80 37 12 40 becomes 37 80
  // 40 12 in v64 and 40 12 37 80 in n64.
  size_t whole = be.size() & ~size_t{3};
  if (order == ByteOrder::v64) {
    for (size_t i = 0; i < whole; i += 2) std::swap(out[i], out[i + 1]);
  } else if (order == ByteOrder::n64) {
    for (size_t i = 0; i < whole; i += 4) {
      std::swap(out[i], out[i + 3]);
      std::swap(out[i + 1], out[i + 2]);
    }
  }
  return out;
}

uint64_t xxh3(const std::vector<uint8_t>& bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

uint64_t default_rom_xxh3() { return xxh3(make_rom()); }

bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends here as false, since the stream is already in a failed state when
  // write is called.
  return static_cast<bool>(f);
}

bool write_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const ZipMember& m : members) {
    if (!m.name.empty() && m.name.back() == '/') {
      if (zip_dir_add(z, m.name.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
        zip_discard(z);
        return false;
      }
      continue;
    }
    // libzip reads the buffer at zip_close; the members outlive the call.
    zip_source_t* src = zip_source_buffer(z, m.bytes.data(), m.bytes.size(), 0);
    if (!src) {
      zip_discard(z);
      return false;
    }
    zip_int64_t idx = zip_file_add(z, m.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // The archive takes over the source only when the add succeeds, so on failure it must be freed
    // here before the archive is discarded.
    if (idx < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), m.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
  }
  // libzip compresses and writes the members at this point, so errors in the output file show up
  // in this result.
  return zip_close(z) == 0;
}

}  // namespace rommaker
