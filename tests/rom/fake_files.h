// The ROM set-up's file calls with faults put in by file name, and a log of
// what was touched. The calls are plain function pointers, so the faults live
// in one static record that every test resets.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "src/rom/rom_files.h"

namespace romtest {

struct Fault {
  int error = 0;
  int times = -1;  // how many calls fail; -1 every call
};

struct FileFaults {
  // Keyed by the beginning of the file name (of the target, for moves).
  std::map<std::string, Fault> status, open, read, create, write, sync, move, remove;
  bool corrupt_writes = false;  // every write flips the first byte it writes
  // What happened, in order: "status NAME", "open NAME", "create NAME",
  // "sync NAME", "move FROM TO", "remove NAME", "sync folder".
  std::vector<std::string> log;
  int pauses = 0;
  std::map<int, std::string> names;  // open descriptors -> file name

  static FileFaults& get();
  static void reset() { get() = FileFaults(); }
  bool touched(const std::string& name) const;  // any log line names it
};

const tf::RomFileOps& faulty_file_ops();

}  // namespace romtest
