// What the rest of the port shares with the settings menu before the menu
// itself exists: its mutex and its key-name lookup slot.
#pragma once

#include <mutex>

namespace tf {

// The settings menu's mutex; the settings writers take it around their stores.
extern std::mutex menu_mutex;

// Key name -> keyboard scancode, 0 for a name that is no key.
using KeyNameLookup = int (*)(const char* name);
// Stores the lookup for the menu's key capture (under menu_mutex).
void set_key_name_lookup(KeyNameLookup lookup);
// The stored lookup, or nullptr; the caller holds menu_mutex.
KeyNameLookup key_name_lookup();

}  // namespace tf
