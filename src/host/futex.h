// Sleeping on a 32-bit word until another thread changes it and wakes the
// word's sleepers (a Linux futex): no lock that a waker could have to wait
// for, and no spinning.
#pragma once

#include <atomic>
#include <cstdint>

namespace host {

// Sleeps while the word holds expected; returns at once when it holds
// another value. It may also return early (a signal): callers check again.
void wait_on_word(const std::atomic<uint32_t>& word, uint32_t expected);
// Wakes up to n of the threads sleeping on the word (all for n < 0).
void wake_word(const std::atomic<uint32_t>& word, int n);

}  // namespace host
