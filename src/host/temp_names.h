// Names of the program's temporary files: "tumbleford.", the id of the
// process that writes it, ".", a part of its own (most say what the file
// will become), ".tmp". The prefix is the program's own, so that tidying up
// after killed runs can tell these files from every file of the user's (the
// temp folder is shared with everything else), and the id tells a killed
// run's file from a live one's.
#pragma once

#include <string>
#include <string_view>

namespace host {

inline constexpr std::string_view kTempPrefix = "tumbleford.";
inline constexpr std::string_view kTempSuffix = ".tmp";

// This process's temporary name for what (e.g. "setup.done").
std::string temp_file_name(std::string_view what);
std::string temp_file_name(long long pid, std::string_view what);

struct TempFileName {
  long long pid = 0;
  std::string_view what;  // a view into the parsed name
};
// True for one of the names above (a non-empty what), with its parts.
bool parse_temp_file_name(std::string_view name, TempFileName& out);

}  // namespace host
