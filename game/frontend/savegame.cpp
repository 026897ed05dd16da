// The saved game record and this game's notes on a Controller Pak: the
// record gathered from and put back into the game state, the note listing,
// and chunked reads and writes with one check byte per chunk and four tries.
// Every pak access holds the controller lock: the pak shares the serial bus
// with the controllers that the scheduler thread reads.
#include "game/frontend/savegame.h"

#include <algorithm>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/roster_slots.h"
#include "game/records/world/world.h"

namespace game::frontend {

using guest::call_guest;
using guest::GuestFrame;
using S = SaveScreenState;
using L = PakNoteLine;

namespace {

constexpr uint32_t kChunkMax = 1023;  // data bytes of a chunk; its check byte follows
// Counted for each chunk afresh, not for the whole note.
constexpr int kTries = 4;
constexpr int32_t kFirstPrintable = 15, kLastPrintable = 65, kMissingCode = 64;
constexpr int32_t kLetterBase = 26;
constexpr uint32_t kEntries = 16;

uint32_t pak() { return S::base + S::pak; }

uint8_t code_char(const Guest& g, uint32_t code) { return g.u8(save_data::kCodeTable + (code & 0xFF)); }
bool printable(uint32_t code) {
  return static_cast<int32_t>(code) >= kFirstPrintable && static_cast<int32_t>(code) <= kLastPrintable;
}

// Called after writes, deletes and failed reads, when the directory held in memory may no longer
// match the pak.
void mark_port_reopen(Guest& g) { save_port_status(g.read(S::base, S::port)).set(g, kSaveNoPak); }

// Rounds data plus check byte up to a multiple of 64: 63 bytes give 64, 64 give 128 and 1023 give
// 1024. The result is always larger than len, so the check byte fits.
uint32_t request_size(uint32_t len) { return (len + 64) & 0x7C0; }

// The first Player in play; 0 when there is none.
uint32_t first_player(const Guest& g) { return g.read(player::PlayerManager::base, player::PlayerManager::play_head); }

// The record's ranges in game memory, in their order in the record.
struct Range {
  uint32_t record_off, game_addr, bytes;
};

// savegame_build and savegame_apply both walk this one list, so the two directions cannot
// disagree. Changing a range or its offset changes the layout of the record, and notes already
// saved would be read wrongly.
template <class F>
void for_each_range(Guest& g, F f) {
  f(Range{SaveRecord::options, behaviour::GameOptions::base, kSaveOptionBytes});
  // deviation: without a player in play the player block is left out rather
  // than read or written at a null record.
  if (uint32_t p = first_player(g))
    f(Range{SaveRecord::player_block, p + player::Player::hit_points.off, kSavePlayerBytes});
  f(Range{SaveRecord::level_order.off, world::World::at(world::World::level_order_index.off), 4});
  f(Range{SaveRecord::roster_slots, player::RosterEntries::base, kSaveRosterSlotBytes});
  f(Range{SaveRecord::roster_active, player::roster_slots[0].addr, 16});
}

}  // namespace

// Holds the lock for the lifetime of the object, so each early return of a routine that declares
// one gives it back.
PadLock::PadLock(Guest& g) : m_g(g) {
  call_guest<int32_t>(g, sym::pad_lock, 1);
  call_guest(g, sym::input_read_now);
}
PadLock::~PadLock() { call_guest(m_g, sym::pad_unlock); }

// The pak routine's code is the index: 7 becomes kSavePakFull, and code 2 counts as success like
// 0. A code past the table, or a negative one made unsigned by the caller, becomes kSaveDamaged.
int32_t savegame_map_error(uint32_t code) {
  static constexpr int32_t kStatus[] = {0,
                                        kSaveNoPak,
                                        0,
                                        kSaveDamaged,
                                        kSaveRefused,
                                        kSaveDamaged,
                                        kSaveDamaged,
                                        kSavePakFull,
                                        kSaveDirFull,
                                        kSaveDamaged,
                                        kSaveNotPak,
                                        kSaveRepairFailed};
  return code < std::size(kStatus) ? kStatus[code] : kSaveDamaged;
}

// Judges the directory copy in memory and does not touch the pak, so its answer is as old as the
// last savegame_read_directory. That routine clears the entries first, which is why an empty first
// name byte means no note.
int32_t savegame_note_check(Guest& g, int32_t entry) {
  const uint32_t d = S::dir_entry(entry);
  if (g.u8(d + PakFileState::file_name) == 0) return kSaveNoPak;
  if (g.read(d, PakFileState::company_code) != kSaveCompany) return kSaveOtherGame;
  if (g.read(d, PakFileState::game_code) != kSaveGame) return kSaveOtherGame;
  return 0;
}

// Line and directory entry share one number, because savegame_read_directory fills line f from
// file f.
int32_t savegame_note_check_at(Guest& g, int32_t line) { return savegame_note_check(g, line); }

// Mixes in the position as well as the byte, so most swaps of data still show by their place.
// Bytes 1 and 2 give 0x27 ^ (0 ^ 1) = 0x26, then 0x26 ^ (1 ^ 2) = 0x25; no bytes give 0x27.
uint8_t savegame_checksum(Guest& g, uint32_t buffer, int32_t length) {
  uint32_t c = 0x27;
  for (int32_t i = 0; i < length; i++) c ^= static_cast<uint32_t>(i) ^ g.u8(buffer + static_cast<uint32_t>(i));
  return static_cast<uint8_t>(c);
}

// Adds one check byte per started 1024 bytes, then rounds up to 256-byte pages: 1023 bytes become
// 1024 and take 4 pages, while 1024 become 1025 and take 5.
uint32_t pak_pages_for(uint32_t bytes) { return (bytes + ((bytes + 1023) >> 10) + 255) >> 8; }
uint32_t pak_pages_to_bytes(uint32_t pages) { return pages << 8; }
uint32_t pak_bytes_rounded(uint32_t bytes) { return pak_pages_for(bytes) << 8; }

// Writes sixteen codes to dest and the note's extension to the shared note_ext, whatever dest is.
// The letter tells apart several notes with the same name.
void savegame_encode_name(Guest& g, uint32_t text, uint32_t dest, int32_t letter) {
  for (uint32_t i = 0; i < 16; i++) {
    const uint8_t c = g.u8(text);
    uint8_t code = 0;
    // The text pointer stops at the terminating zero, so the remaining places are filled with code
    // 0. A character the table lacks keeps kMissingCode.
    if (c != 0) {
      text++;
      code = kMissingCode;
      if (c == code_char(g, kFirstPrintable)) {
        code = kFirstPrintable;
      } else {
        for (uint32_t k = 16; k < 64; k++)
          if (code_char(g, k) == c) {
            code = static_cast<uint8_t>(k);
            break;
          }
      }
    }
    g.write_u8(dest + i, code);
  }
  const uint32_t ext = S::base + S::note_ext;
  // Letter 0 is stored as code 26 and letter 2 as 28; savegame_write_note reverses this when it
  // reads the extension back.
  g.write_u8(ext, static_cast<uint8_t>(kLetterBase + letter));
  g.fill(ext + 1, 0, 3);
}

// Fills the lines and the directory copy together. Returns 16 when all files were examined, the
// number of lines filled when list_size runs out, or a mapped status on a pak error.
int32_t savegame_read_directory(Guest& g, uint32_t list, uint32_t list_size) {
  // Clears kSaveListBytes whatever list_size says, so the list must have that much room.
  g.fill(list, 0, kSaveListBytes);
  g.fill(S::base + S::dir, 0, kEntries * S::kDirStride);
  PadLock lock(g);
  for (int32_t f = 0; f < static_cast<int32_t>(kEntries); f++) {
    const uint32_t line = list + L::size * static_cast<uint32_t>(f), d = S::dir_entry(f);
    const int32_t r = pak_file_state(g, pak(), f, d);
    if (r != 0) {
      call_guest<int32_t>(g, sym::sprintf, line + L::name, save_data::kEmptyLineFormat);
      call_guest<int32_t>(g, sym::sprintf, line + L::ext, save_data::kEmptyExtFormat);
    } else {
      if (line + L::size > list + list_size) return f;
      g.write(line, L::size_bytes, static_cast<uint32_t>(g.read(d, PakFileState::size_bytes)));
      bool invalid = false;
      uint32_t i = 0;
      for (; i < 16; i++) {
        const uint8_t code = g.u8(d + PakFileState::file_name + i);
        // A zero code ends the name early, while a code outside the printable range discards the
        // whole name for a fixed text.
        if (code == 0) break;
        if (!printable(code)) {
          invalid = true;
          break;
        }
        g.write_u8(line + L::name + i, code_char(g, code));
      }
      const uint8_t ext0 = g.u8(d + PakFileState::ext_name);
      if (invalid) {
        call_guest<int32_t>(g, sym::sprintf, line + L::name, save_data::kInvalidNameFormat);
        g.write_u8(line + L::ext, code_char(g, ext0));
      } else {
        // A full name has i at 16 here, so the name field needs a seventeenth byte for the
        // terminator.
        g.write_u8(line + L::name + i, 0);
        g.write_u8(line + L::ext, printable(ext0) ? code_char(g, ext0) : 0);
      }
      g.write_u8(line + L::ext + 1, 0);
    }
    // savegame_read_note looks up the pak's file number here by entry.
    g.write_s32(S::base + S::file_no + 4 * static_cast<uint32_t>(f), f);
    // kPakInvalid just marks an unused file slot, and the scan goes on; other errors end it.
    if (r != 0 && r != kPakInvalid) return savegame_map_error(static_cast<uint32_t>(r));
  }
  return static_cast<int32_t>(kEntries);
}

// Reads chunk by chunk into a guest buffer and passes on only data whose check byte agrees. A
// failure can leave earlier chunks in dest, so dest counts only when 0 is returned.
int32_t savegame_read_note(Guest& g, int32_t entry, uint32_t dest, int32_t size) {
  PadLock lock(g);
  // An empty entry also reports kSaveOtherGame here, not kSaveNoPak.
  if (savegame_note_check(g, entry) != 0) return kSaveOtherGame;
  GuestFrame f(g, kChunkMax + 1);
  const uint32_t buf = f.addr();
  const int32_t file = g.s32(S::base + S::file_no + 4 * static_cast<uint32_t>(entry));
  uint32_t offset = 0;
  for (int32_t remaining = size; remaining > 0;) {
    const uint32_t len = std::min<uint32_t>(static_cast<uint32_t>(remaining), kChunkMax);
    int32_t code = 0;
    bool done = false;
    for (int t = 0; t < kTries && !done; t++) {
      code = pak_file_read_write(g, pak(), file, 0, static_cast<int32_t>(offset),
                                 static_cast<int32_t>(request_size(len)), buf);
      if (code != 0) continue;
      if (savegame_checksum(g, buf, static_cast<int32_t>(len)) != g.u8(buf + len)) {
        // The read itself gave 0, so a code is set by hand; otherwise a chunk that failed its
        // check on all tries would be mapped to success.
        code = kPakWriteFailed;
        continue;
      }
      done = true;
    }
    if (!done) {
      mark_port_reopen(g);
      return savegame_map_error(static_cast<uint32_t>(code));
    }
    g.copy(dest, buf, len);
    // The pak offset also passes over the check byte, while dest gets data alone. For 2000 bytes
    // the chunks are 1023 at offset 0 and 977 at offset 1024.
    offset += len + 1;
    dest += len;
    remaining -= static_cast<int32_t>(len);
  }
  return 0;
}

// The entry decides the note's letter, not where it lands: the file number comes from the pak
// routines. An own note is overwritten, an empty entry gets a new note, and another game's note is
// refused.
int32_t savegame_write_note(Guest& g, uint32_t name_text, int32_t entry, uint32_t source, int32_t size) {
  int32_t letter = 0;
  const int32_t own = savegame_note_check(g, entry);
  if (own == 0) {
    // Keeping the old letter gives the same name and extension, so the allocation below reports
    // that the note exists and the find returns its file.
    letter = g.u8(S::dir_entry(entry) + PakFileState::ext_name) - kLetterBase;
  } else if (own != kSaveNoPak) {
    return kSaveRefused;
  } else {
    // One bit per letter in use: extension code 26 gives (26 + 6) & 31 = 0 and code 27 gives 1.
    // The lowest clear bit becomes the new note's letter.
    uint32_t used = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(kEntries); i++)
      if (savegame_note_check(g, i) == 0) used |= 1u << ((g.u8(S::dir_entry(i) + PakFileState::ext_name) + 6u) & 31);
    while (letter < 16 && (used >> letter) & 1) letter++;
    if (letter == 16) letter = 0;
  }
  const uint32_t name = S::base + S::note_name, ext = S::base + S::note_ext;
  savegame_encode_name(g, name_text, name, letter);
  PadLock lock(g);
  GuestFrame f(g, 8 + kChunkMax + 1);
  // The first eight bytes of the frame receive the file number, and the chunk buffer follows them.
  const uint32_t file = f.addr(0), buf = f.addr(8);
  // Reserves a byte per started 256 bytes, more than the one check byte per chunk needs: 1023
  // bytes ask for 1027.
  const int32_t length = size + ((size + 255) >> 8);
  int32_t r = pak_file_allocate(g, pak(), kSaveCompany, kSaveGame, name, ext, length, file);
  if (r == kPakExists) r = pak_file_find(g, pak(), kSaveCompany, kSaveGame, name, ext, file);
  if (r != 0) return savegame_map_error(static_cast<uint32_t>(r));
  uint32_t offset = 0;
  for (int32_t remaining = size; remaining > 0;) {
    const uint32_t len = std::min<uint32_t>(static_cast<uint32_t>(remaining), kChunkMax);
    const uint32_t request = request_size(len);
    g.copy(buf, source, len);
    // Placed directly after the data, where savegame_read_note looks for it. A 977-byte chunk has
    // it at 977, followed by 46 zeros up to the 1024 requested.
    g.write_u8(buf + len, savegame_checksum(g, buf, static_cast<int32_t>(len)));
    g.fill(buf + len + 1, 0, request - len - 1);  // not read back
    for (int t = 0; t < kTries; t++)
      if ((r = pak_file_read_write(g, pak(), g.s32(file), 1, static_cast<int32_t>(offset),
                                   static_cast<int32_t>(request), buf)) == 0)
        break;
    // Stops at the first chunk that fails all its tries but still reaches the port marking below,
    // since the pak has already been changed.
    if (r != 0) break;
    offset += len + 1;
    source += len;
    remaining -= static_cast<int32_t>(len);
  }
  mark_port_reopen(g);
  return savegame_map_error(static_cast<uint32_t>(r));
}

