// The pak's host calls with failures put in. The calls are plain function
// pointers, so the faults live in one static record that every test resets.
#pragma once

#include <cerrno>
#include <functional>

#include "src/host/files.h"
#include "src/tf_os/controller_pak.h"

namespace tftest {

struct PakFaults {
  // errno to give, 0 none
  int open_for_update = 0, open_for_reading = 0, move_no_replace = 0, create_exclusive = 0, move_replacing = 0,
      write_once = 0;
  // Runs just before a move that must not replace its target.
  std::function<void(const std::filesystem::path& to)> before_no_replace_move;
  int64_t seconds = 1700000000;
  int opens_for_update = 0;  // counted

  static PakFaults& get() {
    static PakFaults faults;
    return faults;
  }
  static void reset() { get() = PakFaults(); }
};

inline const tf::PakFileOps& faulty_pak_ops() {
  using P = const std::filesystem::path&;
  static const tf::PakFileOps ops{
      host::path_state,
      [](P p, int& fd) {
        return PakFaults::get().open_for_reading ? PakFaults::get().open_for_reading : host::open_for_reading(p, fd);
      },
      [](P p, int& fd) {
        PakFaults::get().opens_for_update++;
        return PakFaults::get().open_for_update ? PakFaults::get().open_for_update : host::open_for_update(p, fd);
      },
      [](P p, int& fd) {
        return PakFaults::get().create_exclusive ? PakFaults::get().create_exclusive : host::create_exclusive(p, fd);
      },
      host::file_length,
      host::read_some,
      [](int fd, const void* data, size_t size, size_t& written) {
        written = 0;
        return PakFaults::get().write_once ? PakFaults::get().write_once : host::write_once(fd, data, size, written);
      },
      host::write_at,
      host::sync_file,
      host::close_file,
      host::remove_file,
      [](P from, P to) {
        return PakFaults::get().move_replacing ? PakFaults::get().move_replacing : host::move_replacing(from, to);
      },
      [](P from, P to) {
        PakFaults& f = PakFaults::get();
        if (f.before_no_replace_move) f.before_no_replace_move(to);
        return f.move_no_replace ? f.move_no_replace : host::move_no_replace(from, to);
      },
      host::sync_folder,
      [] { return 4242; },
      [] { return PakFaults::get().seconds; },
  };
  return ops;
}

}  // namespace tftest
