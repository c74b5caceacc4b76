/*
 * Tests the writing of unified diffs and the display of line text. A helper splits both texts into
 * lines, diffs them, and joins into one string the pieces that writeUnifiedDiff hands to its
 * callback, under the fixed names "a.htm" and "1/a.htm". The cases hold hunk shapes, line ends and
 * missing final newlines to exact expected text, check that colour codes close before each line
 * end, and check that bytes which are not UTF-8 show as escaped byte values.
 */
#include "unified_diff.h"

#include <gtest/gtest.h>

#include <string>

#include "internal_text.h"

namespace htmlbatch {
namespace {

// The pieces are appended in the order the writer emits them, so identical texts give an empty
// string. Style defaults to an empty DiffStyle, which writes no colour codes.
std::string unifiedDiff(const std::string& oldText, const std::string& newText,
                        const DiffStyle& style = {}) {
  const auto oldLines = splitLines(oldText);
  const auto newLines = splitLines(newText);
  std::string out;
  writeUnifiedDiff(oldLines, newLines, diffLines(oldLines, newLines), "a.htm", "1/a.htm", style,
                   [&](std::string_view piece) { out += piece; });
  return out;
}

// Lines "1\n" to "n\n".
std::string numbered(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += std::to_string(i) + "\n";
  return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(UnifiedDiffTest, HunksAsDiffWritesThem) {
  const std::string twenty = numbered(20);
  const struct {
    const char* what;
    std::string oldText, newText, diff;
  } cases[] = {
      {"no change", "a\r\n", "a\r\n", ""},
      {"one line", "a", "b",
       "--- a.htm\t\n+++ 1/a.htm\t\n@@ -1 +1 @@\n-a\n\\ No newline at end of file\n+b\n\\ No newline "
       "at end of file\n"},
      {"three lines of context", twenty, replaced(twenty, "10\n", "ten\n"),
       "--- a.htm\t\n+++ 1/a.htm\t\n@@ -7,7 +7,7 @@\n 7\n 8\n 9\n-10\n+ten\n 11\n 12\n 13\n"},
      {"six lines apart share a hunk", twenty,
       replaced(replaced(twenty, "5\n", "five\n"), "12\n", "twelve\n"),
       "--- a.htm\t\n+++ 1/a.htm\t\n@@ -2,14 +2,14 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n 9\n 10\n "
       "11\n-12\n+twelve\n 13\n 14\n 15\n"},
      {"seven lines apart do not", twenty,
       replaced(replaced(twenty, "5\n", "five\n"), "13\n", "thirteen\n"),
       "--- a.htm\t\n+++ 1/a.htm\t\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n@@ -10,7 +10,7 "
       "@@\n 10\n 11\n 12\n-13\n+thirteen\n 14\n 15\n 16\n"},
      {"lines only added", "a\nb\n", "a\nx\ny\nb\n",
       "--- a.htm\t\n+++ 1/a.htm\t\n@@ -1,2 +1,4 @@\n a\n+x\n+y\n b\n"},
      {"an empty source", "", "a\r\nb\r\n",
       "--- a.htm\t\n+++ 1/a.htm\t\n@@ -0,0 +1,2 @@\n+a\r\n+b\r\n"},
      {"an empty output", "a\n", "", "--- a.htm\t\n+++ 1/a.htm\t\n@@ -1 +0,0 @@\n-a\n"},
      {"a line end added at the end", "a\r\nb", "a\r\nb\r\n",
       "--- a.htm\t\n+++ 1/a.htm\t\n@@ -1,2 +1,2 @@\n a\r\n-b\n\\ No newline at end of file\n+b\r\n"},
      {"a CR alone stays in the line", "a\rb\r", "a\rc\r\n",
       "--- a.htm\t\n+++ 1/a.htm\t\n@@ -1 +1 @@\n-a\rb\r\n\\ No newline at end of file\n+a\rc\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(unifiedDiff(c.oldText, c.newText), c.diff) << c.what;
}

// The reset <0> is written before "\r\n", and with the last flag set the lone CR in "x\ry" shows
// as ^M.
TEST(UnifiedDiffTest, ColoursEndBeforeTheLineEnd) {
  const DiffStyle style{"<H>", "<@>", "<R>", "<A>", "<0>", true};
  EXPECT_EQ(unifiedDiff("k\r\nx\ry\r\n", "k\r\nz\r\n", style),
            "<H>--- a.htm\t<0>\n<H>+++ 1/a.htm\t<0>\n<@>@@ -1,2 +1,2 @@<0>\n k\r\n<R>-x^My<0>\r\n"
            "<A>+z<0>\r\n");
}

TEST(UnifiedDiffTest, WhatIsNotUtf8IsShownAsByteValues) {
  std::string withRawByte = "a";
  // The appended raw byte shows as \xA4, the same form as a byte that is not UTF-8.
  appendRawByte(withRawByte, 0xA4);
  const struct {
    std::string text;
    bool showLoneCr;
    std::string shown;
  } cases[] = {
      {"plain \\ text", false, "plain \\ text"},
      {"中文 é", false, "中文 é"},
      {withRawByte + "b", false, "a\\xA4b"},
      {"x\xFFy\xC3", false, "x\\xFFy\\xC3"},       // bytes that are no UTF-8 at all
      {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},  // a surrogate that is no raw-byte unit
      {"a\rb", false, "a\rb"},
      {"a\rb", true, "a^Mb"},
  };
  for (const auto& c : cases) EXPECT_EQ(displayText(c.text, c.showLoneCr), c.shown);
}

}  // namespace
}  // namespace htmlbatch