// Names the note by the codes, name and extension of the directory copy, and does not ask whose
// note it is; confirming that is up to the menu.
int32_t savegame_delete_note(Guest& g, int32_t entry) {
  PadLock lock(g);
  const uint32_t d = S::dir_entry(entry);
  const int32_t r = pak_file_delete(g, pak(), g.read(d, PakFileState::company_code), g.read(d, PakFileState::game_code),
                                    d + PakFileState::file_name, d + PakFileState::ext_name);
  mark_port_reopen(g);
  return savegame_map_error(static_cast<uint32_t>(r));
}

// Fills dest without touching the game state; savegame_apply does that as a separate step.
int32_t savegame_load(Guest& g, uint32_t dest, int32_t entry, int32_t size) {
  if (save_pak_result.get(g) != 0) return kSaveRefused;
  return savegame_read_note(g, entry, dest, size);
}

int32_t savegame_save(Guest& g, uint32_t source, int32_t entry) {
  if (save_pak_result.get(g) != 0) return kSaveRefused;
  return savegame_write_note(g, save_data::kSaveName, entry, source, static_cast<int32_t>(SaveRecord::size));
}

int32_t savegame_delete(Guest& g, int32_t entry) {
  if (save_pak_result.get(g) != 0) return kSaveRefused;
  return savegame_delete_note(g, entry);
}

