// Typed offsets of guest record fields and bit ranges inside words.
#pragma once

#include <cstdint>
#include <type_traits>

namespace guest {

// A field of type T at a byte offset inside a guest record. Width and
// signedness travel with the offset. Guest pointers are uint32_t fields.
template <class T>
struct Field {
  using type = T;
  uint32_t off;
  constexpr uint32_t end() const { return off + sizeof(T); }
};

// count elements of T, stride bytes apart (sizeof(T) unless given).
template <class T, uint32_t Count, uint32_t Stride = sizeof(T)>
struct ArrayField {
  using type = T;
  static constexpr uint32_t count = Count;
  static constexpr uint32_t stride = Stride;
  uint32_t off;
  constexpr Field<T> operator[](uint32_t i) const { return Field<T>{off + i * Stride}; }
  constexpr uint32_t end() const { return off + (Count - 1) * Stride + sizeof(T); }
};

// A bit range of a 32-bit word: Pos is the lowest bit, Width the bit count.
template <unsigned Pos, unsigned Width>
struct Bits {
  static_assert(Width >= 1 && Pos + Width <= 32);
  static constexpr uint32_t mask = (Width == 32 ? 0xFFFFFFFFu : ((1u << Width) - 1u)) << Pos;
  static constexpr uint32_t get(uint32_t word) { return (word & mask) >> Pos; }
  static constexpr uint32_t set(uint32_t word, uint32_t value) { return (word & ~mask) | ((value << Pos) & mask); }
};

}  // namespace guest
