/*
 * Tests readEdits, which reads a TOML-style edits text into ConversionOptions and EditsFileExtras,
 * and writeEdits, which turns them back into such a text. readEdits sets only the options whose
 * keys appear and keeps the others as they were. On a broken text it returns false with a message
 * that starts with the line and column, and the options checked here keep their earlier values.
 * writeEdits is checked by reading its output into fresh options, so the two must agree on
 * escaping, line breaks and which edits get written.
 */
#include "edits_file.h"

#include <gtest/gtest.h>

namespace htmlbatch {
namespace {

// Every key is given once, so each option's value can only have come from the file; the
// triple-quoted insert-after text and a [[replace]] with an empty replacement are the harder
// forms.
TEST(EditsFileTest, EveryKeyFillsItsOption) {
  ConversionOptions o;
  EditsFileExtras extras;
  std::string error;
  ASSERT_TRUE(readEdits(R"(# a kept run
remove-comments = true
trim-join = true
restore = "KEEP"
anchor = "</body>"
case-sensitive = true
insert-after = """
<p>one</p>
<p>two</p>"""
output = "out put"
pattern = "*.htm"
line-ends = "any"

[[replace]]
search = "貓"
replacement = "狗"

[[replace]]
search = "cat"
replacement = ""
)",
                        &o, &extras, &error))
      << error;
  EXPECT_TRUE(o.removeCommentContent);
  EXPECT_TRUE(o.trimAndJoin);
  // The file has no separate restore switch: giving a keyword is enough, since restoreActive needs
  // both restoreEnabled and a keyword.
  EXPECT_TRUE(o.restoreActive());
  EXPECT_EQ(o.restoreKeyword, "KEEP");
  EXPECT_EQ(o.anchor, "</body>");
  EXPECT_TRUE(o.anchorCaseSensitive);
  // Only insert-after was given, so insertBefore stays false; giving both sides is an error, as a
  // broken-file case shows.
  EXPECT_FALSE(o.insertBefore);
  EXPECT_TRUE(o.insertAfter);
  // A line break read from the file is the CR LF a line break typed in the window is.
  EXPECT_EQ(o.insertText, "<p>one</p>\r\n<p>two</p>");
  EXPECT_EQ(o.outputFolderName, "out put");
  EXPECT_EQ(extras.pattern, "*.htm");
  EXPECT_EQ(o.lineEnds, LineEnds::kAny);
  // Any [[replace]] table turns replacement on, and the tables fill replacePairs from index 0 in
  // file order.
  EXPECT_TRUE(o.replaceEnabled);
  EXPECT_EQ(o.replacePairs[0].search, "貓");
  EXPECT_EQ(o.replacePairs[0].replacement, "狗");
  EXPECT_EQ(o.replacePairs[1].search, "cat");
  EXPECT_EQ(o.replacePairs[1].replacement, "");
  // Slots after the last table stay blank, so two tables leave replacePairs[2] empty.
  EXPECT_EQ(o.replacePairs[2].search, "");
}

TEST(EditsFileTest, KeysLeftOutKeepWhatTheOptionsHeld) {
  ConversionOptions o;
  o.trimAndJoin = true;
  o.outputFolderName = "kept";
  std::string error;
  // A null extras pointer is accepted when the caller has no use for the pattern.
  ASSERT_TRUE(readEdits("remove-comments = true\n", &o, nullptr, &error)) << error;
  EXPECT_TRUE(o.removeCommentContent);
  EXPECT_TRUE(o.trimAndJoin);
  EXPECT_EQ(o.outputFolderName, "kept");
  // A key the file does not give keeps even the ConversionOptions default.
  EXPECT_EQ(o.anchor, "</BODY>");
}

TEST(EditsFileTest, ABrokenFileNamesItsLineAndColumnAndChangesNothing) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"trim-join = true\nanchor = \"x\n", "line 2, column 12: "},  // unterminated text
      {"trim-join = yes\n", "line 1, column 13: "},                  // not TOML
      {"trim-join = true\nreplace-all = true\n", "line 2, column 1: unknown key \"replace-all\""},
      {"\ntrim-join = \"true\"\n", "line 2, column 13: \"trim-join\" takes true or false"},
      {"anchor = 3\n", "line 1, column 10: \"anchor\" takes a text in quotes"},
      {"line-ends = \"lf\"\n", "line 1, column 13: \"line-ends\" takes auto, cr or any"},
      {"insert-before = \"a\"\ninsert-after = \"b\"\n",
       "line 2, column 16: give one of \"insert-before\" and \"insert-after\""},
      {"replace = \"x\"\n", "line 1, column 11: \"replace\" takes [[replace]] tables"},
      {"[[replace]]\nsearch = \"\"\nreplacement = \"x\"\n",
       "line 1, column 1: each [[replace]] needs a non-empty \"search\""},
      {"[[replace]]\nsearch = \"a\"\nwith = \"x\"\n",
       "line 3, column 1: unknown key \"with\" in [[replace]]"},
  };
  // Columns count from 1. In "trim-join = yes" the y is column 13, and in "anchor = 3" the 3 is
  // column 10; a [[replace]] error is placed at the table's header line.
  for (const auto& c : cases) {
    ConversionOptions o;
    o.outputFolderName = "before";
    std::string error;
    EXPECT_FALSE(readEdits(c.text, &o, nullptr, &error)) << c.text;
    // rfind with position 0 checks that the message begins with the expected text, since some
    // messages go on past it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\ngot: " << error;
    // trim-join = true comes before the error in some cases, so this shows nothing read before a
    // failure was applied.
    EXPECT_FALSE(o.trimAndJoin) << c.text;
    EXPECT_EQ(o.outputFolderName, "before") << c.text;
  }
}

