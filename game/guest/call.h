// Calls a guest routine by guest address through the runtime's lookup, the
// way every call into another subsystem and through a guest function pointer
// is made.
//
// By handle (`call_guest(g, sym::sound_start, id, actor)`) the arguments are
// checked against the routine's declared signature when the call compiles:
// their number, and their kind (integer, 64-bit integer, float, double,
// Unread); each is then placed as the declared parameter and the result read
// as the declared result.
//
// By address (`call_guest<R>(g, addr, args...)`), for routines named by game
// data, arguments are placed by their own C++ types (pass 1.0f, not 1.0, for
// a float) and the result is read as R.
#pragma once

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>
#include <type_traits>

#include "lib/guest/abi.h"
#include "lib/guest/routine.h"
#include "lib/runtime/sections.h"

namespace guest {

namespace detail {

template <class R, class... A>
R call_at(Guest& g, uint32_t addr, A... args) {
  recomp_func_t* fn = rt::get_function(addr);
  constexpr auto L = abi::Layout<A...>::value;
  // The callee may spill a0..a3 into the 16-byte home area at its sp; give
  // it (and any stack arguments) an area of its own below ours.
  constexpr uint32_t frame = (static_cast<uint32_t>(std::max(L.slots, 4)) * 4u + 7u) & ~7u;
  uint32_t old_sp = g.sp();
  g.set_sp(old_sp - frame);
  size_t i = 0;
  (abi::write_arg<A>(g, L.locs[i++], args), ...);
  (void)i;
  fn(g.rdram(), g.ctx());
  g.set_sp(old_sp);
  return abi::read_result<R>(g);
}

// A routine's handle passed as an argument is its address.
template <class A>
constexpr abi::Kind arg_kind() {
  if constexpr (is_routine_v<A>)
    return abi::Kind::int32;
  else
    return abi::kind_of<A>();
}

template <class P, class A>
inline constexpr bool arg_fits_v = abi::kind_of<P>() == arg_kind<A>() && arg_kind<A>() != abi::Kind::other;

// A variable argument travels as its own type; a handle as its address.
template <class A>
using plain_arg_t = std::conditional_t<is_routine_v<A>, uint32_t, std::remove_cvref_t<A>>;

template <class P, class A>
constexpr P to_param(A a) {
  if constexpr (std::is_same_v<P, Unread>) {
    return Unread{};
  } else {
    return static_cast<P>(a);  // a handle converts to its address
  }
}

}  // namespace detail

template <class A>
inline constexpr abi::Kind arg_kind_v = detail::arg_kind<A>();

// The result type of a call by handle: the declared one, or one the caller
// names that travels the same way (int32_t for a declared uint32_t, or void
// to drop it).
struct DeclaredResult {};

template <class Want, class R>
using CallResult = std::conditional_t<std::is_same_v<Want, DeclaredResult>, R, Want>;

template <class Want = DeclaredResult, class R, class... P, Shape S, class... A>
CallResult<Want, R> call_guest(Guest& g, Routine<R(P...), S> routine, A... args) {
  static_assert(sizeof...(A) == sizeof...(P),
                "call_guest: the number of arguments differs from the routine's declared signature "
                "(an unread slot is passed as guest::unread)");
  static_assert(std::is_same_v<Want, DeclaredResult> || std::is_void_v<Want> ||
                    (!std::is_void_v<R> && abi::kind_of<Want>() == abi::kind_of<R>()),
                "call_guest: the result asked for differs in kind from the routine's declared result");
  if constexpr (sizeof...(A) == sizeof...(P)) {
    static_assert((detail::arg_fits_v<P, A> && ...),
                  "call_guest: an argument's kind (integer, 64-bit integer, float, double, unread) differs "
                  "from the routine's declared signature");
    if constexpr (std::is_void_v<CallResult<Want, R>>) {
      detail::call_at<R, P...>(g, routine.addr, detail::to_param<P>(args)...);
    } else {
      return static_cast<CallResult<Want, R>>(detail::call_at<R, P...>(g, routine.addr, detail::to_param<P>(args)...));
    }
  }
}

template <class Want = DeclaredResult, class R, class... P, Shape S, class... A>
CallResult<Want, R> call_guest(Guest& g, Routine<R(P..., ...), S> routine, A... args) {
  constexpr size_t n = sizeof...(P);
  static_assert(sizeof...(A) >= n, "call_guest: fewer arguments than the routine's fixed ones");
  static_assert(std::is_same_v<Want, DeclaredResult> || std::is_void_v<Want> ||
                    (!std::is_void_v<R> && abi::kind_of<Want>() == abi::kind_of<R>()),
                "call_guest: the result asked for differs in kind from the routine's declared result");
  if constexpr (sizeof...(A) >= n) {
    using Args = std::tuple<A...>;
    const Args all{args...};
    return [&]<size_t... I, size_t... J>(std::index_sequence<I...>, std::index_sequence<J...>) -> CallResult<Want, R> {
      static_assert((detail::arg_fits_v<P, std::tuple_element_t<I, Args>> && ...),
                    "call_guest: a fixed argument's kind differs from the routine's declared signature");
      static_assert(((arg_kind_v<std::tuple_element_t<n + J, Args>> != abi::Kind::f32 &&
                      arg_kind_v<std::tuple_element_t<n + J, Args>> != abi::Kind::other) &&
                     ...),
                    "call_guest: a variable argument is an integer or a double (a float travels as a double)");
      using Result = CallResult<Want, R>;
      auto call = [&] {
        return detail::call_at<R, P..., detail::plain_arg_t<std::tuple_element_t<n + J, Args>>...>(
            g, routine.addr, detail::to_param<P>(std::get<I>(all))...,
            detail::to_param<detail::plain_arg_t<std::tuple_element_t<n + J, Args>>>(std::get<n + J>(all))...);
      };
      if constexpr (std::is_void_v<Result>)
        call();
      else
        return static_cast<Result>(call());
    }(std::make_index_sequence<n>{}, std::make_index_sequence<sizeof...(A) - n>{});
  }
}

template <class R = void, class Addr, class... A>
R call_guest(Guest& g, Addr addr, A... args) {
  static_assert(!is_routine_v<Addr>, "call_guest: a call by handle takes its result from the handle's signature");
  static_assert(std::is_integral_v<Addr> && sizeof(Addr) <= 4, "call_guest: a guest address is a 32-bit integer");
  return detail::call_at<R, A...>(g, static_cast<uint32_t>(addr), args...);
}

}  // namespace guest
