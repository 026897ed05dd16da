#include "rom_files.h"

#include <algorithm>
#include <cerrno>

#include "host/clock.h"

namespace tf {

namespace {

void pause_ms(unsigned ms) { host::sleep_until_ns(host::monotonic_ns() + uint64_t{ms} * 1000000u); }

}  // namespace

const RomFileOps& host_rom_file_ops() {
  static const RomFileOps ops{host::file_status, host::open_for_reading, host::read_some,
                              host::create_or_truncate, host::create_private, host::write_once,
                              host::sync_file, host::close_file, host::move_replacing,
                              host::remove_file, host::sync_folder, pause_ms};
  return ops;
}

bool read_whole_file(const std::filesystem::path& path, size_t max, std::vector<uint8_t>& out,
                     const RomFileOps& ops) {
  out.clear();
  int fd = -1;
  if (ops.open_for_reading(path, fd) != 0) return false;
  // Grows as it reads, so a small file never costs the whole maximum.
  size_t have = 0, chunk = size_t{64} << 10;
  bool ok = true;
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

int write_all(int fd, const uint8_t* data, size_t size, const RomFileOps& ops) {
  while (size > 0) {
    size_t written = 0;
    if (int e = ops.write_once(fd, data, size, written)) return e;
    if (written == 0) return ENOSPC;
    data += written;
    size -= written;
  }
  return 0;
}

int fill_new_file(int fd, const std::filesystem::path& path, const uint8_t* data, size_t size, bool flush,
                  const RomFileOps& ops) {
  int e = write_all(fd, data, size, ops);
  if (e == 0 && flush) e = ops.sync_file(fd);
  int closed = ops.close_file(fd);
  if (e == 0) e = closed;
  if (e != 0) ops.remove_file(path);
  return e;
}

}  // namespace tf
