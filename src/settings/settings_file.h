// settings.cfg: reading it into the record, checking and storing key=value
// lines (from the file and from the overrides), and writing changed keys back
// without disturbing the rest of the file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "src/settings/replace_file.h"
#include "src/settings/settings.h"

namespace tf {

inline constexpr const char* kSettingsFileName = "settings.cfg";
inline constexpr size_t kSettingsFileLimit = 1048576;  // bytes, for reading and saving

enum class ReadResult { read = 0, missing = 1, unreadable = 2 };
// error receives the errno value of the failing call (0 when read); a file
// over the size limit is unreadable with EFBIG.
ReadResult read_settings_file(const std::filesystem::path& path, std::string& text, int& error);

// The text written when settings.cfg does not exist (CR LF line ends).
std::string default_settings_text();

// Checks "key=value" and stores it. On false the record is unchanged and
// error holds the message; on true error is untouched.
bool apply_setting(Settings& settings, std::string_view line, std::string& error);

// Reads <data folder>/settings.cfg into the record, writing the default file
// when there is none; file_path receives where it is. False with a one-line
// message when the file could not be written or read or a line was bad; the
// record is usable either way.
bool load_settings(Settings& settings, std::filesystem::path& file_path, const std::filesystem::path& data_folder,
                   std::string& error);

// Writes the current values of the named keys into the file at file_path,
// keeping every other line as it is. True when the file now holds them.
bool save_settings(const Settings& settings, const std::filesystem::path& file_path,
                   const std::vector<std::string>& names, std::string& error, const FileOps& ops = host_file_ops());

}  // namespace tf
