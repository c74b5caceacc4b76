// The window opened with a kept edits file: the file's edits fill the controls and OK runs them;
// a broken file is said in a message box and the window keeps its defaults.
#include "kept_edits.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "temp_folder.h"
#include "window_fixture.h"

namespace htmlbatch {
namespace {

// tree_, platform_, window(), control() and pressOk() all come from WindowFixture.
class KeptEditsTest : public WindowFixture {};

TEST_F(KeptEditsTest, TheFilesEditsFillTheControlsAndOkRunsThem) {
  // Traced: a.htm loses its comment, cat becomes dog, and the inserted text arrives before </body>
  // with its LF ends written as CRLF, while b.html does not match *.htm and gets no output.
  tree_.file("a.htm", "<p>cat<!--x--></p>\r\n</body>\r\n");
  tree_.file("b.html", "<p>cat</p>\r\n");
  tree_.file("edits.toml", R"(remove-comments = true
anchor = "</body>"
insert-before = "<hr>\n<p>footer</p>\n"
output = "out"
pattern = "*.htm"
[[replace]]
search = "cat"
replacement = "dog"
)");
  ASSERT_TRUE(loadKeptEdits(window(), platform_, (tree_.path() / "edits.toml").native()));
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_TRUE(control<QCheckBox>("Check1", 0)->isChecked());
  EXPECT_FALSE(control<QCheckBox>("Check1", 1)->isChecked());
  EXPECT_TRUE(control<QCheckBox>("Check1", 4)->isChecked());
  EXPECT_EQ(control<QLineEdit>("Text6", 0)->text(), "cat");
  EXPECT_EQ(control<QLineEdit>("Text7", 0)->text(), "dog");
  EXPECT_EQ(control<QPlainTextEdit>("Text5")->toPlainText(), "<hr>\n<p>footer</p>\n");
  EXPECT_EQ(control<QLineEdit>("Text1")->text(), "*.htm");
  // Of a.htm, b.html and edits.toml only a.htm matches the loaded pattern.
  EXPECT_EQ(window().fileList().count(), 1) << "the pattern lists the files again";

  pressOk();
  EXPECT_EQ(testing::readFile(tree_.path() / "out/a.htm"),
            "<p>dog</p>\r\n<hr>\r\n<p>footer</p>\r\n</body>\r\n");
  EXPECT_FALSE(std::filesystem::exists(tree_.path() / "out/b.html"));
}

TEST_F(KeptEditsTest, ABrokenFileIsSaidAndTheWindowKeepsItsDefaults) {
  // Column 10 of "anchor = 3" is the 3, a number where a quoted text is required.
  tree_.file("edits.toml", "remove-comments = true\nanchor = 3\n");
  const ConversionOptions before = window().currentOptions();
  EXPECT_FALSE(loadKeptEdits(window(), platform_, (tree_.path() / "edits.toml").native()));
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kWarning);
  EXPECT_TRUE(platform_.messages[0].text.startsWith("無法讀取編輯檔，視窗以預設的選項開啟。\r"));
  EXPECT_TRUE(platform_.messages[0].text.endsWith(
      "edits.toml: line 2, column 10: \"anchor\" takes a text in quotes"))
      << platform_.messages[0].text.toStdString();
  // remove-comments = true was read without error yet must not be applied either: a broken file
  // changes no control.
  const ConversionOptions after = window().currentOptions();
  EXPECT_EQ(after.removeCommentContent, before.removeCommentContent);
  EXPECT_EQ(after.anchor, before.anchor);

  // A file that does not exist takes the same path, returning false and adding one more message.
  EXPECT_FALSE(loadKeptEdits(window(), platform_, (tree_.path() / "missing.toml").native()));
  EXPECT_TRUE(platform_.messages.back().text.endsWith("missing.toml: cannot be read"));
}

}  // namespace
}  // namespace htmlbatch
