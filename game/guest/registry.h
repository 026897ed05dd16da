// Registration of guest routines under their guest addresses. One line per
// routine, next to its typed definition, naming the routine alone:
//
//   uint32_t item_spawn(Guest& g, int32_t kind, uint32_t spawn);
//   GUEST_ROUTINE(item_spawn);
//
// The address is sym::item_spawn from the symbol header of the routine's
// subsystem (game/<subsystem>/sym.h, which the file includes), so a routine's
// name and address cannot disagree, and the function must fit the guest
// signature declared there (a static_assert naming the routine says where it
// does not). The registry keeps each registration's file and line. GUEST_HOOK registers a host function that
// already has the translated shape (it reads registers itself); GUEST_WRAPPER
// registers one of the runtime's console-OS wrappers at the address of the
// console routine it replaces. The code-section tables are generated from
// these registrations.
//
// GUEST_ROUTINE_AT(addr, fn) registers at an address given explicitly. It is
// kept for tests and benchmarks that register routines of their own at
// addresses of their choice; game code always uses the forms above.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/guest/namespace.h"
#include "lib/guest/abi.h"
#include "lib/guest/guest.h"
#include "lib/guest/recomp.h"
#include "lib/guest/routine.h"

namespace game::guest {

// ROM size recorded for our own routines: any non-zero value marks "game
// code"; 0 marks a runtime wrapper.
inline constexpr uint32_t kRomSizeRoutine = 4;
inline constexpr uint32_t kRomSizeWrapper = 0;

struct RegisteredRoutine {
  uint32_t addr;
  const char* name;
  recomp_func_t* fn;
  uint32_t rom_size;
  const char* file;  // source file and line of the registration, from the repository root
  int line;
};

struct Registration {
  Registration(uint32_t addr, const char* name, recomp_func_t* fn, uint32_t rom_size, const char* file = "",
               int line = 0);
};

// Work of a routine's file that needs the game's data in memory, such as
// registering callbacks at the addresses a menu descriptor names: run once,
// when the TLB-mapped section that holds the data becomes readable. Returns
// an empty text when done, else a whole sentence that stops the start.
using DataBinding = std::string (*)(Guest&);
struct DataBindingRegistration {
  explicit DataBindingRegistration(DataBinding fn);
};
const std::vector<DataBinding>& data_bindings();

// Every registration of this binary, sorted by address.
const std::vector<RegisteredRoutine>& registered_routines();

// Empty when the registrations are sound; otherwise one line per fault (two
// routines at one address, an address outside both code sections or not
// word-aligned).
std::string registry_faults();

// registry_faults() on standard error and exit status 1 when there are any.
void check_registry_or_exit();

namespace detail {

template <class Sig>
struct Declared;
template <class R, class... P>
struct Declared<R(P...)> {
  // A typed routine fits its declaration when its result and parameters are
  // the declared ones, an enum standing for its underlying integer.
  template <class FR, class... FA>
  static constexpr bool fits(FR (*)(Guest&, FA...)) {
    if constexpr (sizeof...(FA) != sizeof...(P))
      return false;
    else
      return std::is_same_v<abi::plain_t<FR>, R> && (std::is_same_v<abi::plain_t<FA>, P> && ...);
  }
};

// A variable-argument routine takes its fixed parameters, then the argument
// words it reads in place of the rest.
template <class R, class... P>
struct Declared<R(P..., ...)> {
  template <class FR, class... FA>
  static constexpr bool fits(FR (*)(Guest&, FA...)) {
    if constexpr (sizeof...(FA) < sizeof...(P)) {
      return false;
    } else {
      using F = std::tuple<abi::plain_t<FA>...>;
      return std::is_same_v<abi::plain_t<FR>, R>&&[]<size_t... I, size_t... J>(std::index_sequence<I...>,
                                                                               std::index_sequence<J...>) {
        return (std::is_same_v<std::tuple_element_t<I, F>, P> && ...) &&
               (std::is_same_v<std::tuple_element_t<sizeof...(P) + J, F>, uint32_t> && ...);
      }
      (std::index_sequence_for<P...>{}, std::make_index_sequence<sizeof...(FA) - sizeof...(P)>{});
    }
  }
};

template <class Handle, class F>
constexpr bool fits_declaration(F fn) {
  using H = std::remove_cvref_t<Handle>;
  return Declared<typename H::Signature>::fits(fn);
}

template <class Handle>
constexpr Shape declared_shape() {
  return std::remove_cvref_t<Handle>::shape;
}

}  // namespace detail

}  // namespace game::guest

