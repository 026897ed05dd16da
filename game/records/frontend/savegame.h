// The records and game data of the saved game record: the guest words that the routines of game/frontend/savegame.h
// read and write.
#pragma once

#include <cstdint>

#include "game/records/frontend/pak_fs.h"
#include "game/records/frontend/save_screen.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Global;

struct SaveRecord {                                // 412 bytes, stored byte for byte
  static constexpr Field<int32_t> tag{0x000};      // kSaveTag; other records are not applied
  static constexpr uint32_t options = 0x004;       // the first 284 bytes of GameOptions
  static constexpr uint32_t player_block = 0x120;  // Player +0xA74 .. +0xAAB
  static constexpr Field<int32_t> level_order{0x158};
  static constexpr uint32_t roster_slots = 0x15C;   // 4 x 12 bytes
  static constexpr uint32_t roster_active = 0x18C;  // 4 x s32
  static constexpr uint32_t size = 0x19C;
};
inline constexpr int32_t kSaveTag = 11;
inline constexpr uint32_t kSaveOptionBytes = 284;
inline constexpr uint32_t kSavePlayerBytes = 56;
inline constexpr uint32_t kSaveRosterSlotBytes = 48;
static_assert(SaveRecord::roster_active + 16 == SaveRecord::size);

struct SaveScreenState {  // the open pak; the port fields are the port tracking's
  static constexpr uint32_t base = 0x80105DB8;
  static constexpr Field<int32_t> port{0x00};  // 0..3
  static constexpr Field<int32_t> rotate_state{0x04};
  static constexpr Field<int32_t> poll_timer{0x08};
  static constexpr Field<int32_t> rotations_left{0x0C};
  static constexpr Field<int32_t> free_pages{0x10};
  static constexpr uint32_t port_status = 0x14;  // s8[4], save status values
  static constexpr uint32_t note_name = 0x18;    // 16 pak codes of a note to write
  static constexpr uint32_t note_ext = 0x29;     // 4 codes: 26 + letter index, 0, 0, 0
  static constexpr uint32_t pak = 0x30;          // PakHandle
  static constexpr uint32_t dir = 0x98;          // 16 PakFileState copies, 32 bytes apart
  static constexpr uint32_t kDirStride = 32;
  static constexpr uint32_t file_no = 0x298;  // s32[16]
  static constexpr uint32_t size = 0x2D8;
  static constexpr uint32_t dir_entry(int32_t i) { return base + dir + kDirStride * static_cast<uint32_t>(i); }
};
static_assert(SaveScreenState::pak + PakHandle::size == SaveScreenState::dir);
static_assert(SaveScreenState::file_no + 64 == SaveScreenState::size);

// Status byte of a port's pak (the port is taken modulo 4).
inline constexpr Global<int8_t> save_port_status(int32_t port) {
  return Global<int8_t>{SaveScreenState::base + SaveScreenState::port_status + (static_cast<uint32_t>(port) & 3)};
}

struct PakNoteLine {  // 28 bytes
  static constexpr Field<uint32_t> size_bytes{0x00};
  static constexpr uint32_t name = 0x04;  // char[18]
  static constexpr uint32_t ext = 0x16;   // char[6]
  static constexpr uint32_t size = 0x1C;
};

struct PakNoteList {  // the printable listing
  static constexpr uint32_t base = 0x80106238;
  static constexpr uint32_t lines = 0x000;  // 16 PakNoteLine
  static constexpr Field<int32_t> count{0x1C0};
  static constexpr Field<int32_t> selected{0x1C4};
  static constexpr Field<int32_t> top{0x1C8};
  static constexpr uint32_t port_text = 0x1CC;  // char[8]
  static constexpr Field<int32_t> free_pages{0x1D4};
  static constexpr Field<int32_t> pages_needed{0x1D8};
  static constexpr Field<int16_t> has_empty{0x1DC};
  static constexpr Field<int16_t> has_own{0x1DE};
  static constexpr uint32_t size = 0x1E0;
  static constexpr uint32_t line(int32_t i) { return base + lines + PakNoteLine::size * static_cast<uint32_t>(i); }
};
static_assert(PakNoteList::lines + 16 * PakNoteLine::size == PakNoteList::count.off);

inline constexpr uint32_t save_buffer = 0x80106090;  // a SaveRecord
static_assert(save_buffer + SaveRecord::size <= PakNoteList::base);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, SaveScreenState::base,
                                          PakNoteList::base + PakNoteList::size - SaveScreenState::base));

// Game data the listing and the names use.
namespace save_data {

inline constexpr uint32_t kInvalidNameFormat = 0x800BC350;
inline constexpr uint32_t kEmptyLineFormat = 0x800BC360;
inline constexpr uint32_t kEmptyExtFormat = 0x800BC368;
inline constexpr uint32_t kPortFormat = 0x800BC36C;
inline constexpr uint32_t kSaveName = 0x800BC3EC;            // ASCII
inline constexpr uint32_t kCodeTable = 0x800BDE89;           // 256 bytes: pak code -> ASCII
inline constexpr Global<uint32_t> default_name{0x800C1250};  // text shown for an empty name
}  // namespace save_data

// This game's identity on a pak: "Q7" and "KRGV" as the directory stores them.
inline constexpr uint16_t kSaveCompany = 0x5137;
inline constexpr uint32_t kSaveGame = 0x4B524756;
inline constexpr uint32_t kSaveListBytes = 448;

// Save status values.
enum SaveStatus : int32_t {
  kSaveUsable = 0,
  kSaveNoPak = -3,
  kSaveNotPak = -4,
  kSaveRefused = -6,  // also: a read check failed
  kSaveDamaged = -7,
  kSaveMustOpen = -8,
  kSavePakFull = -9,
  kSaveDirFull = -10,
  kSaveOtherGame = -11,
  kSaveRepairFailed = -12,
};

// The controller lock around a pak access, with the controllers read at once:
// the pak shares the serial bus with the controllers the scheduler reads.
class PadLock {
 public:
  explicit PadLock(Guest& g);
  ~PadLock();
  PadLock(const PadLock&) = delete;
  PadLock& operator=(const PadLock&) = delete;

 private:
  Guest& m_g;
};

}  // namespace game::frontend
