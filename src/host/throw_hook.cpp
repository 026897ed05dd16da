#include "src/host/throw_hook.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

namespace host {

namespace {

std::atomic<ThrowObserver> g_observer{nullptr};

using ThrowFn = void (*)(void*, std::type_info*, void (*)(void*));

ThrowFn next_throw() {
  static const ThrowFn next = reinterpret_cast<ThrowFn>(dlsym(RTLD_NEXT, "__cxa_throw"));
  return next;
}

}  // namespace

void set_throw_observer(ThrowObserver observer) {
  next_throw();  // resolved now, not first inside a throw
  g_observer.store(observer);
}

}  // namespace host

// Lives in the program, so it comes before the C++ runtime's in every lookup.
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
  if (host::ThrowObserver observer = host::g_observer.load())
    observer(reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
  host::ThrowFn next = host::next_throw();
  if (!next) std::abort();
  next(object, type, destroy);
  __builtin_unreachable();
}