#define TF_GUEST_CAT2(a, b) a##b
#define TF_GUEST_CAT(a, b) TF_GUEST_CAT2(a, b)
#define TF_GUEST_REG(addr, name, fn, size)                                                                       \
  static const ::game::guest::Registration TF_GUEST_CAT(tf_guest_reg_, __LINE__)(addr, name, fn, size, __FILE__, \
                                                                                 __LINE__)

// The typed forms check the function against its handle's declaration.
#define TF_GUEST_CHECK_TYPED(form, handle, fn)                                                      \
  static_assert(::game::guest::detail::declared_shape<decltype(handle)>() == ::guest::Shape::typed, \
                form "(" #fn                                                                        \
                     "): its symbol header declares a hook (translated shape); register it with "   \
                     "GUEST_HOOK or declare it Routine<...>");                                      \
  static_assert(::game::guest::detail::fits_declaration<decltype(handle)>(&fn),                     \
                form "(" #fn                                                                        \
                     "): the function's parameters or result differ from the signature its symbol " \
                     "header declares")
#define TF_GUEST_CHECK_HOOK(form, handle, fn)                                                      \
  static_assert(::game::guest::detail::declared_shape<decltype(handle)>() == ::guest::Shape::hook, \
                form "(" #fn                                                                       \
                     "): its symbol header declares a typed routine; a host function "             \
                     "of the translated shape is declared Hook<...>")

#define GUEST_ROUTINE_AT(addr, fn) TF_GUEST_REG(addr, #fn, &::guest::abi::entry<&fn>, ::game::guest::kRomSizeRoutine)
#define GUEST_ROUTINE(fn)                               \
  TF_GUEST_CHECK_TYPED("GUEST_ROUTINE", ::sym::fn, fn); \
  GUEST_ROUTINE_AT(::sym::fn, fn)
// One host function at the address of sym::name, under that name: a routine
// the game has again at another address, or one of a family that differs only
// by a constant.
#define GUEST_ROUTINE_AS(name, fn)                           \
  TF_GUEST_CHECK_TYPED("GUEST_ROUTINE_AS", ::sym::name, fn); \
  TF_GUEST_REG(::sym::name, #name, &::guest::abi::entry<&fn>, ::game::guest::kRomSizeRoutine)
// As GUEST_ROUTINE, where the function table must carry the size of the
// routine's guest code.
#define GUEST_ROUTINE_SIZED(fn, size)                         \
  TF_GUEST_CHECK_TYPED("GUEST_ROUTINE_SIZED", ::sym::fn, fn); \
  TF_GUEST_REG(::sym::fn, #fn, &::guest::abi::entry<&fn>, size)
#define GUEST_HOOK(fn)                              \
  TF_GUEST_CHECK_HOOK("GUEST_HOOK", ::sym::fn, fn); \
  TF_GUEST_REG(::sym::fn, #fn, &fn, ::game::guest::kRomSizeRoutine)
#define GUEST_DATA_BINDING(fn) \
  static const ::game::guest::DataBindingRegistration TF_GUEST_CAT(tf_guest_bind_, __LINE__)(&fn)
#define GUEST_WRAPPER(fn)                              \
  TF_GUEST_CHECK_HOOK("GUEST_WRAPPER", ::sym::fn, fn); \
  TF_GUEST_REG(::sym::fn, #fn, &fn, ::game::guest::kRomSizeWrapper)
