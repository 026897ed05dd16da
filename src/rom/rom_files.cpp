/*
 * Supplies the host's file calls as a table and the bounded read made through it; the read closes
 * its descriptor on success and failure alike.
 */
#include "src/rom/rom_files.h"

#include <algorithm>
#include <cerrno>

#include "src/host/clock.h"

namespace tf {

namespace {

// Widened before multiplying, since 32 bits would overflow from 4295 ms on.
void pause_ms(unsigned ms) { host::sleep_until_ns(host::monotonic_ns() + uint64_t{ms} * 1000000u); }

}  // namespace

const RomFileOps& host_rom_file_ops() {
  // Filled by position: open_for_reading, create_or_truncate and create_private share one type, so
  // a swap would still compile.
  static const RomFileOps ops{
      {host::file_calls()}, host::file_status, host::open_for_reading, host::read_some, host::create_or_truncate,
      host::create_private, pause_ms};
  return ops;
}

bool read_whole_file(const std::filesystem::path& path, size_t max, std::vector<uint8_t>& out, const RomFileOps& ops) {
  out.clear();
  int fd = -1;
  if (ops.open_for_reading(path, fd) != 0) return false;
  // Grows as it reads, so a small file never costs the whole maximum.
  size_t have = 0, chunk = size_t{64} << 10;
  bool ok = true;
  // A file longer than max is cut and still returns true, so a caller that must notice asks for
  // one byte more.
  while (have < max) {
    size_t want = std::min(max - have, chunk);
    out.resize(have + want);
    size_t got = 0;
    if (ops.read_some(fd, out.data() + have, want, got) != 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    have += got;
    chunk = std::min(chunk * 2, size_t{8} << 20);
  }
  ops.close_file(fd);
  if (!ok) {
    out = {};
    return false;
  }
  out.resize(have);
  return true;
}

std::string folder_failure(const std::string& what, const std::filesystem::path& folder, int error,
                           const std::string& usual) {
  return what + " in " + folder.string() + (error == ENAMETOOLONG ? ": its path is too long." : usual);
}

}  // namespace tf
