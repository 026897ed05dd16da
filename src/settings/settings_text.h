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
// Cut at every line end: CR LF, LF or a lone CR (editors of old Macs end
// lines that way); a last piece without an end counts only when it is not
// empty.
std::vector<std::string> split_lines(std::string_view text);
// The line end a rewritten file keeps: CR LF when the text holds one, else
// LF, else a lone CR, and CR LF for a text without any.
std::string_view line_end_of(std::string_view text);
// The UTF-8 byte-order mark some editors put first.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Takes a leading byte-order mark off the text; true when there was one.
bool strip_byte_order_mark(std::string_view& text);
// Every line followed by the line end, the last one too.
std::string join_lines(const std::vector<std::string>& lines, std::string_view line_end);
// Cut at every ",", pieces trimmed of blanks and tabs, empty pieces dropped.
std::vector<std::string> split_trimmed_list(std::string_view text);

}  // namespace tf
