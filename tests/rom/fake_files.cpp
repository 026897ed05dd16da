/*
 * Puts a thin layer over the host's file calls: a call is checked against the fault rules and goes
 * on to the real one if no rule fails it. Opening or creating a file notes its name under the new
 * descriptor, so that later writes, syncs and reads, which get only a number, can be matched to
 * rules by name. Rules, log and descriptor names share one static record, so whatever a test
 * leaves there stays until a reset.
 */
#include "tests/rom/fake_files.h"

#include <algorithm>
#include <vector>

namespace romtest {

namespace {

using P = const std::filesystem::path&;

// The error of the first rule whose name begins the file name, counting down.
int hit(std::map<std::string, Fault>& rules, const std::string& name) {
  // Rules are tried in the map's key order, so of two matching beginnings the shorter comes first;
  // once it is used up, the longer one gets its turn.
  for (auto& [prefix, fault] : rules) {
    if (name.compare(0, prefix.size(), prefix) != 0 || fault.times == 0) continue;
    // With times at 2, two calls fail and the third finds 0 and passes; -1 is not counted down and
    // so never runs out.
    if (fault.times > 0) fault.times--;
    return fault.error;
  }
  return 0;
}

std::string name_of(P p) { return p.filename().string(); }

FileFaults& f() { return FileFaults::get(); }

// Opens through the real call and remembers the descriptor's file name.
int open_with(int (*real)(P, int&), P p, int& fd) {
  int e = real(p, fd);
  if (e == 0) f().names[fd] = name_of(p);
  return e;
}

int create_with(int (*real)(P, int&), P p, int& fd) {
  f().log.push_back("create " + name_of(p));
  // The fault comes before the real call, so a failed create leaves an existing file as it was,
  // though the attempt is already logged.
  if (int e = hit(f().create, name_of(p))) return e;
  return open_with(real, p, fd);
}

int move_with(int (*real)(P, P), P from, P to) {
  f().log.push_back("move " + name_of(from) + " " + name_of(to));
  if (int e = hit(f().move, name_of(to))) return e;
  return real(from, to);
}

}  // namespace

FileFaults& FileFaults::get() {
  static FileFaults faults;
  return faults;
}

bool FileFaults::touched(const std::string& name) const {
  return std::any_of(log.begin(), log.end(),
                     [&](const std::string& line) { return line.find(" " + name) != std::string::npos; });
}

const tf::RomFileOps& faulty_file_ops() {
  static const tf::RomFileOps ops{
      {
          [](int fd, const void* data, size_t size, size_t& written) {
            if (int e = hit(f().write, f().names[fd])) return e;
            if (!f().corrupt_writes || size == 0) return host::write_once(fd, data, size, written);
            // The caller's bytes are const, so the flip is done on a copy: a first byte of 0x50
            // goes out as 0xAF.
            std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            bytes[0] ^= 0xFF;
            return host::write_once(fd, bytes.data(), size, written);
          },
          [](int fd) {
            f().log.push_back("sync " + f().names[fd]);
            if (int e = hit(f().sync, f().names[fd])) return e;
            return host::sync_file(fd);
          },
          [](int fd) {
            // The system may give this number to the next file opened, so the old name must not
            // outlive the descriptor.
            f().names.erase(fd);
            return host::close_file(fd);
          },
          [](P from, P to) { return move_with(host::move_replacing, from, to); },
          [](P from, P to) { return move_with(host::move_no_replace, from, to); },
          [](P p) {
            f().log.push_back("remove " + name_of(p));
            if (int e = hit(f().remove, name_of(p))) return e;
            return host::remove_file(p);
          },
          [](P p) {
            f().log.push_back("sync folder");
            return host::sync_folder(p);
          },
      },
      [](P p, host::FileStatus& s) {
        f().log.push_back("status " + name_of(p));
        if (int e = hit(f().status, name_of(p))) return e;
        return host::file_status(p, s);
      },
      [](P p, int& fd) {
        f().log.push_back("open " + name_of(p));
        if (int e = hit(f().open, name_of(p))) return e;
        return open_with(host::open_for_reading, p, fd);
      },
      [](int fd, void* buffer, size_t size, size_t& got) {
        if (int e = hit(f().read, f().names[fd])) return e;
        return host::read_some(fd, buffer, size, got);
      },
      [](P p, int& fd) { return create_with(host::create_or_truncate, p, fd); },
      [](P p, int& fd) { return create_with(host::create_private, p, fd); },
      [](unsigned) { f().pauses++; },
  };
  return ops;
}

}  // namespace romtest
