/*
 * Joins a process id and a caller's text into a temporary file name, and takes such names apart
 * again.
 */
#include "src/host/temp_names.h"

#include "src/host/process.h"

namespace host {

std::string temp_file_name(std::string_view what) { return temp_file_name(process_id(), what); }

std::string temp_file_name(long long pid, std::string_view what) {
  std::string name(kTempPrefix);
  name += std::to_string(pid);
  name += '.';
  name += what;
  name += kTempSuffix;
  return name;
}

bool parse_temp_file_name(std::string_view name, TempFileName& out) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return false;
  name.remove_prefix(kTempPrefix.size());
  name.remove_suffix(kTempSuffix.size());
  size_t digits = 0;
  long long pid = 0;
  // Ten digits hold every process id; more is no name of ours.
  while (digits < name.size() && digits < 11 && name[digits] >= '0' && name[digits] <= '9')
    pid = pid * 10 + (name[digits++] - '0');
  // With prefix and suffix gone, "4242.setup.done" gives pid 4242 and "setup.done": only the dot
  // after the digits separates. An eleventh digit is read just to refuse the name.
  if (digits == 0 || digits > 10 || digits + 1 >= name.size() || name[digits] != '.') return false;
  out.pid = pid;
  out.what = name.substr(digits + 1);
  return true;
}

}  // namespace host
