// Controller Pak consistency check (0x00410638 .. 0x00410BC0): every directory
// entry in use must be a proper chain of pages (nothing links to its first
// page, every later page is linked once); entries that are not are cleared,
// then each bank's table keeps exactly the pages of the remaining files.
#include <algorithm>
#include <array>

#include "game/frontend/pak_fs.h"
#include "game/frontend/sym.h"
#include "game/guest/registry.h"

namespace game::frontend {

using guest::GuestFrame;
using H = PakHandle;
using D = PakDirEntry;
using M = PakLinkMap;
using namespace pak_fs;

namespace {

constexpr uint32_t kMaxEntries = 16;

// Both copies failing their checksums (3) is accepted: the rebuild rewrites them.
bool read_failed(int32_t r) { return r != kPakOk && r != kPakInconsistent; }

uint32_t bitmap_byte(uint32_t e) { return ((e >> 8) & 7) * 32 + ((e >> 2) & 0x3F); }

bool codes_set(const Guest& g, uint32_t entry) {
  return g.read(entry, D::game_code) != 0 && g.read(entry, D::company_code) != 0;
}
bool codes_clear(const Guest& g, uint32_t entry) {
  return g.read(entry, D::game_code) == 0 && g.read(entry, D::company_code) == 0;
}

// The chain of a directory entry whose codes are both set: 0 good, 1 broken,
// else a read code.
int32_t walk_chain(Guest& g, uint32_t h, uint32_t entry, uint32_t table, uint32_t map, int32_t& held) {
  uint32_t e = g.read(entry, D::start_page);
  int32_t expected = 0;
  while (is_link(g, h, e)) {
    const int32_t bank = static_cast<int32_t>(e >> 8);
    if (bank != held) {
      const int32_t r = pak_inode_rw(g, h, table, 0, static_cast<uint8_t>(bank));
      if (read_failed(r)) return r;
      held = bank;
    }
    //! faithful: a read failure inside the count reads as a count, which breaks the entry.
    if (pak_link_count(g, h, e << 16, map) != expected) return 1;
    expected = 1;
    e = table_entry(g, table, e & 0xFF);
  }
  return e == kPakLastPage ? 0 : 1;
}

}  // namespace

/// 0x00410638 pak_check_files: a0 handle. Status bit 1 tells whether an entry
/// was cleared.
int32_t pak_check_files(Guest& g, uint32_t h) {
  int32_t r = pak_check_id(g, h);
  if (r == kPakOtherPak) r = pak_reload_id(g, h);
  if (r != 0) return r;
  GuestFrame f(g, ((M::size + 7) & ~7u) + 3 * 256 + D::size);
  const uint32_t map = f.addr(0);
  const uint32_t walk = map + ((M::size + 7) & ~7u), old_t = walk + 256, new_t = old_t + 256, entry = new_t + 256;
  if ((r = pak_link_map_build(g, h, map))) return r;

  // The list of start pages holds one word per entry of the pak's directory.
  const int32_t entries = std::min<int32_t>(std::max<int32_t>(g.read(h, H::dir_size), 0), kMaxEntries);
  int32_t cleared = 0;
  for (int32_t j = 0; j < entries; j++) {
    if ((r = read_block(g, h, dir_entry_block(g, h, j), entry))) return r;
    if (codes_clear(g, entry)) continue;
    if (codes_set(g, entry)) {
      int32_t held = -1;
      const int32_t w = walk_chain(g, h, entry, walk, map, held);
      if (w == 0) continue;
      if (w != 1) return w;
    }
    g.write(entry, D::game_code, 0);
    g.write(entry, D::company_code, 0);
    g.write(entry, D::start_page, 0);
    g.write(entry, D::status, 0);
    g.write(entry, D::unk_0A, 0);
    if ((r = ensure_bank0(g, h))) return r;
    if ((r = write_block(g, h, dir_entry_block(g, h, j), entry))) return r;
    cleared++;
  }

  std::array<uint32_t, kMaxEntries> start{};
  const uint32_t first_data = static_cast<uint32_t>(g.read(h, H::first_data_page));
  for (int32_t j = 0; j < entries; j++) {
    if ((r = read_block(g, h, dir_entry_block(g, h, j), entry))) return r;
    const uint32_t s = g.read(entry, D::start_page);
    start[j] = codes_set(g, entry) && s >= first_data ? s : 0;
  }

  for (uint32_t b = 0; b < g.read(h, H::banks); b++) {
    if (read_failed(r = pak_inode_rw(g, h, old_t, 0, static_cast<uint8_t>(b)))) return r;
    const uint32_t first = static_cast<uint32_t>(first_page(g, h, b));
    for (uint32_t p = 0; p < kPakBankPages; p++)
      set_table_entry(g, new_t, p, p < first ? table_entry(g, old_t, p) : kPakFreePage);
    for (int32_t j = 0; j < entries; j++) {
      if (start[j] == 0 || (start[j] >> 8) != b) continue;
      while (start[j] >= first_data) {
        const uint32_t p = start[j] & 0xFF;
        set_table_entry(g, new_t, p, table_entry(g, old_t, p));
        start[j] = table_entry(g, old_t, p);
        if ((start[j] >> 8) != b) break;  // goes on in that bank's turn
      }
    }
    if ((r = pak_inode_rw(g, h, new_t, 1, static_cast<uint8_t>(b)))) return r;
  }
  const int32_t status = g.read(h, H::status) & ~kPakEntriesCleared;
  g.write(h, H::status, cleared > 0 ? status | kPakEntriesCleared : status);
  return kPakOk;
}
GUEST_ROUTINE(pak_check_files);

/// 0x00410A74 pak_link_map_build: a0 handle, a1 PakLinkMap; marks, for each
/// group of four pages, the banks whose tables link into it from outside.
int32_t pak_link_map_build(Guest& g, uint32_t h, uint32_t map) {
  g.fill(map + M::bitmap, 0, 256);
  g.write(map, M::held_bank, kNoBankHeld);
  GuestFrame f(g, 256);
  const uint32_t t = f.addr();
  const uint32_t first_data = static_cast<uint32_t>(g.read(h, H::first_data_page));
  for (uint32_t s = 0; s < g.read(h, H::banks); s++) {
    const int32_t r = pak_inode_rw(g, h, t, 0, static_cast<uint8_t>(s));
    if (read_failed(r)) return r;
    for (uint32_t p = static_cast<uint32_t>(first_page(g, h, s)); p < kPakBankPages; p++) {
      const uint32_t e = table_entry(g, t, p);
      if (e < first_data || (e >> 8) == s) continue;
      const uint32_t at = map + M::bitmap + bitmap_byte(e);
      g.write_u8(at, static_cast<uint8_t>(g.u8(at) | (1u << (s & 7))));
    }
  }
  return kPakOk;
}
GUEST_ROUTINE(pak_link_map_build);

/// 0x00410BC0 pak_link_count: a0 handle, a1 link << 16, a2 PakLinkMap; the
/// table entries equal to the link: 0, 1, or 2 for two or more.
int32_t pak_link_count(Guest& g, uint32_t h, uint32_t link_high, uint32_t map) {
  const uint32_t e = link_high >> 16;
  const uint8_t bits = g.u8(map + M::bitmap + bitmap_byte(e));
  int32_t count = 0;
  for (uint32_t b = 0; b < g.read(h, H::banks); b++) {
    if (b != (e >> 8) && ((bits >> (b & 7)) & 1) == 0) continue;
    if (g.read(map, M::held_bank) != b) {
      const int32_t r = pak_inode_rw(g, h, map + M::table, 0, static_cast<uint8_t>(b));
      if (read_failed(r)) return r;
      g.write(map, M::held_bank, static_cast<uint8_t>(b));
    }
    for (uint32_t p = static_cast<uint32_t>(first_page(g, h, b)); p < kPakBankPages; p++)
      if (table_entry(g, map + M::table, p) == e && ++count > 1) return 2;
  }
  return count;
}
GUEST_ROUTINE(pak_link_count);

}  // namespace game::frontend
