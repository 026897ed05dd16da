/*
 * Starts detached threads with a given stack size and counts the cores open to the process.
 * Function and argument reach the new thread in a heap record, which run copies and frees before
 * the call.
 */
#include "src/host/thread_start.h"

#include <limits.h>
#include <pthread.h>
#include <sched.h>

#include <thread>

namespace host {

namespace {

struct Start {
  void (*fn)(void*);
  void* arg;
};

void* run(void* p) {
  Start s = *static_cast<Start*>(p);
  delete static_cast<Start*>(p);
  s.fn(s.arg);
  return nullptr;
}

}  // namespace

bool start_detached_thread(void (*fn)(void*), void* arg, size_t stack_bytes) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  size_t least = static_cast<size_t>(PTHREAD_STACK_MIN);
  // A size below the minimum would be refused and leave the default in force.
  pthread_attr_setstacksize(&attr, stack_bytes < least ? least : stack_bytes);
  auto* s = new Start{fn, arg};
  pthread_t t;
  bool ok = pthread_create(&t, &attr, run, s) == 0;
  // No thread took the record over, so it is freed here.
  if (!ok) delete s;
  pthread_attr_destroy(&attr);
  return ok;
}

unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

}  // namespace host
