/*
 * Moves values between settings.cfg and the settings record. load_settings reads the whole file
 * into memory and hands each line, cut at its first #, to apply_setting, which looks the key up in
 * the key table and then among the bindings; the Store visitor checks and stores the table's
 * values. save_settings reads the file again and rewrites the lines of the named keys. It needs
 * the path that load_settings filled in and refuses an empty one.
 */
#include "src/settings/settings_file.h"

#include <cerrno>
#include <cstdlib>

#include "src/host/files.h"
#include "src/settings/setting_keys.h"
#include "src/settings/settings_text.h"

namespace tf {

namespace {

struct SwitchWord {
  const char* word;
  bool on;
};
constexpr SwitchWord kYesNoWords[] = {{"yes", true},    {"no", false}, {"true", true},
                                      {"false", false}, {"1", true},   {"0", false}};
constexpr SwitchWord kOnOffWords[] = {{"off", false}, {"on", true}, {"no", false},
                                      {"yes", true},  {"0", false}, {"1", true}};

// strtol in base 10: at least one digit, and the number ends the value.
bool parse_decimal(const std::string& value, long& out) {
  const char* begin = value.c_str();
  char* end = nullptr;
  errno = 0;
  out = std::strtol(begin, &end, 10);
  // Comparing end with the full size rejects trailing text: "80x" stops at the x. An empty value
  // leaves end at begin and is rejected too.
  return end != begin && end == begin + value.size();
}

template <size_t N>
bool listed(const std::array<const char*, N>& list, const std::string& value) {
  // Null entries are skipped, so a list may fill only part of its array.
  for (const char* item : list)
    if (item && value == item) return true;
  return false;
}

// Checks the value for one record key and stores it; false leaves the record alone.
struct Store {
  Settings& s;
  const std::string& value;

  bool operator()(const IntSetting* k) const {
    long v;
    if (!parse_decimal(value, v) || v < k->min || v > k->max) return false;
    // A null first entry means there is no list and the range alone decides. With a list the text
    // itself must match: if it holds "4", then "04" is refused although it parses to 4.
    if (k->only[0] && !listed(k->only, value)) return false;
    s.*(k->field) = static_cast<int32_t>(v);
    return true;
  }
  bool operator()(const SwitchSetting* k) const {
    const auto& words = k->words == SwitchWords::yes_no ? kYesNoWords : kOnOffWords;
    for (const SwitchWord& w : words) {
      if (value == w.word) {
        s.*(k->field) = w.on;
        return true;
      }
    }
    return false;
  }
  bool operator()(const ChoiceSetting* k) const {
    if (!listed(k->choices, value)) return false;
    s.*(k->field) = value;
    return true;
  }
  bool operator()(const TextSetting* k) const {
    if (!k->accepts(value)) return false;
    s.*(k->field) = value;
    return true;
  }
};

std::string error_text(const std::filesystem::path& path, int code) {
  // A FIFO or device of that name is never opened for reading: it could
  // block the start for ever or never end. Its error number would say little.
  if (host::is_special_file_error(code)) return "Could not read " + path.string() + ": it is not a regular file";
  return "Could not read " + path.string() + " (error " + std::to_string(code) + ")";
}

}  // namespace

// Reads chunks until read_some delivers nothing. On unreadable, text may hold the part read before
// the failure, so the result has to be looked at first.
ReadResult read_settings_file(const std::filesystem::path& path, std::string& text, int& error) {
  text.clear();
  error = 0;
  int fd;
  int e = host::open_for_reading(path, fd);
  if (e != 0) {
    error = e;
    if (e != ENOENT && e != ENOTDIR) return ReadResult::unreadable;
    // A missing result makes load_settings write the default file, so a not-found error counts
    // only when path_is_absent confirms it.
    return host::path_is_absent(path) ? ReadResult::missing : ReadResult::unreadable;
  }
  char chunk[4096];
  while (true) {
    size_t got = 0;
    if (int r = host::read_some(fd, chunk, sizeof chunk, got)) {
      error = r;
      break;
    }
    if (got == 0) break;
    text.append(chunk, got);
    // Tested after the append, so exactly 1048576 bytes still pass, and text outgrows the limit by
    // at most one chunk before the loop stops.
    if (text.size() > kSettingsFileLimit) {
      error = EFBIG;
      break;
    }
  }
  host::close_file(fd);
  return error == 0 ? ReadResult::read : ReadResult::unreadable;
}

bool apply_setting(Settings& settings, std::string_view line, std::string& error) {
  // Only the first = divides: "a=b=c" gives the key "a" and the value "b=c".
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    error = "Setting needs the form key=value: " + std::string(line);
    return false;
  }
  std::string key = to_lower_text(trim_text(line.substr(0, eq)));
  std::string value = to_lower_text(trim_text(line.substr(eq + 1)));
  bool ok;
  if (const SettingKey* k = find_setting_key(key)) {
    ok = std::visit(Store{settings, value}, *k);
  } else {
    auto it = settings.bindings.find(key);
    if (it == settings.bindings.end()) {
      error = "Unknown setting: " + key;
      return false;
    }
    // A mouse button presses one console button; key and pad lists are
    // checked name by name when the bindings are resolved.
    ok = !key.starts_with("mouse_") || listed(kMouseButtonNames, value);
    if (ok) it->second = value;
  }
  if (!ok) error = "Bad value for setting \"" + key + "\": " + value;
  return ok;
}

