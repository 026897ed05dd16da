// File calls with failures put in, for the safe-replacement tests. The calls
// are plain function pointers, so the faults live in one static record that
// every test resets.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <functional>
#include <string>

#include "src/host/files.h"
#include "src/settings/replace_file.h"
#include "tests/support/temp_folder.h"

namespace tftest {

struct FileFaults {
  int create = 0, write = 0, sync = 0, move = 0, close = 0, folder = 0;  // errno to give, 0 none
  bool short_write = false;
  bool kill_before_move = false;  // the process dies between the flushed write and the move
  std::function<void()> before_move;
  int process_id = 77;
  uint64_t tick = 4242;

  static FileFaults& get() {
    static FileFaults faults;
    return faults;
  }
  static void reset() { get() = FileFaults(); }
};

// Either move: the process may die or the target appear just before it.
inline int move_with(int (*real)(const std::filesystem::path&, const std::filesystem::path&),
                     const std::filesystem::path& from, const std::filesystem::path& to) {
  FileFaults& f = FileFaults::get();
  if (f.kill_before_move) raise(SIGKILL);
  if (f.before_move) f.before_move();
  return f.move ? f.move : real(from, to);
}

inline tf::FileOps faulty_file_ops() {
  using P = const std::filesystem::path&;
  return tf::FileOps{
      {
          [](int fd, const void* data, size_t size, size_t& written) {
            FileFaults& f = FileFaults::get();
            if (f.write) return f.write;
            return host::write_once(fd, data, f.short_write ? size / 2 : size, written);
          },
          [](int fd) { return FileFaults::get().sync ? FileFaults::get().sync : host::sync_file(fd); },
          [](int fd) {
            int e = host::close_file(fd);
            return FileFaults::get().close ? FileFaults::get().close : e;
          },
          [](P from, P to) { return move_with(host::move_replacing, from, to); },
          [](P from, P to) { return move_with(host::move_no_replace, from, to); },
          [](P p) { return host::remove_file(p); },
          [](P p) { return FileFaults::get().folder ? FileFaults::get().folder : host::sync_folder(p); },
      },
      [](P p, int& fd) { return FileFaults::get().create ? FileFaults::get().create : host::create_exclusive(p, fd); },
      [] { return FileFaults::get().process_id; },
      [] { return FileFaults::get().tick; },
  };
}

// A fixture with the faults cleared around each test and a fresh folder.
class FileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { FileFaults::reset(); }
  void TearDown() override { FileFaults::reset(); }

  TempFolder dir;
  std::string error;
  tf::FileOps ops = faulty_file_ops();
};

}  // namespace tftest