TEST(EditsFileTest, AtMostTenPairs) {
  std::string text;
  for (int i = 0; i <= kReplacePairCount; ++i) {
    text += "[[replace]]\nsearch = \"s" + std::to_string(i) + "\"\nreplacement = \"r\"\n";
  }
  ConversionOptions o;
  std::string error;
  EXPECT_FALSE(readEdits(text, &o, nullptr, &error));
  EXPECT_EQ(error, "line 31, column 1: at most 10 [[replace]] pairs");
}

TEST(EditsFileTest, WrittenEditsReadBackTheSame) {
  ConversionOptions o;
  o.removeCommentContent = true;
  o.restoreEnabled = true;
  // A quote and a backslash in the keyword must be escaped by writeEdits to read back the same.
  o.restoreKeyword = "K\"e\\y";
  o.anchor = "</BODY>";
  o.anchorCaseSensitive = true;
  o.insertBefore = true;
  // A leading line break, CR LF inside, a tab, quotes and a control byte check that every
  // character of the insert text survives the written form.
  o.insertText = "\r\nline one\r\n\tline \"two\"\r\n\x01";
  o.replaceEnabled = true;
  o.replacePairs[0] = {"a\"b", "c\\d"};
  o.replacePairs[1] = {"貓", ""};
  // Triple quotes of both kinds as contents check that no written string ends early.
  o.replacePairs[2] = {"'''", "\"\"\""};
  o.outputFolderName = "out";
  o.lineEnds = LineEnds::kCr;
  EditsFileExtras extras{"*.htm;*.html"};

  // The pattern travels in the extras, not in the options.
  const std::string text = writeEdits(o, extras);
  ConversionOptions back;
  EditsFileExtras backExtras;
  std::string error;
  ASSERT_TRUE(readEdits(text, &back, &backExtras, &error)) << error << "\n" << text;
  EXPECT_EQ(back.removeCommentContent, o.removeCommentContent);
  EXPECT_EQ(back.trimAndJoin, o.trimAndJoin);
  EXPECT_EQ(back.restoreKeyword, o.restoreKeyword);
  EXPECT_TRUE(back.restoreActive());
  EXPECT_EQ(back.anchor, o.anchor);
  EXPECT_EQ(back.anchorCaseSensitive, o.anchorCaseSensitive);
  EXPECT_EQ(back.insertBefore, o.insertBefore);
  EXPECT_EQ(back.insertAfter, o.insertAfter);
  EXPECT_EQ(back.insertText, o.insertText);
  EXPECT_EQ(back.outputFolderName, o.outputFolderName);
  EXPECT_EQ(back.lineEnds, o.lineEnds);
  EXPECT_EQ(backExtras.pattern, extras.pattern);
  for (int i = 0; i < kReplacePairCount; ++i) {
    EXPECT_EQ(back.replacePairs[i].search, o.replacePairs[i].search) << i;
    EXPECT_EQ(back.replacePairs[i].replacement, o.replacePairs[i].replacement) << i;
  }
  // Edits that are off are left out, so reading the text over other options turns none on.
  ConversionOptions plain;
  plain.trimAndJoin = true;
  // writeEdits is called with default options and no extras.
  ASSERT_TRUE(readEdits(writeEdits(ConversionOptions{}), &plain, nullptr, &error)) << error;
  EXPECT_FALSE(plain.trimAndJoin);
  EXPECT_FALSE(plain.anyEditActive());
}

}  // namespace
}  // namespace htmlbatch
