#include "game/guest/lookup_entry.h"

#ifdef TF_COVERAGE
#include <array>
#include <cstddef>
#include <unordered_map>
#include <utility>
#endif

namespace game::guest {

#ifdef TF_COVERAGE
namespace {

// More than the registrations that share a function (about a hundred); the
// ones past the last entry keep the shared function.
constexpr size_t kForwards = 256;
std::array<recomp_func_t*, kForwards> g_targets{};

template <size_t N>
void forward(uint8_t* rdram, recomp_context* ctx) {
  g_targets[N](rdram, ctx);
}
template <size_t... N>
constexpr std::array<recomp_func_t*, sizeof...(N)> make_forwards(std::index_sequence<N...>) {
  return {&forward<N>...};
}
constexpr std::array<recomp_func_t*, kForwards> kForwardEntries = make_forwards(std::make_index_sequence<kForwards>{});

// By address, in address order, so that every program of the build gives an
// address the same entry.
const std::unordered_map<uint32_t, recomp_func_t*>& forwarded() {
  static const auto& by_addr = *[] {
    auto* m = new std::unordered_map<uint32_t, recomp_func_t*>;
    std::unordered_map<recomp_func_t*, int> uses;
    for (const RegisteredRoutine& r : registered_routines()) uses[r.fn]++;
    size_t next = 0;
    for (const RegisteredRoutine& r : registered_routines()) {
      if (uses[r.fn] < 2 || next == kForwards) continue;
      g_targets[next] = r.fn;
      (*m)[r.addr] = kForwardEntries[next++];
    }
    return m;
  }();
  return by_addr;
}

}  // namespace
#endif

recomp_func_t* lookup_entry(const RegisteredRoutine& r) {
#ifdef TF_COVERAGE
  const auto& m = forwarded();
  if (auto it = m.find(r.addr); it != m.end()) return it->second;
#endif
  return r.fn;
}

}  // namespace game::guest