bool load_settings(Settings& settings, std::filesystem::path& file_path, const std::filesystem::path& data_folder,
                   std::string& error) {
  file_path = data_folder / kSettingsFileName;
  std::string text;
  int code;
  switch (read_settings_file(file_path, text, code)) {
    case ReadResult::missing: {
      // Create-only: a file that appeared meanwhile is somebody's settings.
      std::string write_error;
      if (replace_file_atomically(file_path, default_settings_text(), false, write_error)) return true;
      error = write_error + "; using the default settings";
      return false;
    }
    case ReadResult::unreadable:
      error = error_text(file_path, code) + "; using the default settings, the file is kept";
      return false;
    case ReadResult::read: break;
  }
  // A bad line does not stop the loop: the lines after it are still applied, and only the first
  // message is kept. When a key appears twice, the later good line wins.
  bool all_ok = true;
  std::string_view content = text;
  strip_byte_order_mark(content);
  for (const std::string& line : split_lines(content)) {
    std::string_view setting = std::string_view(line).substr(0, line.find('#'));
    if (trim_text(setting).empty()) continue;
    std::string message;
    if (!apply_setting(settings, setting, message) && all_ok) {
      error = message + " (in settings.cfg)";
      all_ok = false;
    }
  }
  return all_ok;
}

bool save_settings(const Settings& settings, const std::filesystem::path& file_path,
                   const std::vector<std::string>& names, std::string& error, const FileOps& ops) {
  if (file_path.empty()) {
    error = "Settings were not loaded, so they cannot be saved.";
    return false;
  }
  std::string text;
  int code;
  // Read afresh, so that edits made to the file since the load survive the rewrite.
  ReadResult read = read_settings_file(file_path, text, code);
  if (read == ReadResult::unreadable) {
    error = error_text(file_path, code) + "; settings not saved";
    return false;
  }

  std::string_view content = text;
  bool byte_order_mark = strip_byte_order_mark(content);
  std::vector<std::string> lines = split_lines(content);
  for (const std::string& name : names) {
    std::string value;
    if (const SettingKey* k = find_setting_key(name)) {
      value = setting_value_text(settings, *k);
    } else if (auto it = settings.bindings.find(name); it != settings.bindings.end()) {
      value = it->second;
    }
    std::string new_line = name + " = " + value;
    bool matched = false;
    // Each line with this key is rewritten, not just the first: loading lets the last one win, so
    // an old duplicate further down would otherwise undo the save.
    for (std::string& line : lines) {
      size_t hash = line.find('#');
      std::string_view setting = std::string_view(line).substr(0, hash);
      size_t eq = setting.find('=');
      // A key that is commented out, as in "# volume = 50", has nothing before the # and stays as
      // it is.
      if (setting.empty() || eq == std::string_view::npos) continue;
      // The file's key is trimmed and lowered but name is not, so names must come in lower case to
      // match.
      if (to_lower_text(trim_text(setting.substr(0, eq))) != name) continue;
      // With volume at 65, "Volume=80 # loud" becomes "volume = 65  # loud": the line takes the
      // new spelling and keeps its remark.
      line = hash == std::string::npos ? new_line : new_line + "  " + line.substr(hash);
      matched = true;
    }
    if (!matched) lines.push_back(new_line);
  }

  // Keep the file's own line ends and mark; new files and files without
  // any line end get CR LF.
  std::string bytes =
      (byte_order_mark ? std::string(kByteOrderMark) : std::string()) + join_lines(lines, line_end_of(content));
  if (bytes.size() > kSettingsFileLimit) {
    error = file_path.string() + " would grow past 1 MB; settings not saved";
    return false;
  }
  // Replacing is allowed only if the file was read above; one that was missing may only be
  // created, so a file that appeared since is not overwritten.
  return replace_file_atomically(file_path, bytes, read == ReadResult::read, error, ops);
}

}  // namespace tf
