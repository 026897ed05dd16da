/*
 * Checks the text helpers for settings, from trimming and lower-casing to splitting and joining
 * lines and lists. split_lines drops the ends it finds, so line_end_of has to look at the original
 * text to supply the end that join_lines puts back.
 */
#include "src/settings/settings_text.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(SettingsText, TrimCutsBlanksTabsCrAndLfOnly) {
  EXPECT_EQ(tf::trim_text(" \t volume = 80 \r\n"), "volume = 80");
  EXPECT_EQ(tf::trim_text(" \t\r\n"), "");
  EXPECT_EQ(tf::trim_text("\vx\f"), "\vx\f");
}

// The last two bytes are a capital A with diaeresis in UTF-8; they must pass unchanged.
TEST(SettingsText, LowerCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(tf::to_lower_text("GTX 1080 Ti_\xC3\x84"), "gtx 1080 ti_\xC3\x84");
}

TEST(SettingsText, SplitLines) {
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  };
  // An end closes a line and does not open another, so "a\nb\n" has two lines and "\n" has one
  // empty line. CR directly before LF counts as one end: in "a\r\r\nb" the first CR closes "a" and
  // the CR LF closes an empty line.
  const Case cases[] = {
      {"CR LF ends", "a\r\nb\r\n", {"a", "b"}},
      {"LF ends", "a\nb\n", {"a", "b"}},
      {"last line without an end", "a\nb", {"a", "b"}},
      {"blank lines kept", "a\n\n\r\nb\n", {"a", "", "", "b"}},
      {"lone CR ends", "a\rb\rc\r", {"a", "b", "c"}},
      {"lone CR before CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"mixed ends", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"empty text", "", {}},
      {"a lone line end", "\n", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(tf::split_lines(c.text), c.lines) << c.name;
}

TEST(SettingsText, LineEndOfAText) {
  struct Case {
    const char* name;
    std::string text;
    std::string end;
  };
  // CR LF wins wherever it occurs, then LF, then CR; a text without ends gets CR LF.
  const Case cases[] = {
      {"CR LF anywhere", "a\nb\r\n", "\r\n"}, {"LF only", "a\nb\n", "\n"},  {"CR only", "a\rb\r", "\r"},
      {"CR and LF apart", "a\rb\n", "\n"},    {"no line end", "a", "\r\n"}, {"empty", "", "\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(tf::line_end_of(c.text), c.end) << c.name;
}

TEST(SettingsText, JoinLinesEndsEveryLine) {
  EXPECT_EQ(tf::join_lines({"a", "", "b"}, "\r\n"), "a\r\n\r\nb\r\n");
  EXPECT_EQ(tf::join_lines({"a"}, "\n"), "a\n");
  EXPECT_EQ(tf::join_lines({}, "\n"), "");
}

TEST(SettingsText, SplitTrimmedList) {
  struct Case {
    const char* text;
    Lines items;
  };
  // Empty items are dropped, while blanks inside an item stay.
  const Case cases[] = {
      {"z, space", {"z", "space"}},
      {"a,,b", {"a", "b"}},
      {" , ,\t,", {}},
      {"", {}},
      {"\tleft shift , f5 ", {"left shift", "f5"}},
      {"a\r", {"a\r"}},  // CR and LF are not list blanks
  };
  for (const Case& c : cases) EXPECT_EQ(tf::split_trimmed_list(c.text), c.items) << c.text;
}

}  // namespace
