// Test fixtures for guest code: guest memory cleared for every test, a fresh
// register record, and fakes at guest addresses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/guest/call.h"
#include "lib/guest/guest.h"

namespace tftest {

namespace detail {

// A fake by handle takes the routine's declared arguments, with or without
// the Guest first, and returns its declared result (or nothing for void).
template <class F, class R, class... P>
inline constexpr bool typed_fake_v =
    std::is_invocable_r_v<R, F&, P...> || std::is_invocable_r_v<R, F&, guest::Guest&, P...>;

template <class R, class... P, class F>
std::function<void(guest::Guest&)> typed_fake(F fn) {
  return [fn = std::move(fn)](guest::Guest& g) mutable {
    constexpr auto L = guest::abi::Layout<P...>::value;
    auto call = [&]<size_t... I>(std::index_sequence<I...>)->decltype(auto) {
      if constexpr (std::is_invocable_v<F&, guest::Guest&, P...>)
        return fn(g, guest::abi::read_arg<P>(g, L.locs[I])...);
      else
        return fn(guest::abi::read_arg<P>(g, L.locs[I])...);
    };
    if constexpr (std::is_void_v<R>) {
      call(std::index_sequence_for<P...>{});
    } else {
      guest::abi::write_result<R>(g, static_cast<R>(call(std::index_sequence_for<P...>{})));
    }
  };
}

}  // namespace detail

// A register record as the runtime gives one to a new guest thread: 64-bit
// FPU mode, sp at a test stack top.
inline constexpr uint32_t kTestStackTop = 0x803FFFA8;
recomp_context make_context(uint32_t sp = kTestStackTop);

// Guest memory of this test binary (set up on first use), all zero.
uint8_t* fresh_guest_memory();

// Puts host callables at guest addresses of the runtime's lookup for the
// lifetime of this object; the previous functions come back afterwards.
class Fakes {
 public:
  using Fn = std::function<void(guest::Guest&)>;
  Fakes() = default;
  Fakes(const Fakes&) = delete;
  Fakes& operator=(const Fakes&) = delete;
  ~Fakes() { restore(); }
  // A fake at addr; addr must lie in a code section.
  void fake(uint32_t addr, Fn fn);
  // A fake by handle, given the routine's typed arguments.
  template <class R, class... P, guest::Shape S, class F>
  requires detail::typed_fake_v<F, R, P...>
  void fake(guest::Routine<R(P...), S> routine, F fn) {
    fake(routine.addr, detail::typed_fake<R, P...>(std::move(fn)));
  }
  void restore();

 private:
  struct Saved {
    uint32_t addr;
    recomp_func_t* previous;
    int slot;
  };
  std::vector<Saved> m_saved;
};

// The guest side of a test as a member part, for fixtures assembled from
// parts: guest memory cleared and a fresh register record in set_up, the
// fakes undone in tear_down. A fixture holding it names its pieces as
// GuestTest does (rdram, ctx, g, fakes, fake).
struct GuestParts {
  void set_up();
  void tear_down() { fakes.restore(); }

  uint8_t* rdram = nullptr;
  recomp_context ctx{};
  guest::Guest g{nullptr, nullptr};
  Fakes fakes;
};

// The names the tests use for a GuestParts' pieces (rdram, ctx, g, fakes,
// fake), declared as members of a fixture that holds the part, so that it
// reads like one deriving from GuestTest. A macro because the names must be
// members of the fixture itself.
#define TFTEST_GUEST_NAMES(part)         \
  uint8_t*& rdram = (part).rdram;        \
  recomp_context& ctx = (part).ctx;      \
  ::guest::Guest& g = (part).g;          \
  ::tftest::Fakes& fakes = (part).fakes; \
  template <class... A>                  \
  void fake(A&&... a) {                  \
    fakes.fake(std::forward<A>(a)...);   \
  }                                      \
  static_assert(true, "ends the member list")

// Declares a GuestParts member named `part` in a fixture, with its names;
// the fixture still calls part.set_up() and part.tear_down().
#define TFTEST_GUEST_PART(part) \
  ::tftest::GuestParts part;    \
  TFTEST_GUEST_NAMES(part)

class GuestTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { fakes.restore(); }

  void fake(uint32_t addr, Fakes::Fn fn) { fakes.fake(addr, std::move(fn)); }
  template <class R, class... P, guest::Shape S, class F>
  requires detail::typed_fake_v<F, R, P...>
  void fake(guest::Routine<R(P...), S> routine, F fn) { fakes.fake(routine, std::move(fn)); }

  uint8_t* rdram = nullptr;
  recomp_context ctx{};
  guest::Guest g{nullptr, nullptr};
  Fakes fakes;
};

}  // namespace tftest
