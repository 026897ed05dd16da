// Guest memory accessors. Guest address A lies at rdram + image_offset(A),
// that is (A - kKseg0) mod 2^32. Words are stored in host order, so a byte
// lives at A ^ 3 and a half-word at A ^ 2; a 64-bit value is two words, the
// high word at A.
// Never overlay host structs or memcpy guest bytes as if they were host bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "lib/guest/address.h"
#include "lib/guest/field.h"

namespace gmem {

using guest::kKseg0;

inline uint8_t* host_ptr(uint8_t* rdram, uint32_t a) { return rdram + guest::image_offset(a); }
inline const uint8_t* host_ptr(const uint8_t* rdram, uint32_t a) { return rdram + guest::image_offset(a); }

inline uint8_t u8(const uint8_t* rdram, uint32_t a) { return *host_ptr(rdram, a ^ 3); }
inline int8_t s8(const uint8_t* rdram, uint32_t a) { return static_cast<int8_t>(u8(rdram, a)); }
inline uint16_t u16(const uint8_t* rdram, uint32_t a) {
  uint16_t v;
  std::memcpy(&v, host_ptr(rdram, a ^ 2), 2);
  return v;
}
inline int16_t s16(const uint8_t* rdram, uint32_t a) { return static_cast<int16_t>(u16(rdram, a)); }
inline uint32_t u32(const uint8_t* rdram, uint32_t a) {
  uint32_t v;
  std::memcpy(&v, host_ptr(rdram, a), 4);
  return v;
}
inline int32_t s32(const uint8_t* rdram, uint32_t a) { return static_cast<int32_t>(u32(rdram, a)); }
inline uint64_t u64(const uint8_t* rdram, uint32_t a) {
  return (static_cast<uint64_t>(u32(rdram, a)) << 32) | u32(rdram, a + 4);
}
inline int64_t s64(const uint8_t* rdram, uint32_t a) { return static_cast<int64_t>(u64(rdram, a)); }
inline float f32(const uint8_t* rdram, uint32_t a) { return std::bit_cast<float>(u32(rdram, a)); }
inline double f64(const uint8_t* rdram, uint32_t a) { return std::bit_cast<double>(u64(rdram, a)); }

inline void write_u8(uint8_t* rdram, uint32_t a, uint8_t v) { *host_ptr(rdram, a ^ 3) = v; }
inline void write_s8(uint8_t* rdram, uint32_t a, int8_t v) { write_u8(rdram, a, static_cast<uint8_t>(v)); }
inline void write_u16(uint8_t* rdram, uint32_t a, uint16_t v) { std::memcpy(host_ptr(rdram, a ^ 2), &v, 2); }
inline void write_s16(uint8_t* rdram, uint32_t a, int16_t v) { write_u16(rdram, a, static_cast<uint16_t>(v)); }
inline void write_u32(uint8_t* rdram, uint32_t a, uint32_t v) { std::memcpy(host_ptr(rdram, a), &v, 4); }
inline void write_s32(uint8_t* rdram, uint32_t a, int32_t v) { write_u32(rdram, a, static_cast<uint32_t>(v)); }
inline void write_u64(uint8_t* rdram, uint32_t a, uint64_t v) {
  write_u32(rdram, a, static_cast<uint32_t>(v >> 32));
  write_u32(rdram, a + 4, static_cast<uint32_t>(v));
}
inline void write_s64(uint8_t* rdram, uint32_t a, int64_t v) { write_u64(rdram, a, static_cast<uint64_t>(v)); }
inline void write_f32(uint8_t* rdram, uint32_t a, float v) { write_u32(rdram, a, std::bit_cast<uint32_t>(v)); }
inline void write_f64(uint8_t* rdram, uint32_t a, double v) { write_u64(rdram, a, std::bit_cast<uint64_t>(v)); }

// Typed access by the value's type, for record fields.
template <class T>
T read(const uint8_t* rdram, uint32_t a) {
  static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
  if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(read<std::underlying_type_t<T>>(rdram, a));
  } else if constexpr (sizeof(T) == 1) {
    return std::bit_cast<T>(u8(rdram, a));
  } else if constexpr (sizeof(T) == 2) {
    return std::bit_cast<T>(u16(rdram, a));
  } else if constexpr (sizeof(T) == 4) {
    return std::bit_cast<T>(u32(rdram, a));
  } else {
    static_assert(sizeof(T) == 8);
    return std::bit_cast<T>(u64(rdram, a));
  }
}

template <class T>
void write(uint8_t* rdram, uint32_t a, T v) {
  static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
  if constexpr (std::is_enum_v<T>) {
    write(rdram, a, static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (sizeof(T) == 1) {
    write_u8(rdram, a, std::bit_cast<uint8_t>(v));
  } else if constexpr (sizeof(T) == 2) {
    write_u16(rdram, a, std::bit_cast<uint16_t>(v));
  } else if constexpr (sizeof(T) == 4) {
    write_u32(rdram, a, std::bit_cast<uint32_t>(v));
  } else {
    static_assert(sizeof(T) == 8);
    write_u64(rdram, a, std::bit_cast<uint64_t>(v));
  }
}

// Record fields: rec is the record's guest address.
template <class T>
T read(const uint8_t* rdram, uint32_t rec, guest::Field<T> f) {
  return read<T>(rdram, rec + f.off);
}
template <class T>
void write(uint8_t* rdram, uint32_t rec, guest::Field<T> f, std::type_identity_t<T> v) {
  write<T>(rdram, rec + f.off, v);
}

// Big-endian values at any alignment: the guest sees memory as a big-endian
// byte stream, so these read what a guest byte-by-byte parser would.
inline uint16_t be_u16(const uint8_t* rdram, uint32_t a) {
  return static_cast<uint16_t>((u8(rdram, a) << 8) | u8(rdram, a + 1));
}
inline uint32_t be_u32(const uint8_t* rdram, uint32_t a) {
  return (static_cast<uint32_t>(be_u16(rdram, a)) << 16) | be_u16(rdram, a + 2);
}

// Byte ranges in guest order (guest byte i of the range is host byte i).
void copy_to_host(const uint8_t* rdram, void* dst, uint32_t src, size_t n);
void copy_from_host(uint8_t* rdram, uint32_t dst, const void* src, size_t n);
// Within guest memory, with memmove semantics for overlapping ranges.
void copy(uint8_t* rdram, uint32_t dst, uint32_t src, size_t n);
void fill(uint8_t* rdram, uint32_t dst, uint8_t value, size_t n);

// Reads consecutive big-endian values from guest memory.
class Reader {
 public:
  Reader(const uint8_t* rdram, uint32_t addr) : m_rdram(rdram), m_addr(addr) {}
  uint8_t u8() { return gmem::u8(m_rdram, m_addr++); }
  uint16_t u16() {
    uint16_t v = be_u16(m_rdram, m_addr);
    m_addr += 2;
    return v;
  }
  uint32_t u32() {
    uint32_t v = be_u32(m_rdram, m_addr);
    m_addr += 4;
    return v;
  }
  void skip(uint32_t n) { m_addr += n; }
  uint32_t addr() const { return m_addr; }

 private:
  const uint8_t* m_rdram;
  uint32_t m_addr;
};

}  // namespace gmem
