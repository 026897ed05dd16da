// Placeholders for the runtime's host API until the runtime stand-in lands:
// they let the port build and link. Nothing here runs the game.
#include <cstdio>
#include <cstring>
#include <system_error>

#include "error.h"
#include "runtime.h"

namespace rt {

namespace {
std::filesystem::path g_config_folder;
GraphicsConfig g_graphics_config;
uint32_t g_vi_registers[14];
uint8_t g_dmem[kDmemSize];
}  // namespace

std::atomic<bool> game_hold_flag{false};

uint8_t* dmem() { return g_dmem; }

// Needs three numbers and takes an optional suffix; on failure out stays untouched.
bool parse_version_string(std::string_view text, Version& out) {
  int ma, mi, pa, n = 0;
  std::string t(text);
  // %n stores how many characters were read and is not counted in the result, so 3 means all three
  // numbers matched. For "1.2.3-beta" n is 5, and the suffix "-beta" then loses its dash.
  if (sscanf(t.c_str(), "%d.%d.%d%n", &ma, &mi, &pa, &n) != 3) return false;
  out.major = ma, out.minor = mi, out.patch = pa;
  out.suffix = t.substr(static_cast<size_t>(n));
  if (!out.suffix.empty() && out.suffix[0] == '-') out.suffix.erase(0, 1);
  return true;
}

void set_config_folder(const std::filesystem::path& folder) { g_config_folder = folder; }
// Hands out a reference to the stored path, so a later set_config_folder changes what its holder
// sees.
const std::filesystem::path& config_folder() { return g_config_folder; }

bool register_game(const GameEntry& entry) {
  if (entry.display_name.empty()) {
    error_report("Game display name was not set.");
    return false;
  }
  return true;
}

void refresh_valid_roms() {}
bool game_rom_is_valid(const std::string&) { return false; }
int select_rom(const std::filesystem::path&, const std::string&) { return 1; }
bool check_rom_hash(const uint8_t*, size_t) { return false; }
size_t rom_size() { return 0; }
void copy_from_rom(uint8_t* rdram, uint32_t guest_addr, uint32_t, size_t size) {
  // Writes zeros in place of ROM data. The XOR with 3 reverses byte positions within each 32-bit
  // word: guest address 0x80000001 is offset 1 and lands at index 2.
  for (size_t i = 0; i < size; i++) rdram[static_cast<uint32_t>(guest_addr + i - 0x80000000u) ^ 3] = 0;
}

void set_graphics_config(const GraphicsConfig& config) { g_graphics_config = config; }
GraphicsConfig get_graphics_config() { return g_graphics_config; }

// Reports and returns, so the caller carries on with no runtime started.
void start_runtime(const RuntimeStartConfig&) {
  error_report("The runtime is not available in this build.");
}
void start_game(const std::string&) {}
void quit_game() {}

// Nothing is queued, so the result is -1 whatever the arguments.
int32_t send_message(uint8_t*, recomp_context*, uint32_t, uint32_t) { return -1; }
void send_message_from_host(uint32_t, uint32_t, bool, MessageKind) {}
void set_event_message(uint32_t, uint32_t, uint32_t) {}
void set_receive_hook(uint32_t, void (*)(), bool (*)()) {}
void yield_and_reschedule(uint8_t*, recomp_context*) {}

void queue_ai_buffer(uint8_t*, uint32_t) {}
uint32_t ai_remaining_bytes() { return 0; }
void submit_rsp_task(uint8_t*, uint32_t) {}

// Callers get the static array itself, zero at start; nothing else here touches it, so their
// writes stay.
uint32_t* get_vi_registers() { return g_vi_registers; }
void set_next_framebuffer(uint32_t) {}

}  // namespace rt
