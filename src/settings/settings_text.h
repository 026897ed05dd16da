// Small text routines shared by the settings code and the binding parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tf {

// Without leading and trailing blanks, tabs, CR and LF.
std::string trim_text(std::string_view text);
// A-Z become a-z; every other byte stays.
std::string to_lower_text(std::string_view text);
// Cut at every LF, one CR before it dropped; a last piece without LF counts
// only when it is not empty.
std::vector<std::string> split_lines(std::string_view text);
// Every line followed by the line end, the last one too.
std::string join_lines(const std::vector<std::string>& lines, std::string_view line_end);
// Cut at every ",", pieces trimmed of blanks and tabs, empty pieces dropped.
std::vector<std::string> split_trimmed_list(std::string_view text);

}  // namespace tf
