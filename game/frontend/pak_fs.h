// The Controller Pak file system (0x0040F490 .. 0x004121B4): files of whole
// 256-byte pages on a pak of 32-byte blocks, its id area, page tables and
// directory, and the consistency check that opening a pak runs.
#pragma once

#include <cstdint>

#include "game/records/frontend/pak_fs.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::frontend {

using guest::Field;
using guest::Guest;

// 14.180: the file system.
int32_t pak_file_state(Guest& g, uint32_t h, int32_t file, uint32_t state);
int32_t pak_free_blocks(Guest& g, uint32_t h, uint32_t out_bytes);
int32_t pak_init(Guest& g, uint32_t queue, uint32_t h, int32_t channel);
int32_t pak_repair_id(Guest& g, uint32_t h);
int32_t pak_file_find(Guest& g, uint32_t h, uint16_t company, uint32_t game, uint32_t name, uint32_t ext,
                      uint32_t out_file);
int32_t pak_id_rebuild(Guest& g, uint32_t h, uint32_t old_id, uint32_t new_id);
int32_t pak_id_restore(Guest& g, uint32_t h, uint32_t buffer);
int32_t pak_reload_id(Guest& g, uint32_t h);
int32_t pak_inode_rw(Guest& g, uint32_t h, uint32_t table, uint8_t mode, uint8_t bank);
uint16_t pak_byte_sum(Guest& g, uint32_t addr, int32_t count);
int32_t pak_id_checksum(Guest& g, uint32_t id, uint32_t out_sum, uint32_t out_inverse);
int32_t pak_check_id(Guest& g, uint32_t h);
int32_t pak_select_bank(Guest& g, uint32_t h);

// 14.181: file operations.
int32_t pak_file_allocate(Guest& g, uint32_t h, uint16_t company, uint32_t game, uint32_t name, uint32_t ext,
                          int32_t length, uint32_t out_file);
int32_t pak_pages_claim(Guest& g, uint32_t h, uint32_t table, int32_t wanted, uint32_t out_first, uint8_t bank,
                        uint32_t out_taken, uint32_t out_last);
int32_t pak_page_clear(Guest& g, uint32_t h, int32_t page, uint32_t block, uint8_t bank);
int32_t pak_file_delete(Guest& g, uint32_t h, uint16_t company, uint32_t game, uint32_t name, uint32_t ext);
int32_t pak_chain_release(Guest& g, uint32_t h, uint32_t table, uint8_t page, uint32_t counter, uint8_t bank,
                          uint32_t out_link, int32_t free_first);
int32_t pak_page_sum(Guest& g, uint32_t h, int32_t page, uint32_t counter, uint8_t bank);
int32_t pak_file_read_write(Guest& g, uint32_t h, int32_t file, uint8_t mode, int32_t offset, int32_t size,
                            uint32_t data);

// 14.182: the consistency check.
int32_t pak_check_files(Guest& g, uint32_t h);
int32_t pak_link_map_build(Guest& g, uint32_t h, uint32_t map);
int32_t pak_link_count(Guest& g, uint32_t h, uint32_t link_high, uint32_t map);

// Shared by the three files.
namespace pak_fs {

int32_t read_block(Guest& g, uint32_t h, uint32_t block, uint32_t buffer);
int32_t write_block(Guest& g, uint32_t h, uint32_t block, uint32_t source, uint32_t flag = 0);
// Bank 0 selected before the system area is touched; the selection's code.
int32_t ensure_bank0(Guest& g, uint32_t h);
// A page-table value naming a data page: at least first_data_page, a bank
// below banks, a page byte neither 0 nor 128 or more.
bool is_link(const Guest& g, uint32_t h, uint32_t e);
// First data page of a bank: first_data_page in bank 0, 1 in the others.
int32_t first_page(const Guest& g, uint32_t h, uint32_t bank);
uint16_t table_entry(const Guest& g, uint32_t table, uint32_t page);
void set_table_entry(Guest& g, uint32_t table, uint32_t page, uint16_t value);
uint32_t dir_entry_block(const Guest& g, uint32_t h, int32_t file);
bool same_bytes(const Guest& g, uint32_t a, uint32_t b, uint32_t n);
}  // namespace pak_fs

}  // namespace game::frontend
