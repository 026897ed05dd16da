// Temporary files of runs that were killed before they could remove them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <system_error>

#include "src/host/files.h"
#include "src/host/process.h"
#include "src/startup/startup.h"

namespace tf {

namespace {

// Reads decimal digits at the front of text (at least one) and drops them.
bool take_number(std::string_view& text, long long& value) {
  size_t n = 0;
  value = 0;
  while (n < text.size() && n < 18 && text[n] >= '0' && text[n] <= '9') value = value * 10 + (text[n++] - '0');
  if (n == 0) return false;
  text.remove_prefix(n);
  return true;
}

bool take(std::string_view& text, std::string_view piece) {
  if (!text.starts_with(piece)) return false;
  text.remove_prefix(piece.size());
  return true;
}

bool is_random_tail(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// The process id in the name of one of our temporary files, or 0 for any
// other name:
//   tfzip.<pid>.tmp, tfzip.<pid>.<n>.tmp  a ROM unpacked from a zip
//   tfrom.<pid>.tmp                       a ROM copy of prepare mode
//   .<file>.<pid>.XXXXXX                  a whole-file replacement (the kept copy)
//   settings.cfg.<pid>.<tick>.<n>.new     a settings save
//   controllerpak-nv.mpk.new-<pid>        a whole-pak rewrite
long long temporary_file_owner(std::string_view name) {
  long long pid = 0, other = 0;
  std::string_view t = name;
  if (take(t, "tfzip.") && take_number(t, pid) && (t == ".tmp" || (take(t, ".") && take_number(t, other) && t == ".tmp")))
    return pid;
  t = name;
  if (take(t, "tfrom.") && take_number(t, pid) && t == ".tmp") return pid;
  t = name;
  if (take(t, "settings.cfg.") && take_number(t, pid) && take(t, ".") && take_number(t, other) && take(t, ".") &&
      take_number(t, other) && t == ".new")
    return pid;
  t = name;
  if (take(t, "controllerpak-nv.mpk.new-") && take_number(t, pid) && t.empty()) return pid;
  if (name.size() > 9 && name[0] == '.' && is_random_tail(name.substr(name.size() - 6)) &&
      name[name.size() - 7] == '.') {
    std::string_view head = name.substr(0, name.size() - 7);
    size_t dot = head.rfind('.');
    if (dot != std::string_view::npos && dot > 1) {
      std::string_view digits = head.substr(dot + 1);
      if (take_number(digits, pid) && digits.empty()) return pid;
    }
  }
  return 0;
}

// Removes our temporary files in the folder whose process has ended; a file
// of a running process (another instance's) or of another user stays.
int remove_litter_in(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    long long pid = temporary_file_owner(name);
    if (pid <= 0 || pid == host::process_id() || !host::process_has_ended(pid)) continue;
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
  int removed = remove_litter_in(data_folder) + remove_litter_in(data_folder / "mod_config");
  // Prepare mode unpacks zips in the temp folder.
  std::filesystem::path temp = host::temp_folder();
  if (!temp.empty()) removed += remove_litter_in(temp);
  if (removed > 0) fprintf(stderr, "[tf] removed %d temporary files left by runs that were stopped\n", removed);
  return removed;
}

}  // namespace tf
