/*
 * Pins the exact bytes tf::log_line writes to a given stream, and to standard error when none is
 * given: the tag in brackets, a blank, the formatted text and one line end.
 */
#include "src/shared/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// What one log_line call leaves in a fresh stream.
template <class... Args>
std::string logged(tf::LogTag tag, const char* fmt, Args... args) {
  FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  tf::log_line(f, tag, fmt, args...);
  // The stream was empty, so the position after the write is the number of bytes written.
  std::string text(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  EXPECT_EQ(std::fread(text.data(), 1, text.size(), f), text.size());
  std::fclose(f);
  return text;
}

TEST(LogLine, TagThenTextThenOneLineEnd) {
  EXPECT_EQ(logged(tf::LogTag::tf, "rumble on, port %d", 2), "[tf] rumble on, port 2\n");
  // "%7u" pads 12 with five blanks; with the one after the tag that makes six.
  EXPECT_EQ(logged(tf::LogTag::ring, "%7u ms %s", 12u, "dl begin"), "[ring]      12 ms dl begin\n");
  EXPECT_EQ(logged(tf::LogTag::tf, "%s", ""), "[tf] \n");
}

// The "!" behind the text would be the first character lost if the end were cut.
TEST(LogLine, LongTextIsNeverCut) {
  // Around the size formatted on the stack, and far past it.
  for (size_t n : {0, 500, 505, 506, 507, 511, 512, 4096, 70000}) {
    const std::string text(n, 'x');
    EXPECT_EQ(logged(tf::LogTag::tf, "%s!", text.c_str()), "[tf] " + text + "!\n") << n << " characters";
  }
}

TEST(LogLine, StandardErrorByDefault) {
  testing::internal::CaptureStderr();
  tf::log_line(tf::LogTag::tf, "could not write %s: %s", "ring.log", "No space left on device");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[tf] could not write ring.log: No space left on device\n");
}

}  // namespace