void savegame_build(Guest& g) {
  // savegame_apply takes a record only when it carries this tag.
  g.write(save_buffer, SaveRecord::tag, kSaveTag);
  for_each_range(g, [&](const Range& r) { g.copy(save_buffer + r.record_off, r.game_addr, r.bytes); });
}

/// 0x004097EC savegame_apply: puts save_buffer into the game state; 1, or 0
/// when its tag is not 11. The player comes back with full health.
int32_t savegame_apply(Guest& g) {
  if (g.read(save_buffer, SaveRecord::tag) != kSaveTag) return 0;
  for_each_range(g, [&](const Range& r) { g.copy(r.game_addr, save_buffer + r.record_off, r.bytes); });
  if (uint32_t p = first_player(g)) {
    // Must follow the copying, which has just put the saved hit points back.
    g.write(p, player::Player::hit_points, 100);
    // Brings the shown score level with the restored one.
    g.write(p, player::Player::shown_score, g.read(p, player::Player::score));
  }
  return 1;
}
GUEST_ROUTINE(savegame_apply);

// Copies the port tracking's figures into the note list's record, which savegame_menu_update
// refreshes on each browsing update.
void savegame_update_info(Guest& g) {
  const uint32_t list = PakNoteList::base;
  g.write(list, PakNoteList::free_pages, g.read(S::base, S::free_pages));
  g.write(list, PakNoteList::pages_needed, static_cast<int32_t>(pak_pages_for(SaveRecord::size)));
  savegame_format_port_text(g, list + PakNoteList::port_text);
}

void savegame_format_port_text(Guest& g, uint32_t dest) {
  // Ports count from 0 in the state and from 1 on the screen.
  call_guest<int32_t>(g, sym::sprintf, dest, save_data::kPortFormat, g.read(S::base, S::port) + 1);
}

int32_t savegame_free_pages(Guest& g) { return g.read(S::base, S::free_pages); }

// Whole 256-byte pages, rounded down: 1280 bytes give 5.
uint32_t savegame_line_pages(Guest& g, int32_t line) { return g.read(PakNoteList::line(line), L::size_bytes) >> 8; }

uint32_t savegame_line_name(Guest& g, int32_t line) {
  const uint32_t name = PakNoteList::line(line) + L::name;
  // A line without a name yields the default name's address, so the caller gets a text to draw.
  return g.u8(name) != 0 ? name : save_data::default_name.get(g);
}

uint32_t savegame_line_ext(Guest&, int32_t line) { return PakNoteList::line(line) + L::ext; }

int32_t savegame_line_count(Guest& g) { return g.read(PakNoteList::base, PakNoteList::count); }

int32_t savegame_nothing(Guest&) { return 0; }

}  // namespace game::frontend
