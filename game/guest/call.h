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
#include <type_traits>
#include <utility>

#include "game/guest/namespace.h"
#include "lib/guest/abi.h"
#include "lib/guest/routine.h"
#include "lib/runtime/sections.h"

namespace game::guest {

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

// The result type of a call by handle: the declared one, or one the caller
// names that travels the same way (int32_t for a declared uint32_t, or void
// to drop it).
struct DeclaredResult {};

template <class Want, class R>
using CallResult = std::conditional_t<std::is_same_v<Want, DeclaredResult>, R, Want>;

namespace detail {

template <class... T>
struct Args {
  static constexpr size_t size = sizeof...(T);
};

// A declared signature taken apart: result, fixed parameters, and whether
// more argument words may follow.
template <class Sig>
struct SignatureParts;
template <class R, class... P>
struct SignatureParts<R(P...)> {
  using Result = R;
  using Params = Args<P...>;
  static constexpr bool variadic = false;
};
template <class R, class... P>
struct SignatureParts<R(P..., ...)> {
  using Result = R;
  using Params = Args<P...>;
  static constexpr bool variadic = true;
};

template <class Declared, class Passed>
struct KindsFit : std::false_type {};
template <class... P, class... A>
requires(sizeof...(P) == sizeof...(A)) struct KindsFit<Args<P...>, Args<A...>>
    : std::bool_constant<(arg_fits_v<P, A> && ...)> {
};

template <class R, class... P, class... A>
R call_declared(Guest& g, uint32_t addr, Args<P...>, A... args) {
  return call_at<R, P...>(g, addr, to_param<P>(args)...);
}

template <class R, class... P, class... A>
R call_variadic(Guest& g, uint32_t addr, Args<P...>, A... args) {
  constexpr size_t n = sizeof...(P);
  using All = std::tuple<A...>;
  const All all{args...};
  return [&]<size_t... I, size_t... J>(std::index_sequence<I...>, std::index_sequence<J...>)->R {
    static_assert((arg_fits_v<P, std::tuple_element_t<I, All>> && ...),
                  "call_guest: a fixed argument's kind differs from the routine's declared signature");
    static_assert(((arg_kind<std::tuple_element_t<n + J, All>>() != abi::Kind::f32 &&
                    arg_kind<std::tuple_element_t<n + J, All>>() != abi::Kind::other) &&
                   ...),
                  "call_guest: a variable argument is an integer or a double (a float travels as a double)");
    return call_at<R, P..., plain_arg_t<std::tuple_element_t<n + J, All>>...>(
        g, addr, to_param<P>(std::get<I>(all))...,
        to_param<plain_arg_t<std::tuple_element_t<n + J, All>>>(std::get<n + J>(all))...);
  }
  (std::make_index_sequence<n>{}, std::make_index_sequence<sizeof...(A) - n>{});
}

}  // namespace detail

// What a call by handle must meet. A call that does not meet them does not
// compile: the error stands at the call (whose line names the routine), and
// the compiler's notes name the constraint it failed.
template <class Sig>
concept takes_a_fixed_number_of_arguments = !detail::SignatureParts<Sig>::variadic;
template <class Declared, class Passed>
concept passes_the_declared_number_of_arguments = Declared::size == Passed::size;
template <class Declared, class Passed>
concept passes_arguments_of_the_declared_kinds = detail::KindsFit<Declared, Passed>::value;
template <class Want, class R>
concept asks_for_a_result_of_the_declared_kind = std::is_same_v<Want, DeclaredResult> || std::is_void_v<Want> ||
    (!std::is_void_v<R> && abi::kind_of<Want>() == abi::kind_of<R>());

// An unread slot is passed as guest::unread; a float as 1.0f, not 1.0.
template <class Want = DeclaredResult, class Sig, Shape S, class... A>
requires takes_a_fixed_number_of_arguments<Sig> &&
    passes_the_declared_number_of_arguments<typename detail::SignatureParts<Sig>::Params, detail::Args<A...>> &&
    passes_arguments_of_the_declared_kinds<typename detail::SignatureParts<Sig>::Params, detail::Args<A...>> &&
    asks_for_a_result_of_the_declared_kind<Want, typename detail::SignatureParts<Sig>::Result>
        CallResult<Want, typename detail::SignatureParts<Sig>::Result> call_guest(Guest& g, Routine<Sig, S> routine,
                                                                                  A... args) {
  using Parts = detail::SignatureParts<Sig>;
  using R = typename Parts::Result;
  if constexpr (std::is_void_v<CallResult<Want, R>>)
    detail::call_declared<R>(g, routine.addr, typename Parts::Params{}, args...);
  else
    return static_cast<CallResult<Want, R>>(
        detail::call_declared<R>(g, routine.addr, typename Parts::Params{}, args...));
}

// A routine with variable arguments: the fixed ones are checked, the others
// placed by their own types.
template <class Want = DeclaredResult, class Sig, Shape S, class... A>
requires(!takes_a_fixed_number_of_arguments<Sig>) && (sizeof...(A) >= detail::SignatureParts<Sig>::Params::size) &&
    asks_for_a_result_of_the_declared_kind<Want, typename detail::SignatureParts<Sig>::Result> CallResult<
        Want, typename detail::SignatureParts<Sig>::Result> call_guest(Guest& g, Routine<Sig, S> routine, A... args) {
  using R = typename detail::SignatureParts<Sig>::Result;
  if constexpr (std::is_void_v<CallResult<Want, R>>)
    detail::call_variadic<R>(g, routine.addr, typename detail::SignatureParts<Sig>::Params{}, args...);
  else
    return static_cast<CallResult<Want, R>>(
        detail::call_variadic<R>(g, routine.addr, typename detail::SignatureParts<Sig>::Params{}, args...));
}

template <class R = void, class Addr, class... A>
requires(!is_routine_v<Addr>) R call_guest(Guest& g, Addr addr, A... args) {
  static_assert(std::is_integral_v<Addr> && sizeof(Addr) <= 4, "call_guest: a guest address is a 32-bit integer");
  return detail::call_at<R, A...>(g, static_cast<uint32_t>(addr), args...);
}

}  // namespace game::guest
