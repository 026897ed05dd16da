/*
 * Cuts names to 15 bytes and a terminator, since pthread_setname_np refuses longer ones.
 */
#include "src/host/thread_name.h"

#include <pthread.h>

#include <cstring>

namespace host {

void set_thread_name(const char* name) {
  char cut[16];
  std::strncpy(cut, name, sizeof cut - 1);
  cut[sizeof cut - 1] = '\0';
  pthread_setname_np(pthread_self(), cut);
}

}  // namespace host
