/*
 * Serves 32-byte pak blocks from an in-memory image and decides how each change gets to disk. The
 * guest hooks pass registers to the process's pak, whose first block access on channel 0 loads the
 * file or makes a new pak. A write outside an operation goes in place, with a whole-file write as
 * the fallback; inside one, the first write stages a temporary file that end_operation completes
 * and moves into place. Flags under one mutex steer this: m_stale asks for a full rewrite,
 * m_new_unsaved keeps a standing file from being replaced, and m_saving_off stops saving while
 * reads go on.
 */
#include "src/tf_os/controller_pak.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "lib/guest/guest.h"
#include "lib/guest/mem.h"
#include "src/host/process.h"
#include "src/host/temp_names.h"
#include "lib/runtime/runtime.h"
#include "src/diag/ring_log.h"
#include "src/shared/log.h"
#include "src/shared/port.h"
#include "src/tf_os/os_state.h"

namespace tf {

namespace {

constexpr size_t kCopyChunk = 65536;
constexpr int kBadNameTries = 1000;
constexpr uint32_t kStaleRepairEvery = 64;

// kInPlaceNoFile says the open failed, so the disk is unchanged and no repair is needed;
// kInPlaceFailed on a first attempt makes pak_write_through put the previous block back.
enum InPlace : int { kInPlaceDone = 0, kInPlaceNoFile = 1, kInPlaceFailed = 2 };
enum InPlaceMode : int { kWriteImage = 0, kWriteDamaged = 1, kFailAtOnce = 2 };

int64_t seconds_now() { return static_cast<int64_t>(std::time(nullptr)); }

ControllerPakImage make_default_image() {
  ControllerPakImage image{};
  image[0] = 0x81;
  for (int i = 1; i < 32; i++) image[i] = static_cast<uint8_t>(i);
  static constexpr uint8_t kIdBlock[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x1A, 0x5F, 0x13, 0,    0,    0,
                                           0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xFF, 0x66, 0x25, 0x99, 0xCD};
  for (size_t at : {0x20u, 0x60u, 0x80u, 0xC0u}) std::memcpy(image.data() + at, kIdBlock, sizeof kIdBlock);
  for (size_t table : {0x100u, 0x200u}) {
    image[table + 1] = 0x71;
    // Entries are two bytes with the high byte first: entry 5 of the table at 0x100 fills 0x10A
    // and 0x10B, and entry 127 ends at 0x1FF.
    for (size_t i = 5; i < 128; i++) {
      image[table + 2 * i] = 0x00;
      image[table + 2 * i + 1] = 0x03;  // free page
    }
  }
  return image;
}

// Reads exactly size bytes; false on an error or an early end.
bool read_exactly(const PakFileOps& ops, int fd, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t got = 0;
    if (ops.read_some(fd, out + done, size - done, got) != 0 || got == 0) return false;
    done += got;
  }
  return true;
}

// A short write goes on from where it stopped. Success with zero bytes counts as a failure, since
// the loop would otherwise never end.
bool write_all(const PakFileOps& ops, int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t written = 0;
    if (ops.write_once(fd, data + done, size - done, written) != 0 || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

const ControllerPakImage& pak_default_image() {
  static const ControllerPakImage image = make_default_image();
  return image;
}

// The initialisers are positional and must keep the field order of PakFileOps. Neighbours such as
// move_replacing and move_no_replace share a signature, so the compiler would accept them swapped.
const PakFileOps& host_pak_file_ops() {
  static const PakFileOps ops{
      host::path_state,      host::open_for_reading, host::open_for_update, host::create_exclusive,
      host::file_length,     host::read_some,        host::write_once,      host::write_at,
      host::sync_file,       host::close_file,       host::remove_file,     host::move_replacing,
      host::move_no_replace, host::sync_folder,      host::process_id,      seconds_now};
  return ops;
}

// "12:3" gives write 12 and stage 3, as strtoul stops at the colon. "12:9" keeps stage 1 because 9
// is out of range, and null leaves the test off.
PakFailSetting pak_fail_setting_from(const char* text) {
  PakFailSetting s;
  if (!text) return s;
  s.fail_at = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
  if (const char* colon = std::strchr(text, ':')) {
    int stage = std::atoi(colon + 1);
    if (stage >= 1 && stage <= 3) s.fail_stage = stage;
  }
  return s;
}

// Only a reference to ops is kept, so the table must outlive the pak. No file is touched until the
// first block access.
ControllerPak::ControllerPak(PakConfig config, const PakFileOps& ops) : m_config(std::move(config)), m_ops(ops) {}

ControllerPakImage ControllerPak::image() {
  std::lock_guard<std::mutex> lock(m_pak_mutex);
  return m_image;
}

bool ControllerPak::saving_off() {
  std::lock_guard<std::mutex> lock(m_pak_mutex);
  return m_saving_off;
}

bool ControllerPak::stale() {
  std::lock_guard<std::mutex> lock(m_pak_mutex);
  return m_stale;
}

// Takes no lock because it reads only m_config, which no method here changes after construction.
int32_t ControllerPak::probe(uint32_t channel) const { return channel != 0 || m_config.no_pak ? kPakNoPak : kPakDone; }

int32_t ControllerPak::read_block(uint32_t channel, uint16_t block, uint8_t* buffer) {
  if (channel != 0 || m_config.no_pak) return kPakNoPak;
  std::lock_guard<std::mutex> lock(m_pak_mutex);
  pak_load_file();
  // Not during an operation: the image then holds blocks of a save that is
  // not finished.
  if (m_stale && !m_saving_off && !m_in_operation) {
    // Each repair rewrites the whole file, so only one stale read in 64 tries it: counts 0, 64,
    // 128 and so on. The count is not reset after a repair.
    uint32_t count = m_stale_read_count++;
    if (count % kStaleRepairEvery == 0 && pak_write_whole_file(false)) {
      m_stale = false;
      if (m_config.fail.fail_at != 0) pak_fail_report("stale file repaired on a read", block);
    }
  }
  if (block >= kPakBlocks)
    std::memset(buffer, 0, kPakBlockSize);
  else
    std::memcpy(buffer, block_bytes(block), kPakBlockSize);
  return kPakDone;
}

int32_t ControllerPak::write_block(uint32_t channel, uint16_t block, const uint8_t* data) {
  if (channel != 0 || m_config.no_pak) return kPakNoPak;
  std::lock_guard<std::mutex> lock(m_pak_mutex);
  pak_load_file();
  ring_log_event("pak write block", block, 0, 0);
  // Above 32 KiB lies the pak's bank-select area: written, and ignored.
  if (block >= kPakBlocks) return kPakDone;
  uint8_t previous[kPakBlockSize];
  std::memcpy(previous, block_bytes(block), kPakBlockSize);
  // The image changes first because both ways of saving take their bytes from it; previous is what
  // undoes the change when saving fails or is off.
  std::memcpy(block_bytes(block), data, kPakBlockSize);
  if (!m_saving_off && (m_in_operation ? stage_operation_write() : pak_write_through(block, previous))) return kPakDone;
  // The image keeps what the disk was last given (or, in an operation, what
  // its end will give it).
  std::memcpy(block_bytes(block), previous, kPakBlockSize);
  report_write_error();
  return kPakNotSaved;
}

void ControllerPak::report_write_error() {
  if (m_write_error_reported) return;
  m_write_error_reported = true;
  log_line(LogTag::tf, "could not write the Controller Pak file (disk full or file locked?)");
}

void ControllerPak::begin_operation() {
  std::lock_guard<std::mutex> lock(m_pak_mutex);
  m_in_operation = true;
}

// Only the operation's first write does disk work; later ones find the descriptor open and stay in
// the image until end_operation. After a failure the descriptor is still -1, so the next write
// tries again.
bool ControllerPak::stage_operation_write() {
  if (m_operation_file >= 0) return true;
  int out;
  if (!write_image_aside(whole_file_temp(), out, m_operation_replaces)) return false;
  m_operation_file = out;
  return true;
}

void ControllerPak::end_operation() {
  std::lock_guard<std::mutex> lock(m_pak_mutex);
  m_in_operation = false;
  if (m_operation_file < 0) return;
  // Given up whatever the outcome: the descriptor is closed on each path below, and the next
  // operation must stage a file of its own.
  const int out = std::exchange(m_operation_file, -1);
  const std::filesystem::path tmp = whole_file_temp();
  // The image aside holds the image of the operation's first write; the
  // blocks since then overwrite bytes it already has.
  size_t written = 0;
  bool placed = m_ops.write_at(out, 0, m_image.data(), kPakSize, written) == 0 && written == kPakSize;
  if (placed) {
    placed = move_image_into_place(tmp, out, m_operation_replaces);
  } else {
    m_ops.close_file(out);
    m_ops.remove_file(tmp);
  }
  if (placed) {
    m_stale = false;
    return;
  }
  // The game was told the operation's writes were done: the image keeps
  // them, and the next write (or read) writes the whole file again.
  m_stale = true;
  log_line(LogTag::tf, "could not write the Controller Pak file; the next save tries again");
}

// A file shorter than 32 KiB fails, while bytes beyond that are ignored. False with an open_error
// of 0 means that the file opened but could not be read in full.
bool ControllerPak::read_file_start(ControllerPakImage& out, int* open_error) {
  int fd;
  int e = m_ops.open_for_reading(pak_file_path(), fd);
  if (open_error) *open_error = e;
  if (e != 0) return false;
  bool ok = read_exactly(m_ops, fd, out.data(), kPakSize);
  m_ops.close_file(fd);
  return ok;
}

void ControllerPak::pak_load_file() {
  if (m_loaded) return;
  // Set before the attempt, so a failed load is not repeated on each block access; the outcome
  // stays in the image and the flags.
  m_loaded = true;
  std::filesystem::path path = pak_file_path();
  bool absent = m_ops.path_state(path) == host::PathState::absent;
  int open_error = 0;
  if (read_file_start(m_image, &open_error)) return;

  if (!absent) {
    // Never write over a file this run could not load: keep it aside. A
    // folder, FIFO or device of that name is no damaged pak: it stays.
    std::filesystem::path kept;
    bool movable = open_error != EISDIR && !host::is_special_file_error(open_error);
    for (int i = 0; movable && i < kBadNameTries; i++) {
      std::string name = path.string() + ".bad-" + std::to_string(m_ops.seconds_since_1970());
      if (i >= 1) name += "-" + std::to_string(i);
      // Names already taken are passed over: after ".bad-1000" comes ".bad-1000-1", then "-2", as
      // long as the clock shows the same second.
      if (m_ops.path_state(name) != host::PathState::absent) continue;
      if (move_file_write_through(path, name)) {
        kept = name;
        break;
      }
      // A failed move is worth another name only if this one was taken since the check above;
      // other causes would fail again.
      if (m_ops.path_state(name) != host::PathState::present) break;
    }
    if (kept.empty()) {
      m_saving_off = true;
      m_image = pak_default_image();
      log_line(LogTag::tf,
               "the Controller Pak file could not be read or moved aside; it is left as it is and saving is off");
      return;
    }
    log_line(LogTag::tf, "the Controller Pak file could not be read; kept as %s, a new pak was made",
             kept.filename().c_str());
  }

  m_image = pak_default_image();
  // Set before the write, so that the new pak is moved in without replacing anything. It stays set
  // on failure, which sends the next write down the whole-file path.
  m_new_unsaved = true;
  if (!pak_write_whole_file(false))
    log_line(LogTag::tf, "could not write the Controller Pak file; the next save tries again");
}

bool ControllerPak::pak_write_through(uint16_t block, const uint8_t* previous) {
  const PakFailSetting& fail = m_config.fail;
  if (!m_stale && !m_new_unsaved) {
    // Counts only writes that try the in-place path, starting at 1; staged writes and whole-file
    // rewrites do not advance it.
    uint32_t n = ++m_write_count;
    bool inject = fail.fail_at != 0 && n == fail.fail_at;
    int r = pak_write_in_place(block, inject ? kWriteDamaged : kWriteImage, previous);
    if (r == kInPlaceDone) return true;
    if (r == kInPlaceNoFile) {
      if (inject) log_line(LogTag::tf, "pak fail test: write %u could not open the file, nothing injected", n);
    } else {
      // The block on disk may be damaged: put the previous bytes back there.
      std::memcpy(block_bytes(block), previous, kPakBlockSize);
      // Repair goes from cheap to costly: the block in place, then the whole file, then m_stale.
      // Stage 1 fails only the first write, stage 2 also this repair, and stage 3 the whole file
      // too. Even a successful repair returns false, because the new block was not saved.
      if (pak_write_in_place(block, inject && fail.fail_stage > 1 ? kFailAtOnce : kWriteImage, nullptr) !=
              kInPlaceDone &&
          !pak_write_whole_file(inject && fail.fail_stage > 2)) {
        m_stale = true;
        log_line(LogTag::tf,
                 "the Controller Pak file may hold a half-written block; the next save rewrites the whole pak");
      }
      if (inject) pak_fail_report("write failed", block);
      return false;
    }
  }
  if (!pak_write_whole_file(false)) {
    std::memcpy(block_bytes(block), previous, kPakBlockSize);
    return false;
  }
  // The whole image has just reached the file, so whatever block was damaged there is now good.
  if (m_stale) {
    m_stale = false;
    if (fail.fail_at != 0) pak_fail_report("stale file repaired by a write", block);
  }
  return true;
}

int ControllerPak::pak_write_in_place(uint16_t block, int mode, const uint8_t* data) {
  if (mode == kFailAtOnce) return kInPlaceFailed;
  int fd;
  if (m_ops.open_for_update(pak_file_path(), fd) != 0) return kInPlaceNoFile;
  uint8_t bytes[kPakBlockSize];
  std::memcpy(bytes, block_bytes(block), kPakBlockSize);
  if (mode == kWriteDamaged) {
    // The failure test leaves the complement on disk, a visibly damaged block.
    const uint8_t* source = data ? data : block_bytes(block);
    for (size_t i = 0; i < kPakBlockSize; i++) bytes[i] = static_cast<uint8_t>(~source[i]);
  }
  size_t written = 0;
  // Block 3 lands at byte 96. A short count is a failure even without an error code, as part of
  // the block would still be old.
  bool failed = m_ops.write_at(fd, uint64_t{block} * kPakBlockSize, bytes, kPakBlockSize, written) != 0 ||
                written != kPakBlockSize;
  if (m_ops.close_file(fd) != 0) failed = true;
  return failed || mode == kWriteDamaged ? kInPlaceFailed : kInPlaceDone;
}

bool ControllerPak::move_file_write_through(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (m_ops.move_no_replace(from, to) != 0) return false;
  // The move is on the disk only once its folder is.
  m_ops.sync_folder(to.parent_path());
  return true;
}

std::filesystem::path ControllerPak::whole_file_temp() const {
  return m_config.folder / host::temp_file_name(m_ops.process_id(), kPakFileName);
}

// With fail set, the temporary file is written in full and then dropped, so the injected failure
// leaves the pak file untouched.
bool ControllerPak::pak_write_whole_file(bool fail) {
  const std::filesystem::path tmp = whole_file_temp();
  int out;
  bool replace;
  if (!write_image_aside(tmp, out, replace)) return false;
  if (fail) {
    m_ops.close_file(out);
    m_ops.remove_file(tmp);
    return false;
  }
  return move_image_into_place(tmp, out, replace);
}

bool ControllerPak::write_image_aside(const std::filesystem::path& tmp, int& out, bool& replace) {
  std::filesystem::path path = pak_file_path();
  replace = !m_new_unsaved && m_ops.path_state(path) != host::PathState::absent;

  int source = -1;
  uint64_t extra = 0;
  if (replace) {
    // Bytes past 32 KiB belong to the file, not to the image: carry them over.
    uint64_t length = 0;
    uint8_t skipped[kPakSize];
    if (m_ops.open_for_reading(path, source) != 0) return false;
    // Reading the first 32 KiB also leaves the descriptor at the first extra byte, where the copy
    // loop below starts.
    if (m_ops.file_length(source, length) != 0 || length < kPakSize ||
        !read_exactly(m_ops, source, skipped, kPakSize)) {
      m_ops.close_file(source);
      return false;
    }
    extra = length - kPakSize;
  }
  auto close_source = [&] {
    if (source >= 0) m_ops.close_file(source);
  };

  m_ops.remove_file(tmp);
  // The removal's own result is ignored; what counts is that no leftover remains under the name
  // before the exclusive create.
  if (m_ops.path_state(tmp) != host::PathState::absent) {
    close_source();
    return false;
  }
  if (m_ops.create_exclusive(tmp, out) != 0) {
    close_source();
    return false;
  }
  bool ok = write_all(m_ops, out, m_image.data(), kPakSize);
  std::vector<uint8_t> chunk(extra > 0 ? kCopyChunk : 0);
  while (ok && extra > 0) {
    // A file of 100000 bytes has 67232 extra, copied as 65536 and then 1696.
    size_t want = static_cast<size_t>(std::min<uint64_t>(extra, kCopyChunk));
    ok = read_exactly(m_ops, source, chunk.data(), want) && write_all(m_ops, out, chunk.data(), want);
    extra -= want;
  }
  close_source();
  if (!ok) {
    m_ops.close_file(out);
    m_ops.remove_file(tmp);
  }
  return ok;
}

// Takes over out and tmp: the descriptor is closed on every path, and the temporary file is
// removed on each failure.
bool ControllerPak::move_image_into_place(const std::filesystem::path& tmp, int out, bool replace) {
  // Flushed before the move, so a power loss never leaves an empty pak where
  // a good one stood.
  bool ok = m_ops.sync_file(out) == 0;
  if (m_ops.close_file(out) != 0) ok = false;
  if (!ok) {
    m_ops.remove_file(tmp);
    return false;
  }
  const std::filesystem::path path = pak_file_path();
  if (replace) {
    if (m_ops.move_replacing(tmp, path) != 0) {
      m_ops.remove_file(tmp);
      return false;
    }
    m_ops.sync_folder(path.parent_path());
  } else if (!move_file_write_through(tmp, path)) {
    m_ops.remove_file(tmp);
    // A file in the way was not loaded by this run, so later saves must not touch it either.
    if (m_ops.path_state(path) != host::PathState::absent && !m_saving_off) {
      m_saving_off = true;
      log_line(LogTag::tf,
               "a Controller Pak file this copy did not load appeared; it is left as it is and saving is off");
    }
    return false;
  }
  m_new_unsaved = false;
  return true;
}

// Reads the file afresh and compares its first 32 KiB with the image; an unreadable file is
// reported as differing. The caller holds m_pak_mutex.
void ControllerPak::pak_fail_report(const char* message, uint16_t block) {
  ControllerPakImage disk;
  bool matches = read_file_start(disk) && disk == m_image;
  log_line(LogTag::tf, "pak fail test: %s, block %u, write %u (stage %d); disk %s image%s", message,
           static_cast<unsigned>(block), m_write_count, m_config.fail.fail_stage, matches ? "matches" : "DIFFERS FROM",
           m_stale ? " (stale, next write rewrites all)" : "");
}

// TF_NOPAK counts by being set at all, whatever its value.
PakConfig pak_config_from_environment(const std::filesystem::path& folder) {
  return PakConfig{folder, std::getenv("TF_NOPAK") != nullptr, pak_fail_setting_from(std::getenv("TF_PAK_FAIL"))};
}

namespace {

// Hooks and callbacks of the runtime: the Port is the process's.
ControllerPak& process_pak() { return *process_port().os->pak; }

}  // namespace

void pak_lock_taken() { process_pak().begin_operation(); }
void pak_lock_given() { process_pak().end_operation(); }

void pak_probe_hook(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  g.set_v0(process_pak().probe(g.a1()));
}

void pak_read_block(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  uint8_t bytes[kPakBlockSize];
  // The block goes through a host buffer, so guest memory stays unchanged when there is no pak.
  int32_t r = process_pak().read_block(g.a1(), static_cast<uint16_t>(g.a2()), bytes);
  if (r == kPakDone) gmem::copy_from_host(rdram, g.a3(), bytes, kPakBlockSize);
  g.set_v0(r);
}

void pak_write_block(uint8_t* rdram, recomp_context* ctx) {
  guest::Guest g(rdram, ctx);
  uint8_t bytes[kPakBlockSize];
  gmem::copy_to_host(rdram, bytes, g.a3(), kPakBlockSize);
  g.set_v0(process_pak().write_block(g.a1(), static_cast<uint16_t>(g.a2()), bytes));
}

}  // namespace tf
