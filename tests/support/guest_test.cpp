/*
 * Puts host callables behind guest addresses and gives each test fresh memory and registers. The
 * lookup takes plain function pointers, which cannot carry a closure, so a fixed table of
 * trampolines fills in: each calls whatever callable sits in its slot. The slots are shared by all
 * Fakes objects of the process.
 */
#include "tests/support/guest_test.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game/guest/sections.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/sections.h"

namespace tftest {

namespace {

constexpr int kSlots = 256;
std::array<Fakes::Fn, kSlots> g_fake_fns;
std::array<bool, kSlots> g_fake_used{};

// The slot number is a template argument, which makes each instance a plain function of its own.
template <int I>
void trampoline(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  g_fake_fns[I](g);
}

template <int... I>
constexpr std::array<recomp_func_t*, kSlots> make_trampolines(std::integer_sequence<int, I...>) {
  return {&trampoline<I>...};
}
constexpr std::array<recomp_func_t*, kSlots> kTrampolines = make_trampolines(std::make_integer_sequence<int, kSlots>{});

}  // namespace

recomp_context make_context(uint32_t sp) {
  recomp_context c{};
  c.f_odd = &c.f[1];
  c.fpu_64bit_mode = 1;
  c.r[reg::sp] = guest::sign_extend(sp);
  return c;
}

uint8_t* fresh_guest_memory() {
  uint8_t* base = rt::setup_guest_memory();
  if (!base) {
    fprintf(stderr, "test: could not set up guest memory\n");
    std::abort();
  }
  rt::reset_guest_memory();
  return base;
}

void Fakes::fake(uint32_t addr, Fn fn) {
  int slot = -1;
  for (int i = 0; i < kSlots; i++) {
    if (!g_fake_used[i]) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    ADD_FAILURE() << "too many fakes at once";
    return;
  }
  rt::FunctionLookup& lookup = rt::function_lookup();
  // Read before the set below replaces it; it may itself be the trampoline of an earlier fake.
  recomp_func_t* previous = lookup.find(addr);
  if (!lookup.set(addr, kTrampolines[slot])) {
    ADD_FAILURE() << "fake at 0x" << std::hex << addr << " lies outside the lookup's span";
    return;
  }
  // The slot is claimed only once the lookup has taken the address, so a refused fake leaves
  // nothing to undo.
  g_fake_used[slot] = true;
  g_fake_fns[slot] = std::move(fn);
  m_saved.push_back(Saved{addr, previous, slot});
}

void Fakes::restore() {
  rt::FunctionLookup& lookup = rt::function_lookup();
  // Newest first: when an address was faked twice, the second entry saved the first one's
  // trampoline, and undoing it last would leave that in the lookup.
  for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
    lookup.set(it->addr, it->previous);
    g_fake_used[it->slot] = false;
    g_fake_fns[it->slot] = nullptr;
  }
  m_saved.clear();
}

void GuestParts::set_up() {
  rdram = fresh_guest_memory();
  ctx = make_context();
  g = guest::Guest(rdram, &ctx);
}

void GuestTest::SetUp() {
  rdram = fresh_guest_memory();
  ctx = make_context();
  g = guest::Guest(rdram, &ctx);
}

}  // namespace tftest
