// The saved game record (SaveRecord, also the stored note's format), the
// state of the open pak, the printable note listing, and the notes of this
// game on a Controller Pak: listed, read, written and deleted through the pak
// file system (game/frontend/pak_fs.h) with one check byte per chunk.
#pragma once

#include <cstdint>

#include "game/frontend/pak_fs.h"
#include "game/frontend/save_screen.h"
#include "game/records/frontend/savegame.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Global;

int32_t savegame_map_error(uint32_t code);
int32_t savegame_note_check(Guest& g, int32_t entry);
int32_t savegame_note_check_at(Guest& g, int32_t line);
uint8_t savegame_checksum(Guest& g, uint32_t buffer, int32_t length);
uint32_t pak_pages_for(uint32_t bytes);
uint32_t pak_pages_to_bytes(uint32_t pages);
uint32_t pak_bytes_rounded(uint32_t bytes);
void savegame_encode_name(Guest& g, uint32_t text, uint32_t dest, int32_t letter);
int32_t savegame_read_directory(Guest& g, uint32_t list, uint32_t list_size);
int32_t savegame_read_note(Guest& g, int32_t entry, uint32_t dest, int32_t size);
int32_t savegame_write_note(Guest& g, uint32_t name_text, int32_t entry, uint32_t source, int32_t size);
int32_t savegame_delete_note(Guest& g, int32_t entry);
int32_t savegame_load(Guest& g, uint32_t dest, int32_t entry, int32_t size);
int32_t savegame_save(Guest& g, uint32_t source, int32_t entry);
int32_t savegame_delete(Guest& g, int32_t entry);
void savegame_build(Guest& g);
int32_t savegame_apply(Guest& g);
void savegame_update_info(Guest& g);
void savegame_format_port_text(Guest& g, uint32_t dest);
int32_t savegame_free_pages(Guest& g);
uint32_t savegame_line_pages(Guest& g, int32_t line);
uint32_t savegame_line_name(Guest& g, int32_t line);
uint32_t savegame_line_ext(Guest& g, int32_t line);
int32_t savegame_line_count(Guest& g);
int32_t savegame_nothing(Guest& g);

}  // namespace game::frontend
