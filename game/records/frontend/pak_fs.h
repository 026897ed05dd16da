// The records and game data of the Controller Pak file system: the guest words that the routines of
// game/frontend/pak_fs.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::frontend {

using guest::Field;
using guest::Guest;

// Result codes.
enum PakResult : int32_t {
  kPakOk = 0,
  kPakNoPak = 1,
  kPakOtherPak = 2,
  kPakInconsistent = 3,
  kPakWriteFailed = 4,
  kPakInvalid = 5,
  kPakNeverWritten = 6,
  kPakNoSpace = 7,
  kPakDirFull = 8,
  kPakExists = 9,
  kPakNoId = 10,
  kPakNoBanks = 11,
};

inline constexpr uint32_t kPakBlock = 32;
inline constexpr uint32_t kPakPageBlocks = 8;
inline constexpr uint32_t kPakBankPages = 128;
inline constexpr uint16_t kPakLastPage = 1;  // page-table entry: end of a file
inline constexpr uint16_t kPakFreePage = 3;  // page-table entry: free
inline constexpr uint16_t kPakIdBlock = 1;
inline constexpr uint16_t kPakLabelBlock = 7;
inline constexpr uint16_t kPakBankSelectBlock = 0x400;

struct PakHandle {                               // caller-owned; filled by pak_init and pak_repair_id
  static constexpr Field<int32_t> status{0x00};  // bit 0 opened, bit 1 the last check cleared an entry
  static constexpr Field<uint32_t> queue{0x04};
  static constexpr Field<int32_t> channel{0x08};
  static constexpr uint32_t id = 0x0C;     // 32 bytes: the id in use
  static constexpr uint32_t label = 0x2C;  // 32 bytes: block 7
  static constexpr Field<int32_t> version{0x4C};
  static constexpr Field<int32_t> dir_size{0x50};
  static constexpr Field<int32_t> table_block{0x54};       // used through the low 16 bits
  static constexpr Field<int32_t> table_copy_block{0x58};  // likewise
  static constexpr Field<int32_t> dir_block{0x5C};         // likewise
  static constexpr Field<int32_t> first_data_page{0x60};   // of bank 0; the other banks start at 1
  static constexpr Field<uint8_t> banks{0x64};
  static constexpr Field<uint8_t> active_bank{0x65};
  static constexpr uint32_t size = 0x68;
};
static_assert(PakHandle::active_bank.end() <= PakHandle::size);

inline constexpr int32_t kPakOpened = 1, kPakEntriesCleared = 2;

struct PakId {                                    // 32 bytes, guest byte order
  static constexpr Field<uint32_t> mark{0x00};    // 0xFFFFFFFF when rebuilt
  static constexpr Field<uint32_t> serial{0x04};  // cycle counter at the rebuild
  static constexpr uint32_t kept = 0x08;          // 16 bytes a rebuild keeps
  static constexpr Field<uint16_t> flags{0x18};   // bit 0: the bank count is valid
  static constexpr Field<uint8_t> banks{0x1A};
  static constexpr Field<uint8_t> version{0x1B};
  static constexpr Field<uint16_t> checksum{0x1C};
  static constexpr Field<uint16_t> inverse{0x1E};
  static constexpr uint32_t size = 0x20;
};
static_assert(PakId::inverse.end() == PakId::size);

struct PakDirEntry {                                    // one block of the directory
  static constexpr Field<uint32_t> game_code{0x00};     // 0: free
  static constexpr Field<uint16_t> company_code{0x04};  // 0: free
  static constexpr Field<uint16_t> start_page{0x06};    // (bank << 8) | page
  static constexpr Field<uint8_t> status{0x08};         // bit 1: data written
  static constexpr Field<uint8_t> reserved{0x09};
  static constexpr Field<uint16_t> unk_0A{0x0A};  // 0
  static constexpr uint32_t ext_name = 0x0C;      // 4 bytes
  static constexpr uint32_t file_name = 0x10;     // 16 bytes
  static constexpr uint32_t size = 0x20;
};
inline constexpr uint8_t kPakFileWritten = 2;

struct PakFileState {  // filled by pak_file_state
  static constexpr Field<int32_t> size_bytes{0x00};
  static constexpr Field<uint32_t> game_code{0x04};
  static constexpr Field<uint16_t> company_code{0x08};
  static constexpr uint32_t ext_name = 0x0A;   // 4 bytes
  static constexpr uint32_t file_name = 0x0E;  // 16 bytes
  static constexpr uint32_t size = 0x1E;
};

struct PakLinkMap {                                  // work record of the check
  static constexpr uint32_t table = 0x000;           // 256 bytes
  static constexpr Field<uint8_t> held_bank{0x100};  // 0xFF: none
  static constexpr uint32_t bitmap = 0x101;          // 256 bytes
  static constexpr uint32_t size = 0x201;
};
inline constexpr uint8_t kNoBankHeld = 0xFF;

}  // namespace game::frontend
