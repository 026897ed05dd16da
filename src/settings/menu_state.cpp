#include "menu_state.h"

namespace tf {

std::mutex menu_mutex;

namespace {
KeyNameLookup g_key_name_lookup = nullptr;  // guarded by menu_mutex
}

void set_key_name_lookup(KeyNameLookup lookup) {
  std::lock_guard<std::mutex> lock(menu_mutex);
  g_key_name_lookup = lookup;
}

KeyNameLookup key_name_lookup() { return g_key_name_lookup; }

}  // namespace tf
