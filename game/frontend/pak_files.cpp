// Controller Pak file operations (0x0040F490 .. 0x0040FE5C): creating a file
// of whole pages, deleting it, and moving its data in 32-byte blocks.
#include "game/frontend/pak_fs.h"
#include "game/frontend/sym.h"
#include "game/guest/registry.h"

namespace game::frontend {

using guest::GuestFrame;
using H = PakHandle;
using D = PakDirEntry;
using namespace pak_fs;

namespace {

bool opened(const Guest& g, uint32_t h) { return (g.read(h, H::status) & kPakOpened) != 0; }

int32_t bad_link(uint32_t e) { return e == kPakLastPage ? kPakInvalid : kPakInconsistent; }

}  // namespace

/// 0x0040F490 pak_file_allocate: a0 handle, a1 company, a2 game, a3 name,
/// 5th extension, 6th length in bytes, 7th s32 receiving the file number.
/// Pages are claimed and cleared first, the tables written next and the
/// directory entry last, so a failure leaves only pages the next check frees.
int32_t pak_file_allocate(Guest& g, uint32_t h, uint16_t company, uint32_t game, uint32_t name, uint32_t ext,
                          int32_t length, uint32_t out_file) {
  if (company == 0 || game == 0 || !opened(g, h)) return kPakInvalid;
  if (pak_check_id(g, h) == kPakOtherPak) return kPakOtherPak;
  // Words: file, free bytes, first, taken, last; then tables T and P, the entry.
  GuestFrame f(g, 20 + 256 + 256 + D::size);
  const uint32_t file = f.addr(0), free_bytes = f.addr(4), first = f.addr(8), taken = f.addr(12), last = f.addr(16);
  const uint32_t t = f.addr(20), p = f.addr(276), entry = f.addr(532);
  int32_t r = pak_file_find(g, h, company, game, name, ext, file);
  if (r != kPakOk && r != kPakInvalid) return r;
  if (g.s32(file) != -1) return kPakExists;
  if ((r = pak_free_blocks(g, h, free_bytes))) return r;
  if (g.s32(free_bytes) < length) return kPakNoSpace;
  // deviation: a negative length is refused as well, not made a one-page file.
  int32_t need = (length + 255) / 256;
  if (need <= 0) return kPakInvalid;
  r = pak_file_find(g, h, 0, 0, 0, 0, file);
  if (r != kPakOk && r != kPakInvalid) return r;
  if (g.s32(file) == -1) return kPakDirFull;

  uint32_t start = 0, p_bank = 0, p_last = 0, p_first = 0;
  bool have_p = false;
  for (uint32_t b = 0; b < g.read(h, H::banks) && need > 0; b++) {
    if ((r = pak_inode_rw(g, h, t, 0, static_cast<uint8_t>(b)))) return r;
    g.write_s32(first, -1);
    g.write_s32(taken, 0);
    g.write_s32(last, 0);
    if ((r = pak_pages_claim(g, h, t, need, first, static_cast<uint8_t>(b), taken, last))) return r;
    if (g.s32(first) == -1) continue;
    const uint32_t link = (b << 8) | static_cast<uint32_t>(g.s32(first));
    if (!have_p) {
      start = link;
    } else {
      set_table_entry(g, p, p_last, static_cast<uint16_t>(link));
      if ((r = pak_inode_rw(g, h, p, 1, static_cast<uint8_t>(p_bank)))) return r;
    }
    g.copy(p, t, 256);
    have_p = true;
    p_bank = b;
    p_last = static_cast<uint32_t>(g.s32(last));
    p_first = static_cast<uint32_t>(g.s32(first));
    need = g.s32(taken) >= need ? 0 : need - g.s32(taken);
  }
  if (need > 0) return kPakInconsistent;
  // The write puts the checksum in the low byte; the bank stays in the high one.
  set_table_entry(g, p, 0, static_cast<uint16_t>((p_bank << 8) | p_first));
  if ((r = pak_inode_rw(g, h, p, 1, static_cast<uint8_t>(p_bank)))) return r;

  const int32_t number = g.s32(file);
  g.fill(entry, 0, D::size);
  g.write(entry, D::game_code, game);
  g.write(entry, D::company_code, company);
  g.write(entry, D::start_page, static_cast<uint16_t>(start));
  g.copy(entry + D::ext_name, ext, 4);
  g.copy(entry + D::file_name, name, 16);
  r = write_block(g, h, dir_entry_block(g, h, number), entry);
  g.write_s32(out_file, number);
  return r;
}
GUEST_ROUTINE(pak_file_allocate);

/// 0x0040F834 pak_pages_claim: a0 handle, a1 one bank's table, a2 pages
/// wanted, a3 s32 first page taken (-1 none), 5th bank, 6th s32 pages taken,
/// 7th s32 last page when the chain must go on in another bank (else 0).
/// Every page but an open-ended last one is cleared to zeros.
int32_t pak_pages_claim(Guest& g, uint32_t h, uint32_t table, int32_t wanted, uint32_t out_first, uint8_t bank,
                        uint32_t out_taken, uint32_t out_last) {
  uint32_t p = static_cast<uint32_t>(first_page(g, h, bank));
  while (p < kPakBankPages && table_entry(g, table, p) != kPakFreePage) p++;
  if (p >= kPakBankPages) {
    g.write_s32(out_first, -1);
    return kPakOk;
  }
  GuestFrame f(g, kPakBlock);
  const uint32_t zeros = f.addr();
  g.fill(zeros, 0, kPakBlock);
  int32_t taken = 1;
  uint32_t prev = p;
  for (uint32_t q = p + 1; q < kPakBankPages && taken < wanted; q++) {
    if (table_entry(g, table, q) != kPakFreePage) continue;
    set_table_entry(g, table, prev, static_cast<uint16_t>((static_cast<uint32_t>(bank) << 8) | q));
    if (int32_t r = pak_page_clear(g, h, static_cast<int32_t>(prev), zeros, bank)) return r;
    prev = q;
    taken++;
  }
  g.write_s32(out_first, static_cast<int32_t>(p));
  g.write_s32(out_taken, taken);
  if (taken >= wanted) {
    set_table_entry(g, table, prev, kPakLastPage);
    g.write_s32(out_last, 0);
    return pak_page_clear(g, h, static_cast<int32_t>(prev), zeros, bank);
  }
  g.write_s32(out_last, static_cast<int32_t>(prev));
  return kPakOk;
}
GUEST_ROUTINE(pak_pages_claim);

/// 0x0040FA00 pak_page_clear: a0 handle, a1 page, a2 32-byte block, a3 bank;
/// the block goes to the page's eight blocks, and bank 0 is selected after.
int32_t pak_page_clear(Guest& g, uint32_t h, int32_t page, uint32_t block, uint8_t bank) {
  g.write(h, H::active_bank, bank);
  if (int32_t r = pak_select_bank(g, h)) return r;
  int32_t r = 0;
  for (uint32_t i = 0; i < kPakPageBlocks && r == 0; i++)
    r = write_block(g, h, kPakPageBlocks * static_cast<uint32_t>(page) + i, block);
  g.write(h, H::active_bank, 0);
  const int32_t selected = pak_select_bank(g, h);
  return r != 0 ? r : selected;
}
GUEST_ROUTINE(pak_page_clear);

/// 0x0040FA90 pak_file_delete: a0 handle, a1 company, a2 game, a3 name, 5th
/// extension. The pages are freed bank by bank, the entry cleared last (its
/// byte +0x09 kept).
int32_t pak_file_delete(Guest& g, uint32_t h, uint16_t company, uint32_t game, uint32_t name, uint32_t ext) {
  if (company == 0 || game == 0 || !opened(g, h)) return kPakInvalid;
  if (pak_check_id(g, h) == kPakOtherPak) return kPakOtherPak;
  if (int32_t r = ensure_bank0(g, h)) return r;
  // Words: file, then the u16 counter and link; the table; the entry.
  GuestFrame f(g, 8 + 256 + D::size);
  const uint32_t file = f.addr(0), counter = f.addr(4), link = f.addr(6), t = f.addr(8), entry = f.addr(264);
  if (int32_t r = pak_file_find(g, h, company, game, name, ext, file)) return r;
  const int32_t number = g.s32(file);
  if (int32_t r = read_block(g, h, dir_entry_block(g, h, number), entry)) return r;
  const uint32_t start = g.read(entry, D::start_page);
  uint32_t b = start >> 8, p = start & 0xFF;
  if (b >= g.read(h, H::banks)) return kPakInconsistent;
  g.write_u16(counter, 0);
  for (;;) {
    if (int32_t r = pak_inode_rw(g, h, t, 0, static_cast<uint8_t>(b))) return r;
    if (int32_t r = pak_chain_release(g, h, t, static_cast<uint8_t>(p), counter, static_cast<uint8_t>(b), link, 1))
      return r;
    if (int32_t r = pak_inode_rw(g, h, t, 1, static_cast<uint8_t>(b))) return r;
    const uint32_t out = g.u16(link);
    if (out == kPakLastPage) break;
    b = out >> 8;
    p = out & 0xFF;
    if (b >= g.read(h, H::banks)) return kPakInconsistent;
  }
  const uint8_t reserved = g.read(entry, D::reserved);
  g.fill(entry, 0, D::size);
  g.write(entry, D::reserved, reserved);
  return write_block(g, h, dir_entry_block(g, h, number), entry);
}
GUEST_ROUTINE(pak_file_delete);

/// 0x0040FCBC pak_chain_release: a0 handle, a1 one bank's table, a2 page, a3
/// u16 counter, 5th bank, 6th u16 receiving the link out of this bank (or 1),
/// 7th 1 to free the given page too. Each page passed is freed and read
/// through, so even a cyclic chain ends (at a freed entry, with 3).
int32_t pak_chain_release(Guest& g, uint32_t h, uint32_t table, uint8_t page, uint32_t counter, uint8_t bank,
                          uint32_t out_link, int32_t free_first) {
  uint32_t e = table_entry(g, table, page);
  if (e != kPakLastPage && !is_link(g, h, e)) return kPakInconsistent;
  g.write_u16(out_link, static_cast<uint16_t>(e));
  if (free_first == 1) set_table_entry(g, table, page, kPakFreePage);
  if (int32_t r = pak_page_sum(g, h, page, counter, bank)) return r;
  while (is_link(g, h, e) && (e >> 8) == bank) {
    const uint32_t q = e & 0xFF;
    e = table_entry(g, table, q);
    set_table_entry(g, table, q, kPakFreePage);
    if (int32_t r = pak_page_sum(g, h, static_cast<int32_t>(q), counter, bank)) return r;
    if (e != kPakLastPage && !is_link(g, h, e)) return kPakInconsistent;
  }
  g.write_u16(out_link, static_cast<uint16_t>(e));
  return kPakOk;
}
GUEST_ROUTINE(pak_chain_release);

/// 0x0040FE5C pak_page_sum: a0 handle, a1 page, a2 u16 counter, a3 bank;
/// reads the page's blocks, adding their byte sums to the counter.
int32_t pak_page_sum(Guest& g, uint32_t h, int32_t page, uint32_t counter, uint8_t bank) {
  g.write(h, H::active_bank, bank);
  if (int32_t r = pak_select_bank(g, h)) return r;
  GuestFrame f(g, kPakBlock);
  int32_t r = 0;
  for (uint32_t i = 0; i < kPakPageBlocks; i++) {
    if ((r = read_block(g, h, kPakPageBlocks * static_cast<uint32_t>(page) + i, f.addr()))) break;
    g.write_u16(counter, static_cast<uint16_t>(g.u16(counter) + pak_byte_sum(g, f.addr(), kPakBlock)));
  }
  g.write(h, H::active_bank, 0);
  const int32_t selected = pak_select_bank(g, h);
  return r != 0 ? r : selected;
}
GUEST_ROUTINE(pak_page_sum);

/// 0x00410FF0 pak_file_read_write: a0 handle, a1 file, a2 mode (0 read, 1
/// write), a3 offset, 5th size, 6th guest data; offset and size in whole
/// blocks. The first write marks the file written; before that reads answer 6.
int32_t pak_file_read_write(Guest& g, uint32_t h, int32_t file, uint8_t mode, int32_t offset, int32_t size,
                            uint32_t data) {
  if (file >= g.read(h, H::dir_size) || file < 0 || size <= 0 || size % 32 != 0 || offset < 0 || offset % 32 != 0 ||
      !opened(g, h))
    return kPakInvalid;
  if (pak_check_id(g, h) == kPakOtherPak) return kPakOtherPak;
  if (int32_t r = ensure_bank0(g, h)) return r;
  GuestFrame f(g, D::size + 256);
  const uint32_t entry = f.addr(0), t = f.addr(D::size);
  if (int32_t r = read_block(g, h, dir_entry_block(g, h, file), entry)) return r;
  if (g.read(entry, D::company_code) == 0 || g.read(entry, D::game_code) == 0) return kPakInvalid;
  uint32_t cur = g.read(entry, D::start_page);
  if (!is_link(g, h, cur)) return bad_link(cur);
  const bool writing = mode != 0;
  if (!writing && (g.read(entry, D::status) & kPakFileWritten) == 0) return kPakNeverWritten;

  int32_t held = -1;
  auto advance = [&]() -> int32_t {
    const int32_t bank = static_cast<int32_t>(cur >> 8);
    if (bank != held) {
      if (int32_t r = pak_inode_rw(g, h, t, 0, static_cast<uint8_t>(bank))) return r;
      held = bank;
    }
    cur = table_entry(g, t, cur & 0xFF);
    return is_link(g, h, cur) ? kPakOk : bad_link(cur);
  };
  uint32_t blk = static_cast<uint32_t>(offset) / kPakBlock;
  for (; blk >= kPakPageBlocks; blk -= kPakPageBlocks)
    if (int32_t r = advance()) return r;
  for (int32_t i = 0; i < size / 32; i++) {
    if (blk == kPakPageBlocks) {
      if (int32_t r = advance()) return r;
      blk = 0;
    }
    if (g.read(h, H::active_bank) != (cur >> 8)) {
      g.write(h, H::active_bank, static_cast<uint8_t>(cur >> 8));
      if (int32_t r = pak_select_bank(g, h)) return r;
    }
    const uint32_t block = static_cast<uint16_t>((cur & 0xFF) * kPakPageBlocks + blk);
    if (int32_t r = writing ? write_block(g, h, block, data) : read_block(g, h, block, data)) return r;
    data += kPakBlock;
    blk++;
  }
  if (writing && (g.read(entry, D::status) & kPakFileWritten) == 0) {
    g.write(entry, D::status, static_cast<uint8_t>(g.read(entry, D::status) | kPakFileWritten));
    g.write(h, H::active_bank, 0);
    if (int32_t r = pak_select_bank(g, h)) return r;
    return write_block(g, h, dir_entry_block(g, h, file), entry);
  }
  return kPakOk;
}
GUEST_ROUTINE(pak_file_read_write);

}  // namespace game::frontend
