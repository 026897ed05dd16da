// Finding this edition's ROM inside a zip archive (read with libzip) and
// unpacking it to a temporary file for the runtime's select_rom.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/rom/rom_files.h"

struct zip;  // libzip's archive

namespace tf {

inline constexpr uint64_t kMaxZipBytes = 134217728;  // the archive is read into memory whole
inline constexpr uint64_t kMinRomMemberBytes = 1048576;
inline constexpr uint64_t kMaxRomMemberBytes = 67108864;

inline constexpr size_t kZipHeaderBytes = 64;  // what the game code needs

// A candidate member as the scan offers it. Only its first bytes are
// unpacked before it is offered, so that a zip of many large members that
// are no ROM costs next to nothing; the acceptor unpacks the one it wants.
class ZipRomMember {
 public:
  ZipRomMember(::zip* archive, uint64_t index, uint64_t size, std::vector<uint8_t> header)
      : m_archive(archive), m_index(index), m_size(size), m_header(std::move(header)) {}
  // The unpacked size the archive states.
  uint64_t size() const { return m_size; }
  // The first kZipHeaderBytes bytes (fewer only for a shorter member).
  const std::vector<uint8_t>& header() const { return m_header; }
  // The whole member, never more than its stated size; false when it is
  // damaged (bad data or checksum, another size than stated).
  bool unpack(std::vector<uint8_t>& bytes) const;

 private:
  ::zip* m_archive;
  uint64_t m_index;
  uint64_t m_size;
  std::vector<uint8_t> m_header;
};

// Takes a member; true takes it and ends the scan.
using RomAcceptor = std::function<bool(const ZipRomMember& member)>;

// Offers the archive's candidate members (not folders, a name ending in
// .z64, .n64 or .v64 in any case, 1 MiB to 64 MiB unpacked) in archive order
// until one is taken; members whose first bytes cannot be unpacked are
// skipped. true when one was taken; otherwise error says why.
bool scan_zip_for_rom(const std::filesystem::path& zip, std::string& error, const RomAcceptor& accept,
                      const RomFileOps& ops = host_rom_file_ops());

// Unpacks the member of this edition to a temporary file in the folder (a
// new file only the user can read, named by host/temp_names.h with a kind
// that is_unpacked_rom_kind takes; another name when that one is taken). A
// damaged member of this edition is skipped for the next, up to
// kMaxDamagedRomMembers of them: each costs a whole unpacking.
// Returns its path, or empty with error set; *write_failed (when given) is
// set when the member was found but could not be written. before_unpack
// (when given) runs before each whole unpacking with the number of damaged
// members so far, so that a caller can show that the work goes on.
inline constexpr int kMaxDamagedRomMembers = 3;
std::filesystem::path extract_rom_from_zip(const std::filesystem::path& zip, const std::filesystem::path& folder,
                                           std::string& error, bool* write_failed = nullptr,
                                           const RomFileOps& ops = host_rom_file_ops(),
                                           const std::function<void(int damaged)>& before_unpack = {});
// The kind part of the temporary names extract_rom_from_zip writes.
bool is_unpacked_rom_kind(std::string_view what);

}  // namespace tf
