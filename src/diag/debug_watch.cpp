/*
 * Turns environment variables into printed changes of guest words, bits forced on in the option
 * words and guest writes at set times. The parsers give the lists and masks for a Config, and the
 * object built from it works through them at controller reads. Between reads it keeps the last
 * value of each watched word, the number of lines printed and the time from which the writes are
 * counted.
 */
#include "src/diag/debug_watch.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "game/records/game_state.h"
#include "lib/guest/mem.h"
#include "src/settings/settings_text.h"
#include "src/shared/log.h"

namespace tf {

namespace {

// Stands for "not looked at yet", so the first look prints a word's value unless it equals this
// one.
constexpr uint32_t kWatchedUnseen = 0xDEADBEEF;

uint32_t hex_value(const char* text) { return static_cast<uint32_t>(std::strtoul(text, nullptr, 16)); }

uint32_t mask_from_env(const char* name, bool start_level_on) {
  const char* text = std::getenv(name);
  uint32_t bits = text ? hex_value(text) : 0;
  return start_level_on ? bits | DebugWatch::kStartBit : bits;
}

uint32_t guest_word_at_offset(uint32_t offset) { return guest::kseg0(offset); }

}  // namespace

std::vector<uint32_t> parse_watch_list(const char* text) {
  std::vector<uint32_t> list;
  if (!text) return list;
  for (const std::string& item : split_trimmed_list(text)) list.push_back(hex_value(item.c_str()));
  return list;
}

std::vector<PokeEntry> parse_poke_list(const char* text) {
  std::vector<PokeEntry> list;
  std::string_view rest = text ? text : "";
  while (true) {
    size_t cut = rest.find(';');
    std::string piece(rest.substr(0, cut));
    PokeEntry e{0, 0, 0, 0, 0};
    // Delay and size are decimal, address and value hexadecimal: "5000:800CF834:4:10" writes the
    // word 0x10 after 5000 ms. All four must be read for the entry to count, and done starts at 0.
    if (sscanf(piece.c_str(), "%u:%x:%u:%x", &e.delay, &e.address, &e.size, &e.value) == 4) list.push_back(e);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return list;
}

std::vector<uint32_t> load_watch_list() { return parse_watch_list(std::getenv("TF_WATCH")); }

std::vector<PokeEntry> load_poke_list() {
  try {
    return parse_poke_list(std::getenv("TF_POKE"));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

uint32_t cheat_bits_from_env(bool start_level_on) { return mask_from_env("TF_CHEATS", start_level_on); }
uint32_t cheat_on_bits_from_env(bool start_level_on) { return mask_from_env("TF_CHEATS_ON", start_level_on); }

uint32_t guest_pointer_offset(uint32_t a) {
  if (guest::in_rdram(a)) return guest::rdram_offset(a);
  // The second code section lies at 0x780000 in guest memory, so 0x00401000 gives 0x781000.
  if (a >= 0x00400000u && a <= 0x00416FFFu) return 0x780000u + (a - 0x00400000u);
  return 0;
}

std::string read_guest_text(const uint8_t* rdram, uint32_t address) {
  uint32_t offset = guest_pointer_offset(address);
  if (offset == 0) return {};
  std::string text;
  for (uint32_t i = 0; i < 24; i++) {
    uint8_t c = gmem::u8(rdram, guest_word_at_offset(offset + i));
    if (c < 32 || c > 126) break;
    text.push_back(static_cast<char>(c));
  }
  // The text ends at the first unprintable byte; one or two characters are more likely chance
  // bytes than a name, so they give "".
  return text.size() < 3 ? std::string() : text;
}

// The last-seen list takes its size from m_config, as the parameter has been moved from by then;
// m_config must stay declared before it.
DebugWatch::DebugWatch(Config config)
    : m_config(std::move(config)), m_last_seen(m_config.watch.size(), kWatchedUnseen) {}

void DebugWatch::watch(uint8_t* rdram, uint32_t ticks_ms) {
  if (!rdram) return;
  for (size_t i = 0; i < m_config.watch.size(); i++) {
    uint32_t address = m_config.watch[i];
    // Rounded down to a whole word: a watched address ending in 6 reads the word ending in 4.
    uint32_t value = gmem::u32(rdram, guest_word_at_offset(guest::rcp_address(address) & ~3u));
    if (value == m_last_seen[i]) continue;
    if (m_watch_lines < kWatchLineLimit) {
      m_watch_lines++;
      uint32_t mode = static_cast<uint32_t>(game::kernel::state::mode_request.get(rdram));
      log_line(LogTag::tf, "watch %u ms: %08X = %08X (was %08X), mode %u", ticks_ms, address, value, m_last_seen[i],
               mode);
    }
    // Also kept up to date once the line limit is reached, when changes are no longer printed.
    m_last_seen[i] = value;
  }
}

void DebugWatch::force_option_bits(uint8_t* rdram) {
  if (!rdram) return;
  using game::kernel::state::option_word0;
  using game::kernel::state::option_word1;
  // Bits are only added, never cleared, and a zero mask leaves the game's word unwritten.
  if (m_config.cheat_bits) option_word1.set(rdram, option_word1.get(rdram) | m_config.cheat_bits);
  if (m_config.cheat_on_bits) option_word0.set(rdram, option_word0.get(rdram) | m_config.cheat_on_bits);
}

void DebugWatch::poke(uint8_t* rdram, uint32_t ticks_ms) {
  if (!rdram || m_config.pokes.empty()) return;
  if (!m_poke_started) {
    m_poke_started = true;
    m_poke_start = ticks_ms;
  }
  // Unsigned, so it stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512 ms.
  uint32_t elapsed = ticks_ms - m_poke_start;
  for (PokeEntry& e : m_config.pokes) {
    if (e.done || e.delay > elapsed) continue;
    uint32_t offset = guest::rcp_address(e.address);
    if (offset >= guest::kRdramSize) continue;  // stays pending
    e.done = 1;
    uint32_t a = guest_word_at_offset(offset);
    if (e.size == 2)
      gmem::write_u16(rdram, a, static_cast<uint16_t>(e.value));
    else if (e.size == 4)
      gmem::write_u32(rdram, a, e.value);
    else
      gmem::write_u8(rdram, a, static_cast<uint8_t>(e.value));
    log_line(LogTag::tf, "poke at %u ms: %08X = %X (size %u)", elapsed, e.address, e.value, e.size);
  }
}

}  // namespace tf
