// Controller Pak file system (0x0040FF30 .. 0x004121B4): opening a pak, its id
// area, page tables, free space, search and file state.
#include "game/frontend/pak_fs.h"

#include <utility>

#include "game/frontend/pak_block_io.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/os/sym.h"

namespace game::frontend {

using guest::call_guest;
using guest::GuestFrame;
using H = PakHandle;

namespace pak_fs {

int32_t read_block(Guest& g, uint32_t h, uint32_t block, uint32_t buffer) {
  return pak_block_io().read_block(g, g.read(h, H::queue), static_cast<uint32_t>(g.read(h, H::channel)),
                                   static_cast<uint16_t>(block), buffer);
}

int32_t write_block(Guest& g, uint32_t h, uint32_t block, uint32_t source, uint32_t flag) {
  return pak_block_io().write_block(g, g.read(h, H::queue), static_cast<uint32_t>(g.read(h, H::channel)),
                                    static_cast<uint16_t>(block), source, flag);
}

int32_t ensure_bank0(Guest& g, uint32_t h) {
  if (g.read(h, H::active_bank) == 0) return kPakOk;
  g.write(h, H::active_bank, 0);
  return pak_select_bank(g, h);
}

bool is_link(const Guest& g, uint32_t h, uint32_t e) {
  const uint32_t page = e & 0xFF;
  return static_cast<int32_t>(e) >= g.read(h, H::first_data_page) && (e >> 8) < g.read(h, H::banks) && page != 0 &&
         page < kPakBankPages;
}

int32_t first_page(const Guest& g, uint32_t h, uint32_t bank) { return bank == 0 ? g.read(h, H::first_data_page) : 1; }

uint16_t table_entry(const Guest& g, uint32_t table, uint32_t page) { return g.u16(table + 2 * page); }
void set_table_entry(Guest& g, uint32_t table, uint32_t page, uint16_t value) { g.write_u16(table + 2 * page, value); }

uint32_t dir_entry_block(const Guest& g, uint32_t h, int32_t file) {
  return static_cast<uint32_t>(g.read(h, H::dir_block) + file);
}

bool same_bytes(const Guest& g, uint32_t a, uint32_t b, uint32_t n) {
  for (uint32_t i = 0; i < n; i++)
    if (g.u8(a + i) != g.u8(b + i)) return false;
  return true;
}

}  // namespace pak_fs

using namespace pak_fs;

namespace {

struct IdSums {
  uint16_t sum = 0, inverse = 0;
};

IdSums id_sums(const Guest& g, uint32_t id) {
  IdSums s;
  for (uint32_t off = 0; off < PakId::checksum.off; off += 2) {
    const uint16_t w = g.u16(id + off);
    s.sum = static_cast<uint16_t>(s.sum + w);
    s.inverse = static_cast<uint16_t>(s.inverse + static_cast<uint16_t>(~w));
  }
  return s;
}

bool id_valid(const Guest& g, uint32_t id) {
  const IdSums s = id_sums(g, id);
  return s.sum == g.read(id, PakId::checksum) && s.inverse == g.read(id, PakId::inverse);
}

bool banks_valid(const Guest& g, uint32_t id) { return (g.read(id, PakId::flags) & 1) != 0; }

// Steps 6d to 6f of the open: a usable bank count, then the handle's layout
// and label. id and spare are 32-byte buffers; id holds the id read.
int32_t take_id(Guest& g, uint32_t h, uint32_t id, uint32_t spare) {
  if (!banks_valid(g, id)) {
    if (int32_t r = pak_id_rebuild(g, h, id, spare)) return r;
    if (!banks_valid(g, spare)) return kPakNoBanks;
    id = spare;
  }
  g.copy(h + H::id, id, PakId::size);
  const int32_t banks = g.read(id, PakId::banks);
  g.write(h, H::version, g.read(id, PakId::version));
  g.write(h, H::dir_size, 16);
  g.write(h, H::table_block, 8);
  g.write(h, H::banks, static_cast<uint8_t>(banks));
  g.write(h, H::first_data_page, 3 + 2 * banks);
  g.write(h, H::table_copy_block, 8 + 8 * banks);
  g.write(h, H::dir_block, 8 + 16 * banks);
  return read_block(g, h, kPakLabelBlock, h + H::label);
}

// Byte sum of a table's entries from the bank's first data page on, kept to 8 bits.
uint8_t table_sum(Guest& g, uint32_t h, uint32_t table, uint32_t bank) {
  const int32_t first = first_page(g, h, bank);
  return static_cast<uint8_t>(pak_byte_sum(g, table + 2 * static_cast<uint32_t>(first), 256 - 2 * first));
}

// The table's checksum byte: the low byte of entry[0].
constexpr uint32_t kTableSumByte = 1;

int32_t table_blocks_rw(Guest& g, uint32_t h, uint32_t table, uint32_t first_block, bool write) {
  for (uint32_t j = 0; j < kPakPageBlocks; j++) {
    const int32_t r = write ? write_block(g, h, first_block + j, table + kPakBlock * j)
                            : read_block(g, h, first_block + j, table + kPakBlock * j);
    if (r != 0) return r;
  }
  return kPakOk;
}

}  // namespace

/// 0x0040FF30 pak_file_state: a0 handle, a1 file number, a2 PakFileState.
/// The walk stops after 128 pages per bank (no valid file is that long), so a
/// cyclic chain ends with 3 instead of holding the controller lock for ever.
int32_t pak_file_state(Guest& g, uint32_t h, int32_t file, uint32_t state) {
  if (file >= g.read(h, H::dir_size) || file < 0 || (g.read(h, H::status) & kPakOpened) == 0) return kPakInvalid;
  if (pak_check_id(g, h) == kPakOtherPak) return kPakOtherPak;
  if (int32_t r = ensure_bank0(g, h)) return r;
  GuestFrame f(g, PakDirEntry::size + 256);
  const uint32_t entry = f.addr(0), table = f.addr(PakDirEntry::size);
  if (int32_t r = read_block(g, h, dir_entry_block(g, h, file), entry)) return r;
  if (g.read(entry, PakDirEntry::company_code) == 0 || g.read(entry, PakDirEntry::game_code) == 0) return kPakInvalid;
  const uint32_t bound = kPakBankPages * g.read(h, H::banks);
  uint32_t e = g.read(entry, PakDirEntry::start_page), pages = 0;
  int32_t held = -1;
  do {
    if (!is_link(g, h, e) || pages >= bound) return kPakInconsistent;
    const int32_t bank = static_cast<int32_t>(e >> 8);
    if (bank != held) {
      if (int32_t r = pak_inode_rw(g, h, table, 0, static_cast<uint8_t>(bank))) return r;
      held = bank;
    }
    pages++;
    e = table_entry(g, table, e & 0xFF);
  } while (e != kPakLastPage);
  g.write(state, PakFileState::size_bytes, static_cast<int32_t>(pages * 256));
  g.write(state, PakFileState::game_code, g.read(entry, PakDirEntry::game_code));
  g.write(state, PakFileState::company_code, g.read(entry, PakDirEntry::company_code));
  g.copy(state + PakFileState::ext_name, entry + PakDirEntry::ext_name, 4);
  g.copy(state + PakFileState::file_name, entry + PakDirEntry::file_name, 16);
  return kPakOk;
}
GUEST_ROUTINE(pak_file_state);

/// 0x00410170 pak_free_blocks: a0 handle, a1 s32 receiving the free bytes.
int32_t pak_free_blocks(Guest& g, uint32_t h, uint32_t out_bytes) {
  if ((g.read(h, H::status) & kPakOpened) == 0) return kPakInvalid;
  if (pak_check_id(g, h) == kPakOtherPak) return kPakOtherPak;
  GuestFrame f(g, 256);
  int32_t count = 0;
  for (uint32_t b = 0; b < g.read(h, H::banks); b++) {
    if (int32_t r = pak_inode_rw(g, h, f.addr(), 0, static_cast<uint8_t>(b))) return r;
    for (int32_t p = first_page(g, h, b); p < static_cast<int32_t>(kPakBankPages); p++)
      if (table_entry(g, f.addr(), static_cast<uint32_t>(p)) == kPakFreePage) count++;
  }
  g.write_s32(out_bytes, count * 256);
  return kPakOk;
}
GUEST_ROUTINE(pak_free_blocks);

/// 0x00410468 pak_init: a0 message queue, a1 handle, a2 channel; opens the
/// pak and runs the check. Status bit 0 is set whatever the check answers.
int32_t pak_init(Guest& g, uint32_t queue, uint32_t h, int32_t channel) {
  call_guest(g, sym::pak_probe_begin_hook);
  const int32_t present = pak_block_io().probe(g, queue, static_cast<uint32_t>(channel));
  call_guest(g, sym::pak_probe_end_hook);
  if (present != 0) return present;
  g.write(h, H::queue, queue);
  g.write(h, H::channel, channel);
  g.write(h, H::status, 0);
  g.write(h, H::active_bank, 0);
  if (int32_t r = pak_select_bank(g, h)) return r;
  GuestFrame f(g, 2 * PakId::size);
  const uint32_t id = f.addr(0), spare = f.addr(PakId::size);
  if (int32_t r = read_block(g, h, kPakIdBlock, id)) return r;
  if (!id_valid(g, id))
    if (int32_t r = pak_id_restore(g, h, id)) return r;
  if (int32_t r = take_id(g, h, id, spare)) return r;
  const int32_t r = pak_check_files(g, h);
  g.write(h, H::status, g.read(h, H::status) | kPakOpened);
  return r;
}
GUEST_ROUTINE(pak_init);

/// 0x00411428 pak_repair_id: a0 handle; re-reads the id area, restoring the id
/// from a copy or building a fresh one, and refreshes the handle's layout.
int32_t pak_repair_id(Guest& g, uint32_t h) {
  if (int32_t r = ensure_bank0(g, h)) return r;
  GuestFrame f(g, 2 * PakId::size);
  uint32_t id = f.addr(0), spare = f.addr(PakId::size);
  if (int32_t r = read_block(g, h, kPakIdBlock, id)) return r;
  if (!id_valid(g, id)) {
    const int32_t r = pak_id_restore(g, h, id);
    if (r == kPakNoId) {
      // The buffer holds the last copy read (block 6): its kept bytes go on.
      if (int32_t rb = pak_id_rebuild(g, h, id, spare)) return rb;
      std::swap(id, spare);
    } else if (r != 0) {
      return r;
    }
  }
  if (int32_t r = take_id(g, h, id, spare)) return r;
  return kPakOk;
}
GUEST_ROUTINE(pak_repair_id);

/// 0x004115D8 pak_file_find: a0 handle, a1 company, a2 game, a3 16-byte name
/// or 0, 5th 4-byte extension or 0, 6th s32 receiving the file number (-1).
/// Company and game 0 without names find the first free entry.
int32_t pak_file_find(Guest& g, uint32_t h, uint16_t company, uint32_t game, uint32_t name, uint32_t ext,
                      uint32_t out_file) {
  if (pak_check_id(g, h) == kPakOtherPak) return kPakOtherPak;
  GuestFrame f(g, PakDirEntry::size);
  const uint32_t entry = f.addr();
  for (int32_t j = 0; j < g.read(h, H::dir_size); j++) {
    if (int32_t r = read_block(g, h, dir_entry_block(g, h, j), entry)) return r;
    if (g.read(entry, PakDirEntry::company_code) != company || g.read(entry, PakDirEntry::game_code) != game) continue;
    if (name != 0 && !same_bytes(g, entry + PakDirEntry::file_name, name, 16)) continue;
    if (ext != 0 && !same_bytes(g, entry + PakDirEntry::ext_name, ext, 4)) continue;
    g.write_s32(out_file, j);
    return kPakOk;
  }
  g.write_s32(out_file, -1);
  return kPakInvalid;
}
GUEST_ROUTINE(pak_file_find);

/// 0x00411750 pak_id_rebuild: a0 handle, a1 old id, a2 buffer for the new id.
/// Measures the bank count by marking block 0 of each bank in turn; on a
/// one-bank pak the second mark lands on the first, so block 0 ends with 0x81
/// and its other bytes inverted twice (as they were).
int32_t pak_id_rebuild(Guest& g, uint32_t h, uint32_t old_id, uint32_t new_id) {
  if (int32_t r = ensure_bank0(g, h)) return r;
  g.write(new_id, PakId::mark, 0xFFFFFFFFu);
  g.write(new_id, PakId::serial, call_guest<uint32_t>(g, sym::get_count_recomp));
  g.copy(new_id + PakId::kept, old_id + PakId::kept, 16);
  GuestFrame f(g, 2 * kPakBlock);
  const uint32_t mark = f.addr(0), back = f.addr(kPakBlock);
  uint32_t count = 0;
  for (uint32_t b = 0;;) {
    g.write(h, H::active_bank, static_cast<uint8_t>(b));
    if (int32_t r = pak_select_bank(g, h)) return r;
    if (int32_t r = read_block(g, h, 0, mark)) return r;
    g.write_u8(mark, static_cast<uint8_t>(0x80 | b));
    for (uint32_t i = 1; i < kPakBlock; i++) g.write_u8(mark + i, static_cast<uint8_t>(~g.u8(mark + i)));
    if (int32_t r = write_block(g, h, 0, mark)) return r;
    if (int32_t r = read_block(g, h, 0, back)) return r;
    if (!same_bytes(g, mark, back, kPakBlock)) {
      count = b;
      break;
    }
    if (b > 0) {
      g.write(h, H::active_bank, 0);
      if (int32_t r = pak_select_bank(g, h)) return r;
      if (int32_t r = read_block(g, h, 0, back)) return r;
      if (g.u8(back) != 0x80) {
        count = b;
        break;
      }
    }
    if (++b == 62) {
      count = 62;
      break;
    }
  }
  if (int32_t r = ensure_bank0(g, h)) return r;
  g.write(new_id, PakId::banks, static_cast<uint8_t>(count));
  const uint16_t flags = static_cast<uint16_t>(g.read(old_id, PakId::flags) & ~1u);
  g.write(new_id, PakId::flags, static_cast<uint16_t>(count > 0 ? flags | 1 : flags));
  g.write(new_id, PakId::version, g.read(old_id, PakId::version));
  const IdSums s = id_sums(g, new_id);
  g.write(new_id, PakId::checksum, s.sum);
  g.write(new_id, PakId::inverse, s.inverse);
  for (uint32_t block : {1u, 3u, 4u, 6u})
    if (int32_t r = write_block(g, h, block, new_id, 1)) return r;
  if (int32_t r = read_block(g, h, kPakIdBlock, back)) return r;
  return same_bytes(g, back, new_id, PakId::size) ? kPakOk : kPakNoId;
}
GUEST_ROUTINE(pak_id_rebuild);

/// 0x00411A38 pak_id_restore: a0 handle, a1 32-byte buffer; the first valid
/// copy of blocks 3, 4, 6 goes to the other id blocks.
int32_t pak_id_restore(Guest& g, uint32_t h, uint32_t buffer) {
  if (int32_t r = ensure_bank0(g, h)) return r;
  static constexpr uint32_t kCopies[] = {3, 4, 6};
  uint32_t found = 0;
  for (uint32_t block : kCopies) {
    if (int32_t r = read_block(g, h, block, buffer)) return r;
    if (id_valid(g, buffer)) {
      found = block;
      break;
    }
  }
  if (found == 0) return kPakNoId;
  for (uint32_t block : {1u, 3u, 4u, 6u})
    if (block != found)
      if (int32_t r = write_block(g, h, block, buffer, 1)) return r;
  return kPakOk;
}
GUEST_ROUTINE(pak_id_restore);

/// 0x00411BA8 pak_reload_id: pak_repair_id under the check's name.
int32_t pak_reload_id(Guest& g, uint32_t h) { return pak_repair_id(g, h); }
GUEST_ROUTINE(pak_reload_id);

/// 0x00411D94 pak_inode_rw: a0 handle, a1 256-byte table, a2 mode (0 read,
/// 1 write), a3 bank. A main copy that fails its checksum is taken from the
/// second copy and rewritten; both failing answers 3 with the copy read.
int32_t pak_inode_rw(Guest& g, uint32_t h, uint32_t table, uint8_t mode, uint8_t bank) {
  if (int32_t r = ensure_bank0(g, h)) return r;
  const uint32_t main_copy = static_cast<uint32_t>(g.read(h, H::table_block)) + kPakPageBlocks * bank;
  const uint32_t second_copy = static_cast<uint32_t>(g.read(h, H::table_copy_block)) + kPakPageBlocks * bank;
  if (mode != 0) {
    g.write_u8(table + kTableSumByte, table_sum(g, h, table, bank));
    for (uint32_t j = 0; j < kPakPageBlocks; j++) {
      if (int32_t r = write_block(g, h, main_copy + j, table + kPakBlock * j)) return r;
      if (int32_t r = write_block(g, h, second_copy + j, table + kPakBlock * j)) return r;
    }
    return kPakOk;
  }
  if (int32_t r = table_blocks_rw(g, h, table, main_copy, false)) return r;
  if (table_sum(g, h, table, bank) == g.u8(table + kTableSumByte)) {
    table_blocks_rw(g, h, table, second_copy, true);  // a refresh: its result is not reported
    return kPakOk;
  }
  if (int32_t r = table_blocks_rw(g, h, table, second_copy, false)) return r;
  if (table_sum(g, h, table, bank) != g.u8(table + kTableSumByte)) return kPakInconsistent;
  table_blocks_rw(g, h, table, main_copy, true);
  return kPakOk;
}
GUEST_ROUTINE(pak_inode_rw);

/// 0x00412074 pak_byte_sum: a0 address, a1 byte count; the sum modulo 2^16.
uint16_t pak_byte_sum(Guest& g, uint32_t addr, int32_t count) {
  uint16_t sum = 0;
  for (int32_t i = 0; i < count; i++) sum = static_cast<uint16_t>(sum + g.u8(addr + static_cast<uint32_t>(i)));
  return sum;
}
GUEST_ROUTINE(pak_byte_sum);

/// 0x004120A4 pak_id_checksum: a0 id, a1 u16 sum, a2 u16 inverse sum.
int32_t pak_id_checksum(Guest& g, uint32_t id, uint32_t out_sum, uint32_t out_inverse) {
  const IdSums s = id_sums(g, id);
  g.write_u16(out_sum, s.sum);
  g.write_u16(out_inverse, s.inverse);
  return 0;
}
GUEST_ROUTINE(pak_id_checksum);

/// 0x004120EC pak_check_id: a0 handle; 0 same pak, 2 another, or the read's
/// code. A read answering 2 is tried once more.
int32_t pak_check_id(Guest& g, uint32_t h) {
  if (int32_t r = ensure_bank0(g, h)) return r;
  GuestFrame f(g, PakId::size);
  int32_t r = read_block(g, h, kPakIdBlock, f.addr());
  if (r == kPakOtherPak) r = read_block(g, h, kPakIdBlock, f.addr());
  if (r != 0) return r;
  return same_bytes(g, f.addr(), h + H::id, PakId::size) ? kPakOk : kPakOtherPak;
}
GUEST_ROUTINE(pak_check_id);

/// 0x004121B4 pak_select_bank: a0 handle; a block of the active bank number
/// written at the bank-select block.
int32_t pak_select_bank(Guest& g, uint32_t h) {
  GuestFrame f(g, kPakBlock);
  g.fill(f.addr(), g.read(h, H::active_bank), kPakBlock);
  return write_block(g, h, kPakBankSelectBlock, f.addr());
}
GUEST_ROUTINE(pak_select_bank);

}  // namespace game::frontend
