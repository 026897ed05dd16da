// The Controller Pak of controller 1: a 32 KiB image in memory that mirrors
// controllerpak-nv.mpk in the data folder. The game's pak file system reads
// and writes 32-byte blocks through the three hooks at the end. A block
// written outside an operation reaches the file at once, in place; the
// blocks of one of the game's operations (a save, a delete: all it does
// while it holds the controller lock) reach it together at the operation's
// end, so that the file never holds half a save.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "src/host/files.h"
#include "lib/guest/recomp.h"

namespace tf {

inline constexpr size_t kPakSize = 32768;
inline constexpr size_t kPakBlockSize = 32;
inline constexpr uint32_t kPakBlocks = 1024;
inline constexpr const char* kPakFileName = "controllerpak-nv.mpk";

using ControllerPakImage = std::array<uint8_t, kPakSize>;
// The formatted, empty pak.
const ControllerPakImage& pak_default_image();

// Answers of the block hooks (the console file system's codes).
inline constexpr int32_t kPakDone = 0, kPakNoPak = 1, kPakNotSaved = 4;

// The host calls the pak makes; tests put failures in.
struct PakFileOps {
  host::PathState (*path_state)(const std::filesystem::path& path);
  int (*open_for_reading)(const std::filesystem::path& path, int& fd);
  int (*open_for_update)(const std::filesystem::path& path, int& fd);
  int (*create_exclusive)(const std::filesystem::path& path, int& fd);
  int (*file_length)(int fd, uint64_t& length);
  int (*read_some)(int fd, void* buffer, size_t size, size_t& got);
  int (*write_once)(int fd, const void* data, size_t size, size_t& written);
  int (*write_at)(int fd, uint64_t offset, const void* data, size_t size, size_t& written);
  int (*sync_file)(int fd);
  int (*close_file)(int fd);
  int (*remove_file)(const std::filesystem::path& path);
  int (*move_replacing)(const std::filesystem::path& from, const std::filesystem::path& to);
  int (*move_no_replace)(const std::filesystem::path& from, const std::filesystem::path& to);
  int (*sync_folder)(const std::filesystem::path& folder);
  int (*process_id)();
  int64_t (*seconds_since_1970)();
};
const PakFileOps& host_pak_file_ops();

// The failure test: write number n (0 = off) and stage 1-3.
struct PakFailSetting {
  uint32_t fail_at = 0;
  int32_t fail_stage = 1;
};
// TF_PAK_FAIL's "n" or "n:stage".
PakFailSetting pak_fail_setting_from(const char* text);

struct PakConfig {
  std::filesystem::path folder;  // the data folder
  bool no_pak = false;           // TF_NOPAK: there is no pak at all
  PakFailSetting fail;
};
// The folder with TF_NOPAK and TF_PAK_FAIL.
PakConfig pak_config_from_environment(const std::filesystem::path& folder);

class ControllerPak {
 public:
  explicit ControllerPak(PakConfig config, const PakFileOps& ops = host_pak_file_ops());

  int32_t probe(uint32_t channel) const;
  // buffer and data: the 32 bytes of the block in file order.
  int32_t read_block(uint32_t channel, uint16_t block, uint8_t* buffer);
  int32_t write_block(uint32_t channel, uint16_t block, const uint8_t* data);

  // An operation of the game's file system begins and ends. In between, the
  // blocks written reach only the image, which every read serves; the first
  // of them also writes the image aside, so that a full disk answers that
  // write with 4 at once. At the end the image aside is brought up to date,
  // flushed and moved over the file in one step: after a crash at any point
  // the file holds all of the operation or none of it. An end without
  // writes (or without a beginning) does nothing.
  void begin_operation();
  void end_operation();

  std::filesystem::path pak_file_path() const { return m_config.folder / kPakFileName; }
  // For tests (under pak_mutex).
  ControllerPakImage image();
  bool saving_off();
  bool stale();

 private:
  void pak_load_file();
  bool pak_write_through(uint16_t block, const uint8_t* previous);
  int pak_write_in_place(uint16_t block, int mode, const uint8_t* data);
  bool pak_write_whole_file(bool fail);
  // The two halves of pak_write_whole_file: the image (and the file's bytes
  // past 32 KiB) written to the temporary file, left open as out; then
  // flushed, closed and moved over the pak file.
  // replace: the file stands and is replaced (else the new pak is moved in
  // only while no file of that name exists).
  bool write_image_aside(const std::filesystem::path& tmp, int& out, bool& replace);
  bool move_image_into_place(const std::filesystem::path& tmp, int out, bool replace);
  std::filesystem::path whole_file_temp() const;
  bool stage_operation_write();
  void report_write_error();
  bool move_file_write_through(const std::filesystem::path& from, const std::filesystem::path& to);
  // open_error (when given) receives the open's errno value, 0 when it opened.
  bool read_file_start(ControllerPakImage& out, int* open_error = nullptr);
  void pak_fail_report(const char* message, uint16_t block);
  uint8_t* block_bytes(uint16_t block) { return m_image.data() + block * kPakBlockSize; }

  PakConfig m_config;
  const PakFileOps& m_ops;

  std::mutex m_pak_mutex;  // guards everything below
  ControllerPakImage m_image{};
  bool m_loaded = false;
  bool m_saving_off = false;
  bool m_new_unsaved = false;
  bool m_stale = false;
  bool m_write_error_reported = false;
  uint32_t m_stale_read_count = 0;
  uint32_t m_write_count = 0;
  bool m_in_operation = false;
  int m_operation_file = -1;  // the image aside, open once an operation has written
  bool m_operation_replaces = false;
};

// The game holds its controller lock for each whole pak operation: taking it
// and giving it back begin and end an operation of the process's Port's pak.
// Start-up installs them on the lock's queue.
void pak_lock_taken();
void pak_lock_given();

// Hooks of the game's pak file system, in the translated shape, on the
// process's Port's pak.
// a1 channel -> v0 0 present, 1 none.
void pak_probe_hook(uint8_t* rdram, recomp_context* ctx);
// a1 channel, a2 block, a3 guest buffer -> v0 0 done, 1 no pak.
void pak_read_block(uint8_t* rdram, recomp_context* ctx);
// a1 channel, a2 block, a3 guest source -> v0 0 done, 1 no pak, 4 not saved.
void pak_write_block(uint8_t* rdram, recomp_context* ctx);

}  // namespace tf
