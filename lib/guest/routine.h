// Typed handles of guest routines. A symbol header declares each routine once,
// address and guest signature together:
//
//   inline constexpr Routine<void(uint32_t dst, uint32_t src, uint32_t verts, Unread, uint32_t tris)>
//   tri_build{0x0026D0F8};
//
// The handle converts to its address wherever an address is wanted (tables,
// lookups, traces, arithmetic), while its registration and every call_guest by
// handle are checked against the signature when they compile.
//
// Signatures hold only what travels in registers and stack words: integers of
// up to 64 bits, float, double and Unread. An enum of the routine's own code is
// declared as its underlying integer, so symbol headers need no game header.
#pragma once

#include <cstdint>
#include <type_traits>

namespace guest {

// An argument slot the callee does not read. It keeps its place, so every
// later argument lands where the callee looks; callers pass `unread`, and
// nothing is written to the slot.
struct Unread {
  friend constexpr bool operator==(Unread, Unread) = default;
};
inline constexpr Unread unread{};

// How the registered host function takes its arguments: typed (a C++
// function the ABI adapter calls) or as a hook (the translated shape, reading
// its registers itself). Callers see the same typed signature either way.
enum class Shape { typed, hook };

template <class Sig, Shape = Shape::typed>
struct Routine;

template <class R, class... A, Shape S>
struct Routine<R(A...), S> {
  using Result = R;
  using Signature = R(A...);
  static constexpr Shape shape = S;
  uint32_t addr;
  constexpr operator uint32_t() const { return addr; }
};

// A routine that takes a variable number of argument words after its fixed
// ones (the game's print family): the fixed ones are checked, the rest are
// placed by their own types.
template <class R, class... A, Shape S>
struct Routine<R(A..., ...), S> {
  using Result = R;
  using Signature = R(A..., ...);
  static constexpr Shape shape = S;
  uint32_t addr;
  constexpr operator uint32_t() const { return addr; }
};

template <class Sig>
using Hook = Routine<Sig, Shape::hook>;

template <class T>
struct is_routine : std::false_type {};
template <class Sig, Shape S>
struct is_routine<Routine<Sig, S>> : std::true_type {};
template <class T>
inline constexpr bool is_routine_v = is_routine<std::remove_cvref_t<T>>::value;

namespace abi {

// How a value travels: by this class, a caller's argument of another C++ type
// may fill a slot (an int literal for a uint32_t), but never one of another
// class (a float for an integer, a double for a float, 32 for 64 bits).
enum class Kind { int32, int64, f32, f64, unread, other };

template <class T>
constexpr Kind kind_of() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_void_v<U>)
    return Kind::other;
  else if constexpr (std::is_same_v<U, float>)
    return Kind::f32;
  else if constexpr (std::is_same_v<U, double>)
    return Kind::f64;
  else if constexpr (std::is_same_v<U, Unread>)
    return Kind::unread;
  else if constexpr ((std::is_integral_v<U> || std::is_enum_v<U>)&&sizeof(U) <= 4)
    return Kind::int32;
  else if constexpr ((std::is_integral_v<U> || std::is_enum_v<U>)&&sizeof(U) == 8)
    return Kind::int64;
  else
    return Kind::other;
}

// The type a declared parameter and a defined one share: an enum stands for
// its underlying integer.
template <class T, bool = std::is_enum_v<T>>
struct plain {
  using type = T;
};
template <class T>
struct plain<T, true> {
  using type = std::underlying_type_t<T>;
};
template <class T>
using plain_t = typename plain<std::remove_cvref_t<T>>::type;

}  // namespace abi

}  // namespace guest
