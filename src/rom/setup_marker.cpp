/*
 * Decides from the marker's text, not its mere presence, whether this edition is set up. Moving
 * the marker to setup.last withdraws that claim while the kept copy is replaced. A new marker goes
 * through a temporary file, and setup.last is dropped only once the new one stands.
 */
#include "src/rom/setup_marker.h"

#include <string_view>
#include <vector>

#include "build_config.h"
#include "src/host/file_replace.h"
#include "src/host/temp_names.h"
#include "src/rom/prepare_output.h"
#include "src/shared/game_id.h"

namespace tf {

namespace {

constexpr int kReadAttempts = 9;
constexpr unsigned kRetryPauseMs = 250;
constexpr size_t kLookedAt = 256;

// classify_text must recognise this text: the newline before the game line is part of what it
// searches for, so a change of layout here needs the same change there.
std::string marker_text() {
  return std::string("Tumbleford: Recompiled ") + build::kVersion + "\n" + "game " + kGameId + "\n";
}

MarkerClass classify_text(std::string_view text) {
  // The search text ends at "nv.", so whatever follows it in the id still counts as this edition.
  if (text.find("\ngame tumbleford.n64.nv.") != std::string_view::npos) return MarkerClass::this_edition;
  if (text.find("\ngame tumbleford.n64.wm.") != std::string_view::npos || text == "Tumbleford: Recompiled 0.2.2\n")
    return MarkerClass::other_edition_or_old;
  return MarkerClass::foreign;
}

}  // namespace

MarkerClass classify_setup_done(const std::filesystem::path& setup_done, const RomFileOps& ops) {
  for (int attempt = 0; attempt < kReadAttempts; attempt++) {
    if (attempt > 0) ops.pause_ms(kRetryPauseMs);
    host::FileStatus status;
    int e = ops.file_status(setup_done, status);
    // Any other status error falls through to the read, which decides whether to try again.
    if (e != 0 && host::is_absent_error(e)) return MarkerClass::absent;
    std::vector<uint8_t> bytes;
    if (!read_whole_file(setup_done, kLookedAt, bytes, ops)) continue;
    return classify_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  return MarkerClass::unreadable;
}

bool move_setup_done_aside(const std::filesystem::path& data_folder, const RomFileOps& ops) {
  return ops.move_replacing(data_folder / "setup.done", data_folder / "setup.last") == 0;
}

bool write_setup_done(const std::filesystem::path& data_folder, const RomFileOps& ops) {
  // Placed in the same folder as setup.done, so the move stays within one file system.
  std::filesystem::path temp = data_folder / host::temp_file_name("setup.done");
  std::string text = marker_text();
  int fd = -1;
  if (ops.create_or_truncate(temp, fd) != 0) return false;
  // Flushed before the move, so that a power loss cannot leave an empty marker.
  if (host::fill_new_file(fd, temp, text.data(), text.size(), true, ops) != 0) return false;
  // The folder flush after the move is best effort: the marker is already
  // whole on the disk.
  if (host::move_into_place(temp, data_folder / "setup.done", host::Placing::replace, ops) != 0) return false;
  ops.remove_file(data_folder / "setup.last");
  return true;
}

int finish_setup_marker(const std::filesystem::path& data_folder, const std::string& final_text,
                        const RomFileOps& ops) {
  std::filesystem::path setup_done = data_folder / "setup.done";
  // A marker already naming this edition is kept as it is, and setup.last is then not touched;
  // with any other class a new one is written.
  if (classify_setup_done(setup_done, ops) == MarkerClass::this_edition || write_setup_done(data_folder, ops)) {
    print_progress(1.0, final_text);
    return 0;
  }
  print_line("Could not write " + setup_done.string() + ". Is the disk full?");
  return 1;
}

}  // namespace tf
