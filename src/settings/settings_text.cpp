/*
 * Cuts the settings file's text into lines, joins them again, and cuts comma lists into names.
 * split_lines keeps blank lines as empty strings, so that join_lines can put them back when a file
 * is saved.
 */
#include "src/settings/settings_text.h"

namespace tf {

namespace {

// The result is a view into text, valid only as long as those bytes. For "  ab " b is 2 and e is
// 3, so the length is 2.
std::string_view trim_of(std::string_view text, std::string_view blanks) {
  size_t b = text.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(blanks);
  return text.substr(b, e - b + 1);
}

}  // namespace

std::string trim_text(std::string_view text) { return std::string(trim_of(text, " \t\r\n")); }

std::string to_lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF counts as one end; otherwise "a\r\nb" would gain an empty line between a and b.
    bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
  return lines;
}

std::string_view line_end_of(std::string_view text) {
  // Tested first, because a text with CR LF would also satisfy both later tests.
  if (text.find("\r\n") != std::string_view::npos) return "\r\n";
  if (text.find('\n') != std::string_view::npos) return "\n";
  if (text.find('\r') != std::string_view::npos) return "\r";
  return "\r\n";
}

bool strip_byte_order_mark(std::string_view& text) {
  if (!text.starts_with(kByteOrderMark)) return false;
  text.remove_prefix(kByteOrderMark.size());
  return true;
}

std::string join_lines(const std::vector<std::string>& lines, std::string_view line_end) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += line_end;
  }
  return out;
}

std::vector<std::string> split_trimmed_list(std::string_view text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string_view piece =
        trim_of(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start), " \t");
    if (!piece.empty()) items.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    // After a trailing comma start equals text.size(), where substr is still valid and gives an
    // empty piece that is dropped.
    start = comma + 1;
  }
  return items;
}

}  // namespace tf
