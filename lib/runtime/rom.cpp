// Registration, the data folder the runtime keeps, and the ROM services:
// checking, selecting and keeping the user's ROM, and the kept image.
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "lib/runtime/error.h"
#include "lib/guest/mem.h"
#include "src/host/file_replace.h"
#include "src/host/files.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/rom_byte_order.h"

namespace rt {

namespace {

// select_rom results as the start-up's ROM gate reads them.
constexpr int kRomKept = 0;
constexpr int kRomUnreadable = 1;  // unreadable or empty
constexpr int kRomByteOrder = 2;   // first word is no known byte order
constexpr int kRomOtherGame = 3;   // internal name differs
// decision: a kept copy that cannot be written is a failure of its own, not
// "kept" (the reason goes to standard error).
constexpr int kRomNotWritten = 4;
constexpr int kRomWrongDigest = 5;  // same internal name, other digest
constexpr int kRomUnknownGame = 6;  // no game registered with that id
constexpr int kRomTooLarge = 7;     // larger than any cartridge image, not read
// The kept copy could not be written because its path (or its temporary
// file's) is longer than the file system takes: no full disk.
constexpr int kRomPathTooLong = 8;

constexpr uint32_t kCartBase = 0x10000000;
constexpr uint32_t kHeaderName = 0x20;
constexpr uint32_t kHeaderNameSize = 20;

// The largest cartridge image the console addresses (512 Mbit). Anything
// larger is no ROM and is refused before a byte is read, so that a huge or
// sparse file neither fills the memory nor takes minutes.
constexpr size_t kLargestImage = size_t{64} << 20;

enum class ReadImage { read, unreadable, too_large };

// Only a regular file is read (a folder, FIFO or device is unreadable).
ReadImage read_image(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  int e = host::read_small_file(path, kLargestImage, out);
  return e == 0 ? ReadImage::read : e == EFBIG ? ReadImage::too_large : ReadImage::unreadable;
}

std::string header_name(const std::vector<uint8_t>& image) {
  if (image.size() < kHeaderName + kHeaderNameSize) return {};
  std::string name(reinterpret_cast<const char*>(image.data() + kHeaderName), kHeaderNameSize);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  return name;
}

std::filesystem::path kept_path(const std::filesystem::path& folder, const std::string& game_id) {
  return folder / (game_id + ".z64");
}

}  // namespace

void Runtime::set_config_folder(const std::filesystem::path& folder) {
  m_config_folder = folder;
  // What the runtime keeps there besides the ROM copy; nothing reads them for
  // this game, so failures are ignored.
  std::error_code ec;
  std::filesystem::create_directories(folder / "mods", ec);
  std::filesystem::create_directories(folder / "mod_config", ec);
  std::filesystem::create_directories(folder / "saves", ec);
  std::filesystem::path mods_json = folder / "mod_config" / "mods.json";
  if (!std::filesystem::exists(mods_json, ec)) {
    static const char kEmpty[] = "{}\n";
    host::replace_file_contents(mods_json, kEmpty, sizeof kEmpty - 1);
  }
}

bool Runtime::register_game(const GameEntry& entry) {
  if (entry.display_name.empty()) {
    // decision: the refusal is a result (and the error report); the caller ends the start.
    error_report("Game display name was not set.");
    return false;
  }
  m_games.push_back(entry);
  return true;
}

const GameEntry* Runtime::find_game(const std::string& game_id) const {
  for (const GameEntry& g : m_games)
    if (g.game_id == game_id) return &g;
  return nullptr;
}

void Runtime::refresh_valid_roms() {
  std::set<std::string> valid;
  for (const GameEntry& g : m_games) {
    std::filesystem::path path = kept_path(m_config_folder, g.game_id);
    std::vector<uint8_t> image;
    if (read_image(path, image) != ReadImage::read) continue;
    if (XXH3_64bits(image.data(), image.size()) == g.rom_hash) {
      valid.insert(g.game_id);
    } else if (!image.empty()) {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  }
  std::lock_guard lk(m_rom_mutex);
  m_valid_roms.swap(valid);
}

bool Runtime::game_rom_is_valid(const std::string& game_id) {
  std::lock_guard lk(m_rom_mutex);
  return m_valid_roms.count(game_id) != 0;
}

int Runtime::select_rom(const std::filesystem::path& rom, const std::string& game_id) {
  const GameEntry* game = find_game(game_id);
  if (!game) return kRomUnknownGame;
  std::vector<uint8_t> image;
  ReadImage read = read_image(rom, image);
  if (read == ReadImage::too_large) return kRomTooLarge;
  if (read != ReadImage::read || image.empty()) return kRomUnreadable;
  image.resize((image.size() + 3) & ~size_t{3}, 0);
  if (!rom_to_big_endian(image)) return kRomByteOrder;
  if (header_name(image) != game->internal_name) return kRomOtherGame;
  if (XXH3_64bits(image.data(), image.size()) != game->rom_hash) return kRomWrongDigest;
  std::filesystem::path kept = kept_path(m_config_folder, game_id);
  // Through a temporary file, flushed, then renamed: a reader (another
  // instance checking the copy) never sees a half-written one.
  if (int e = host::replace_file_contents(kept, image.data(), image.size())) {
    fprintf(stderr, "Could not write the ROM copy %s: %s.\n", kept.string().c_str(), std::strerror(e));
    return e == ENAMETOOLONG ? kRomPathTooLong : kRomNotWritten;
  }
  return kRomKept;
}

bool Runtime::check_rom_hash(const uint8_t* bytes, size_t size) const {
  uint64_t digest = XXH3_64bits(bytes, size);
  return std::any_of(m_games.begin(), m_games.end(), [&](const GameEntry& g) { return g.rom_hash == digest; });
}

bool Runtime::load_kept_rom(const GameEntry& game) {
  std::vector<uint8_t> image;
  if (read_image(kept_path(m_config_folder, game.game_id), image) != ReadImage::read || image.empty()) return false;
  if (XXH3_64bits(image.data(), image.size()) != game.rom_hash) return false;
  m_rom = std::move(image);
  return true;
}

void Runtime::copy_from_rom(uint8_t* rdram, uint32_t guest_addr, uint32_t cart_addr, size_t size) const {
  uint64_t offset = static_cast<uint32_t>(cart_addr - kCartBase);
  size_t have = offset < m_rom.size() ? std::min<uint64_t>(size, m_rom.size() - offset) : 0;
  // The image is a big-endian byte stream, as guest memory is to the guest.
  if (have) gmem::copy_from_host(rdram, guest_addr, m_rom.data() + offset, have);
  gmem::fill(rdram, guest_addr + static_cast<uint32_t>(have), 0, size - have);
}

}  // namespace rt
