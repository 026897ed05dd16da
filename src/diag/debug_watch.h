// TF_WATCH, TF_CHEATS, TF_CHEATS_ON and TF_POKE: printing guest words when
// they change, forcing bits on in the game's two option words and timed guest
// writes. Applied by the controller-state callback on the game thread inside
// its controller read (under pad_mutex), so only while the game polls its
// controllers and guest memory is mapped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

struct PokeEntry {
  uint32_t delay;    // ms after the first port-0 read that found the list
  uint32_t address;  // guest address as given; only its low 24 bits count
  uint32_t size;     // 2 a half-word, 4 a word, any other a byte
  uint32_t value;
  uint8_t done;
};

// strtoul base 16 of each item of the comma list (blanks and tabs around
// items allowed); an item that is no number watches address 0.
std::vector<uint32_t> parse_watch_list(const char* text);
// Items cut at ";", each read as "%u:%x:%u:%x"; others are skipped.
std::vector<PokeEntry> parse_poke_list(const char* text);

// The lists and masks from the environment; each variable read when called.
std::vector<uint32_t> load_watch_list();
std::vector<PokeEntry> load_poke_list();
// TF_CHEATS (hexadecimal) OR the start bit 0x80 when start_level_on.
uint32_t cheat_bits_from_env(bool start_level_on);
// The same for TF_CHEATS_ON.
uint32_t cheat_on_bits_from_env(bool start_level_on);

// The offset in guest memory of a pointer the game stores: cached memory
// 0x80000000-0x807FFFFF, and the second code section with its data
// 0x00400000-0x00416FFF; 0 for anything else.
uint32_t guest_pointer_offset(uint32_t address);
// Up to 24 printable characters (32-126) at the pointer; "" when the pointer
// has no offset or fewer than 3 characters are printable.
std::string read_guest_text(const uint8_t* rdram, uint32_t address);

class DebugWatch {
 public:
  static constexpr uint32_t kStartBit = 0x80;
  static constexpr uint32_t kWatchLineLimit = 400;

  struct Config {
    std::vector<uint32_t> watch;
    uint32_t cheat_bits = 0;     // OR-ed into the game's option word 1
    uint32_t cheat_on_bits = 0;  // OR-ed into the game's option word 0
    std::vector<PokeEntry> pokes;
  };
  explicit DebugWatch(Config config);

  // On each port-0 read: prints each watched word that changed.
  void watch(uint8_t* rdram, uint32_t ticks_ms);
  // On every read of any port.
  void force_option_bits(uint8_t* rdram);
  // On each port-0 read: the entries whose time has come.
  void poke(uint8_t* rdram, uint32_t ticks_ms);

 private:
  Config m_config;
  std::vector<uint32_t> m_last_seen;
  uint32_t m_watch_lines = 0;
  bool m_poke_started = false;
  uint32_t m_poke_start = 0;
};

}  // namespace tf
