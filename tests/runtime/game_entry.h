// The game record the runtime tests register: the game's names and id with
// the digest of the test build's default ROM image.
#pragma once

#include "tools/rommaker/rom.h"
#include "lib/runtime/runtime.h"

namespace rttest {

inline constexpr const char* kGameId = "tumbleford.n64.nv.1.0";

inline rt::GameEntry game_entry() {
  rt::GameEntry e;
  e.rom_hash = rommaker::default_rom_xxh3();
  e.internal_name = "Tumbleford";
  e.display_name = "Tumbleford";
  e.game_id = kGameId;
  e.save_type = 5;
  e.is_enabled = true;
  return e;
}

}  // namespace rttest
