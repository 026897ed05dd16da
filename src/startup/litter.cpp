// Temporary files of runs that were killed before they could remove them.
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <system_error>

#include "src/host/files.h"
#include "src/host/process.h"
#include "src/host/temp_names.h"
#include "src/rom/zip_rom.h"
#include "src/shared/log.h"
#include "src/startup/startup.h"

namespace tf {

namespace {

// Removes the program's temporary files in the folder whose process has
// ended; only names of ours (host/temp_names.h), and of those only the kinds
// the filter takes. A file of a running process (another instance's) or of
// another user stays.
template <class Filter>
int remove_litter_in(const std::filesystem::path& folder, Filter takes) {
  int removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    host::TempFileName ours;
    if (!host::parse_temp_file_name(name, ours) || !takes(ours.what)) continue;
    if (ours.pid == host::process_id() || !host::process_has_ended(ours.pid)) continue;
    struct stat st;
    // Only a regular file of ours, never through a link (the temp folder is
    // everyone's).
    if (lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) continue;
    if (host::remove_file(it->path()) == 0) removed++;
  }
  return removed;
}

}  // namespace

int remove_litter_of_ended_runs(const std::filesystem::path& data_folder) {
  auto any = [](std::string_view) { return true; };
  int removed = remove_litter_in(data_folder, any) + remove_litter_in(data_folder / "mod_config", any);
  // Prepare mode unpacks zips in the temp folder; nothing else of ours goes there.
  std::filesystem::path temp = host::temp_folder();
  if (!temp.empty()) removed += remove_litter_in(temp, is_unpacked_rom_kind);
  if (removed > 0) log_line(LogTag::tf, "removed %d temporary files left by runs that were stopped", removed);
  return removed;
}

}  // namespace tf
