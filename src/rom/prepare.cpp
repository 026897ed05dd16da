/*
 * Puts a checked copy of the user's ROM into the data folder and marks the setup as done. A copy
 * that is already valid ends the run early; otherwise the setup marker is taken away first, the
 * given file is unpacked if it is a zip, and its size, byte order and hash are checked. The image
 * then goes to a temporary file, is read back and replaces the kept copy, which must pass the
 * opening check again before the marker is finished.
 */
#include "src/rom/prepare.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "src/host/clock.h"
#include "src/host/file_replace.h"
#include "src/host/process.h"
#include "src/host/temp_names.h"
#include "src/rom/prepare_output.h"
#include "lib/runtime/rom_byte_order.h"
#include "src/rom/setup_marker.h"
#include "src/rom/zip_rom.h"

namespace tf {

namespace {

// Returned when the given file is at fault, while kMachineFailure stands for trouble with folders,
// the disk or the kept copy.
constexpr int kWrongInput = 3;
constexpr int kMachineFailure = 1;
constexpr int64_t kStaleTempSeconds = 600;

// Temporary files of ours that no run finished: also those of a process id
// that a live process has taken since.
void remove_stale_temp_files(const std::filesystem::path& data_folder, const RomFileOps& ops) {
  int64_t now = host::wall_clock_s();
  for (const std::filesystem::path& entry : host::folder_entries(data_folder)) {
    host::TempFileName ours;
    if (!host::parse_temp_file_name(entry.filename().string(), ours)) continue;
    host::FileStatus status;
    // A file 601 seconds old goes and one of 600 stays, since a run still going may own it. A
    // failed status query or a clock set back also leaves the file.
    if (ops.file_status(entry, status) == 0 && now - status.modified_s > kStaleTempSeconds) ops.remove_file(entry);
  }
}

// Needs a full-size image already in big-endian order, because the header is read at fixed
// offsets. A matching game code means the right edition with altered contents, so it is tested
// before the title at 0x20.
std::string wrong_identity_message(const std::vector<uint8_t>& image) {
  if (game_code_from_header(image.data(), image.size()) == kGameCode)
    return std::string("That is ") + kEditionName + ", but the file is damaged or modified.";
  if (std::memcmp(image.data() + 0x20, "Tumbleford", 10) != 0)
    return std::string("That is not Tumbleford. This needs ") + kEditionName + ", game code " + kGameCode + ".";
  return std::string("That is Tumbleford, but not the release this needs: ") + kEditionName + ", game code " +
         kGameCode + ".";
}

}  // namespace

int run_rom_setup(const std::filesystem::path& data_folder, const std::filesystem::path& rom) {
  return run_rom_setup(data_folder, rom, runtime_rom_calls(), host_rom_file_ops());
}

int run_rom_setup(const std::filesystem::path& data_folder, const std::filesystem::path& rom, const RomRuntime& runtime,
                  const RomFileOps& ops) {
  const std::string data = data_folder.string();
  print_progress(0.0, "Starting");
  remove_stale_temp_files(data_folder, ops);

  // An unreadable copy stops the run instead of being replaced, because it may be good and merely
  // locked by another program.
  switch (rom_copy_state(data_folder, runtime, ops)) {
    case RomCopyState::valid: return finish_setup_marker(data_folder, "Already built", ops);
    case RomCopyState::unreadable:
      print_line("Could not read the ROM copy in " + data + ". Is another program using it? Try the setup again.");
      return kMachineFailure;
    default: break;
  }

  // No valid copy: the launcher must not count the game as set up meanwhile.
  std::filesystem::path setup_done = data_folder / "setup.done";
  bool marker_gone = true;
  switch (classify_setup_done(setup_done, ops)) {
    case MarkerClass::foreign: marker_gone = ops.remove_file(setup_done) == 0; break;
    case MarkerClass::this_edition: marker_gone = move_setup_done_aside(data_folder, ops); break;
    default: break;
  }
  if (!marker_gone) {
    print_line("Could not remove " + setup_done.string() + ".");
    return kMachineFailure;
  }

  // An empty path is enough only while the kept copy is valid, which the switch above has ruled
  // out.
  if (rom.empty()) {
    print_line("The ROM copy kept from the last setup is gone or damaged. Set up again with your Tumbleford ROM.");
    return kMachineFailure;
  }
  if (rom_file_code(rom, ops) == kOtherEditionCode) {
    print_wrong_input(wrong_region_message());
    return kWrongInput;
  }

  // Stays empty unless a zip was unpacked; the steps below use that to pick the file to read,
  // delete the temporary one and decide which failure to report.
  std::filesystem::path unpacked;
  if (rom_path_is_zip(rom)) {
    print_progress(0.2, "Unpacking the zip");
    std::filesystem::path temp_folder = host::temp_folder();
    if (temp_folder.empty()) temp_folder = data_folder;
    std::string error;
    bool write_failed = false;
    // Each damaged member takes a whole unpacking: the launcher sees the
    // work go on.
    unpacked = extract_rom_from_zip(rom, temp_folder, error, &write_failed, ops, [](int damaged) {
      if (damaged > 0) print_progress(0.2 + 0.05 * damaged, "Unpacking the zip");
    });
    if (unpacked.empty()) {
      if (write_failed) {
        print_line(error);
        return kMachineFailure;
      }
      print_wrong_input(error);
      return kWrongInput;
    }
  }

  print_progress(0.4, "Checking your ROM");
  std::vector<uint8_t> image;
  // The limit is one byte over the ROM's size, so that a bigger file can be told from one of
  // exactly 16777216 bytes.
  bool read = read_whole_file(unpacked.empty() ? rom : unpacked, kRomBytes + 1, image, ops);
  // Deleted before the result is looked at, so that none of the returns below has to do it.
  if (!unpacked.empty()) ops.remove_file(unpacked);
  if (!read) {
    if (!unpacked.empty()) {
      print_line(
          "Could not read the ROM unpacked from the zip. Is another program using the temp folder? Try the "
          "setup again.");
      return kMachineFailure;
    }
    print_wrong_input("Could not open that file. Is it still there, and not in use?");
    return kWrongInput;
  }
  const std::string full_rom = "Tumbleford is 16 MB (16777216 bytes): pick a full, unmodified ROM.";
  if (image.size() > kRomBytes) {
    print_wrong_input("That file is bigger than 16 MB. " + full_rom);
    return kWrongInput;
  }
  if (image.size() < kRomBytes) {
    print_wrong_input("That file is " + std::to_string(image.size()) + " bytes. " + full_rom);
    return kWrongInput;
  }
  // Reorders the image in place, so this must precede the hash and the header checks, which then
  // see the same bytes whatever order the file was in.
  if (!rt::rom_to_big_endian(image)) {
    print_wrong_input("That file is not a Nintendo 64 ROM.");
    return kWrongInput;
  }
  if (!runtime.check_rom_hash(image.data(), image.size())) {
    print_wrong_input(wrong_identity_message(image));
    return kWrongInput;
  }

  // The new copy is written beside the old one and read back before it
  // replaces it, so a bad write never costs a good copy.
  print_progress(0.6, "Keeping a copy");
  // In the same folder as the kept copy, so the move does not have to cross file systems.
  std::filesystem::path temp = data_folder / host::temp_file_name("rom-copy");
  int fd = -1;
  if (int e = ops.create_or_truncate(temp, fd)) {
    print_line(folder_failure("Could not create a file", data_folder, e, ". Is the folder read-only, or in use?"));
    return kMachineFailure;
  }
  // Flushed before the move, so that a power loss cannot leave an empty copy.
  int e = host::fill_new_file(fd, temp, image.data(), image.size(), true, ops);
  std::vector<uint8_t> back;
  // A readback that differs has no system error of its own, so it is given EIO and takes the
  // common failure path.
  if (e == 0 && !(read_whole_file(temp, kRomBytes + 1, back, ops) && back == image)) e = EIO;
  if (e != 0) {
    ops.remove_file(temp);
    print_line(folder_failure("Could not save a copy of the ROM", data_folder, e, ". Is the disk full?"));
    return kMachineFailure;
  }
  // The folder flush after the move is best effort: the copy is already
  // whole on the disk.
  std::filesystem::path kept_path = kept_rom_path(data_folder);
  if (int e = host::move_into_place(temp, kept_path, host::Placing::replace, ops)) {
    print_line("Could not replace " + kept_path.string() + " (system error " + std::to_string(e) +
               "). Is another program using it? Try the setup again.");
    return kMachineFailure;
  }

  print_progress(0.8, "Checking the copy");
  // The same check as at the start, now on the file under its final name, so the marker is
  // finished only for a copy the next run would accept.
  if (rom_copy_state(data_folder, runtime, ops) == RomCopyState::valid)
    return finish_setup_marker(data_folder, "ROM checked and copied", ops);
  print_line("The ROM copy in " + data + " did not read back correctly. Try the setup again.");
  return kMachineFailure;
}

}  // namespace tf
