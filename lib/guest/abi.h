// The o32 calling convention as the game uses it, and the mechanical adapter
// from the translated shape (rdram, ctx) to a typed routine
// R name(Guest&, Args...).
//
// Argument placement: argument words are numbered slots; slots 0..3 are
// a0..a3, slot k >= 4 is the guest word at sp + 4k (the 5th argument at
// sp + 16). A float or double travels in f12 (first argument) or f14 (second)
// only when every argument before it is a float or double; any other float
// travels as its bit pattern in its integer slot. 64-bit values (integers and
// doubles outside the FPRs) start at an even slot and take two, high word
// first. Results: 32-bit and narrower in v0 (sign-extended into the slot),
// 64-bit integers in v0 (high) and v1 (low), float and double in f0.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "lib/guest/guest.h"
#include "lib/guest/routine.h"

namespace guest::abi {

template <class T>
inline constexpr bool is_float_v = std::is_same_v<T, float> || std::is_same_v<T, double>;

template <class T>
inline constexpr bool is_arg_type_v = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, Unread>;

struct ArgLoc {
  int slot;  // first integer slot the argument occupies
  int fpr;   // FPR number, or -1 when it travels in integer slots
};

template <class... A>
struct Layout {
  static constexpr int count = sizeof...(A);
  struct Result {
    std::array<ArgLoc, sizeof...(A) + 1> locs{};  // +1 keeps the array non-empty
    int slots = 0;                                // integer slots used in all
  };
  static constexpr Result compute() {
    Result r;
    int slot = 0, i = 0;
    bool all_float = true;
    auto place = [&](auto tag) {
      using T = typename decltype(tag)::type;
      static_assert(is_arg_type_v<T>, "guest arguments are integers, floats or enums");
      constexpr bool wide = sizeof(T) == 8;
      if (wide) slot = (slot + 1) & ~1;
      int fpr = (is_float_v<T> && all_float && i < 2) ? 12 + 2 * i : -1;
      if (!is_float_v<T>) all_float = false;
      r.locs[i] = ArgLoc{slot, fpr};
      slot += wide ? 2 : 1;
      i++;
    };
    (place(std::type_identity<A>{}), ...);
    (void)place;
    r.slots = slot;
    return r;
  }
  static constexpr Result value = compute();
};

inline uint32_t read_slot(const Guest& g, int slot) { return slot < 4 ? g.gpr(reg::a0 + slot) : g.stack_arg(slot); }
inline void write_slot(Guest& g, int slot, uint32_t v) {
  if (slot < 4)
    g.set_gpr(reg::a0 + slot, v);
  else
    g.write_u32(g.sp() + 4u * static_cast<uint32_t>(slot), v);
}

template <class T>
T read_arg([[maybe_unused]] const Guest& g, [[maybe_unused]] ArgLoc loc) {
  if constexpr (std::is_same_v<T, Unread>) {
    return Unread{};
  } else if constexpr (std::is_same_v<T, float>) {
    if (loc.fpr >= 0) return g.fpr_f32(loc.fpr);
    return std::bit_cast<float>(read_slot(g, loc.slot));
  } else if constexpr (std::is_same_v<T, double>) {
    if (loc.fpr >= 0) return g.fpr_f64(loc.fpr);
    uint64_t v = (static_cast<uint64_t>(read_slot(g, loc.slot)) << 32) | read_slot(g, loc.slot + 1);
    return std::bit_cast<double>(v);
  } else if constexpr (std::is_same_v<T, bool>) {
    return read_slot(g, loc.slot) != 0;
  } else if constexpr (sizeof(T) == 8) {
    uint64_t v = (static_cast<uint64_t>(read_slot(g, loc.slot)) << 32) | read_slot(g, loc.slot + 1);
    return static_cast<T>(v);
  } else {
    return static_cast<T>(read_slot(g, loc.slot));
  }
}

template <class T>
void write_arg([[maybe_unused]] Guest& g, [[maybe_unused]] ArgLoc loc, [[maybe_unused]] T v) {
  if constexpr (std::is_same_v<T, Unread>) {
    // The callee never reads it; the slot keeps whatever it held.
  } else if constexpr (std::is_same_v<T, float>) {
    if (loc.fpr >= 0)
      g.set_fpr_f32(loc.fpr, v);
    else
      write_slot(g, loc.slot, std::bit_cast<uint32_t>(v));
  } else if constexpr (std::is_same_v<T, double>) {
    if (loc.fpr >= 0) {
      g.set_fpr_f64(loc.fpr, v);
    } else {
      uint64_t b = std::bit_cast<uint64_t>(v);
      write_slot(g, loc.slot, static_cast<uint32_t>(b >> 32));
      write_slot(g, loc.slot + 1, static_cast<uint32_t>(b));
    }
  } else if constexpr (sizeof(T) == 8) {
    uint64_t b = static_cast<uint64_t>(v);
    write_slot(g, loc.slot, static_cast<uint32_t>(b >> 32));
    write_slot(g, loc.slot + 1, static_cast<uint32_t>(b));
  } else if constexpr (std::is_enum_v<T>) {
    write_slot(g, loc.slot, static_cast<uint32_t>(static_cast<int64_t>(v)));
  } else {
    // Narrow signed values reach the slot sign-extended, unsigned ones zero-extended.
    write_slot(g, loc.slot, static_cast<uint32_t>(static_cast<int64_t>(v)));
  }
}

template <class R>
void write_result(Guest& g, R v) {
  static_assert(is_arg_type_v<R>, "guest results are integers, floats or enums");
  if constexpr (std::is_same_v<R, float>) {
    g.set_fpr_f32(0, v);
  } else if constexpr (std::is_same_v<R, double>) {
    g.set_fpr_f64(0, v);
  } else if constexpr (sizeof(R) == 8) {
    uint64_t b = static_cast<uint64_t>(v);
    g.set_gpr(reg::v0, static_cast<uint32_t>(b >> 32));
    g.set_gpr(reg::v1, static_cast<uint32_t>(b));
  } else {
    g.set_gpr(reg::v0, static_cast<uint32_t>(static_cast<int64_t>(v)));
  }
}

template <class R>
R read_result(const Guest& g) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<R, float>) {
    return g.fpr_f32(0);
  } else if constexpr (std::is_same_v<R, double>) {
    return g.fpr_f64(0);
  } else if constexpr (std::is_same_v<R, bool>) {
    return g.v0() != 0;
  } else if constexpr (sizeof(R) == 8) {
    return static_cast<R>((static_cast<uint64_t>(g.v0()) << 32) | g.v1());
  } else {
    return static_cast<R>(g.v0());
  }
}

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(Guest&, A...)> {
  using result = R;
  using layout = Layout<std::decay_t<A>...>;
  using args = std::tuple<std::decay_t<A>...>;
};

// The translated-shape entry of a typed routine.
template <auto Fn>
void entry(uint8_t* rdram, recomp_context* ctx) {
  using Sig = Signature<decltype(Fn)>;
  using R = typename Sig::result;
  Guest g(rdram, ctx);
  constexpr auto L = Sig::layout::value;
  auto call = [&]<size_t... I>(std::index_sequence<I...>)->R {
    return Fn(g, read_arg<std::tuple_element_t<I, typename Sig::args>>(g, L.locs[I])...);
  };
  constexpr size_t n = std::tuple_size_v<typename Sig::args>;
  if constexpr (std::is_void_v<R>) {
    call(std::make_index_sequence<n>{});
  } else {
    write_result<R>(g, call(std::make_index_sequence<n>{}));
  }
}

}  // namespace guest::abi
