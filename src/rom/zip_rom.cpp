#include "src/rom/zip_rom.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>

#include "src/host/file_replace.h"
#include "src/host/process.h"
#include "src/host/temp_names.h"
#include "src/rom/rom_check.h"
#include "src/settings/settings_text.h"

namespace tf {

namespace {

// Tries after the plain name when it is taken (left by another run or put
// there by someone else).
constexpr int kTempNameTries = 16;
constexpr uint32_t kDosFolderAttribute = 0x10;

bool is_folder_entry(zip_t* archive, zip_uint64_t index, const std::string& name) {
  if (!name.empty() && name.back() == '/') return true;
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  return zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
         (attributes & kDosFolderAttribute) != 0;
}

bool is_candidate_name(const std::string& name) {
  std::string lower = to_lower_text(name);
  if (lower.size() < 5) return false;
  std::string_view tail = std::string_view(lower).substr(lower.size() - 4);
  return tail == ".z64" || tail == ".n64" || tail == ".v64";
}

// Up to size bytes from the member's start, or false when even those are
// damaged or the member is shorter than that.
bool unpack_start(zip_t* archive, zip_uint64_t index, std::vector<uint8_t>& bytes) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (!file) return false;
  size_t have = 0;
  bool ok = true;
  while (ok && have < bytes.size()) {
    zip_int64_t n = zip_fread(file, bytes.data() + have, bytes.size() - have);
    if (n <= 0)
      ok = false;
    else
      have += static_cast<size_t>(n);
  }
  zip_fclose(file);
  return ok;
}

constexpr std::string_view kUnpackedKind = "unzipped-rom";

std::filesystem::path temp_name(const std::filesystem::path& folder, int attempt) {
  std::string what(kUnpackedKind);
  if (attempt > 0) what += "." + std::to_string(attempt);
  return folder / host::temp_file_name(what);
}

}  // namespace

bool is_unpacked_rom_kind(std::string_view what) {
  if (!what.starts_with(kUnpackedKind)) return false;
  what.remove_prefix(kUnpackedKind.size());
  return what.empty() || (what.size() > 1 && what[0] == '.' && what.find_first_not_of("0123456789", 1) == what.npos);
}

bool ZipRomMember::unpack(std::vector<uint8_t>& bytes) const {
  bytes.assign(static_cast<size_t>(m_size), 0);
  zip_file_t* file = zip_fopen_index(m_archive, m_index, 0);
  bool ok = file != nullptr;
  size_t have = 0;
  while (ok && have < bytes.size()) {
    zip_int64_t n = zip_fread(file, bytes.data() + have, bytes.size() - have);
    if (n <= 0)
      ok = false;
    else
      have += static_cast<size_t>(n);
  }
  // Unpacking stops at the stated size: one byte more is a damaged (or
  // hostile) member. The checksum is checked at the end of the data.
  uint8_t extra;
  if (ok && zip_fread(file, &extra, 1) != 0) ok = false;
  if (file && zip_fclose(file) != 0) ok = false;
  if (!ok) bytes.clear();
  return ok;
}

bool scan_zip_for_rom(const std::filesystem::path& zip, std::string& error, const RomAcceptor& accept,
                      const RomFileOps& ops) {
  host::FileStatus status;
  if (ops.file_status(zip, status) != 0 || status.size > kMaxZipBytes) {
    error = "Could not read the zip file (missing, or over 128 MB): " + zip.string();
    return false;
  }
  std::vector<uint8_t> bytes;
  zip_t* archive = nullptr;
  if (read_whole_file(zip, kMaxZipBytes, bytes, ops) && !bytes.empty()) {
    zip_error_t why;
    zip_error_init(&why);
    if (zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &why)) {
      archive = zip_open_from_source(source, ZIP_RDONLY, &why);
      if (!archive) zip_source_free(source);
    }
    zip_error_fini(&why);
  }
  if (!archive) {
    error = "Could not read the zip file: " + zip.string();
    return false;
  }

  bool taken = false;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count && !taken; i++) {
    zip_uint64_t index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0) continue;
    if (!(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) continue;
    std::string name = st.name;
    if (is_folder_entry(archive, index, name) || !is_candidate_name(name)) continue;
    if (st.size < kMinRomMemberBytes || st.size > kMaxRomMemberBytes) continue;
    std::vector<uint8_t> header(static_cast<size_t>(std::min<uint64_t>(st.size, kZipHeaderBytes)));
    if (unpack_start(archive, index, header)) taken = accept(ZipRomMember(archive, index, st.size, std::move(header)));
  }
  zip_discard(archive);  // read-only: nothing to write back
  if (!taken) error = "The zip file holds no .z64, .n64 or .v64 ROM of this game: " + zip.string();
  return taken;
}

std::filesystem::path extract_rom_from_zip(const std::filesystem::path& zip, const std::filesystem::path& folder,
                                           std::string& error, bool* write_failed, const RomFileOps& ops,
                                           const std::function<void(int damaged)>& before_unpack) {
  std::filesystem::path result;
  int write_error = 0, damaged = 0;
  scan_zip_for_rom(
      zip, error,
      [&](const ZipRomMember& candidate) {
        const std::vector<uint8_t>& header = candidate.header();
        if (game_code_from_header(header.data(), header.size()) != kGameCode) return false;
        if (before_unpack) before_unpack(damaged);
        std::vector<uint8_t> member;
        // Damaged: the next one may be whole. Each costs a whole unpacking,
        // so a zip of many stops the scan early rather than the start.
        if (!candidate.unpack(member)) return ++damaged == kMaxDamagedRomMembers;
        // deviation: a new file of our own (exclusive, no links, owner only)
        // rather than one created or truncated: the folder may be the temp
        // folder that all users share, where a planted link could redirect
        // the write.
        std::filesystem::path temp;
        int fd = -1, e = EEXIST;
        for (int attempt = 0; attempt < kTempNameTries && e == EEXIST; attempt++) {
          temp = temp_name(folder, attempt);
          e = ops.create_private(temp, fd);
        }
        if (e == 0) e = host::fill_new_file(fd, temp, member.data(), member.size(), false, ops);
        if (e == 0)
          result = temp;
        else
          write_error = e;
        return true;
      },
      ops);
  if (write_error != 0) {
    error = folder_failure("Could not write a temporary copy of the ROM", folder, write_error, ". Is the disk full?");
    if (write_failed) *write_failed = true;
  } else if (result.empty() && damaged > 0) {
    error = "The ROM of this game in the zip file is damaged: " + zip.string();
  }
  return result;
}

}  // namespace tf
