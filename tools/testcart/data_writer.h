// Values of the game's data image written at their guest addresses, either
// straight into a test's guest memory or into the data image of a ROM (the
// test cartridge's, a synthetic one), which the boot copy then puts there.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "tools/rommaker/rom.h"

namespace testcart {

// A small handle, passed by value; made from either target where one is asked for.
class DataImageWriter {
 public:
  DataImageWriter(guest::Guest& g) : m_g(&g) {}
  DataImageWriter(rommaker::DataImage& image) : m_image(&image) {}

  template <class T>
  void put(guest::Global<T> at, std::type_identity_t<T> v) {
    if constexpr (std::is_same_v<T, float>)
      put_f32(at.addr, v);
    else if constexpr (std::is_same_v<T, double>)
      put_f64(at.addr, v);
    else if constexpr (sizeof(T) == 1)
      put_u8(at.addr, static_cast<uint8_t>(v));
    else if constexpr (sizeof(T) == 2)
      put_u16(at.addr, static_cast<uint16_t>(v));
    else if constexpr (sizeof(T) == 4)
      put_u32(at.addr, static_cast<uint32_t>(v));
    else
      put_u64(at.addr, static_cast<uint64_t>(v));
  }

  // Words that have no name of their own (tables, test data).
  void put_u8(uint32_t addr, uint8_t v);
  void put_u16(uint32_t addr, uint16_t v);
  void put_u32(uint32_t addr, uint32_t v);
  void put_u64(uint32_t addr, uint64_t v);
  void put_f32(uint32_t addr, float v) { put_u32(addr, std::bit_cast<uint32_t>(v)); }
  void put_f64(uint32_t addr, double v) { put_u64(addr, std::bit_cast<uint64_t>(v)); }
  void put_text(uint32_t addr, const char* text);  // with its terminating zero

 private:
  guest::Guest* m_g = nullptr;  // one of the two
  rommaker::DataImage* m_image = nullptr;
};

}  // namespace testcart
