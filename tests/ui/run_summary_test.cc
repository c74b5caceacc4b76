// The summary texts shown before a run, exactly, CR included.
#include "run_summary.h"

#include <gtest/gtest.h>

#include <functional>

namespace htmlbatch {
namespace {

TEST(RunSummaryTest, TitleAndHeader) {
  ConversionOptions o;
  o.trimAndJoin = true;
  // The arguments are the file count, the source folder, the output folder name and the options.
  // The output folder is the source joined to the name with a slash.
  const RunSummary s = buildRunSummary(3, "/web", "1", o);
  EXPECT_EQ(s.title, "轉換 3 個檔案");
  EXPECT_EQ(s.header, "轉換 3 個檔案\r由目錄: /web\r到目錄: /web/1");
  EXPECT_EQ(s.editList, "\r去除前後空白及不分行");
  // confirmationText joins header and editList with a CR. Together with editList's own leading CR,
  // this leaves an empty line between them.
  EXPECT_EQ(s.confirmationText(),
            "轉換 3 個檔案\r由目錄: /web\r到目錄: /web/1\r\r去除前後空白及不分行");
  // A root source folder is joined without collapsing the slash, giving "//out".
  EXPECT_EQ(buildRunSummary(12, "/", "out", o).header, "轉換 12 個檔案\r由目錄: /\r到目錄: //out");
  EXPECT_EQ(buildRunSummary(0, "/web", "1", o).title, "轉換 0 個檔案");
}

TEST(RunSummaryTest, EditListNamesTheActiveEditsInOrder) {
  struct Case {
    const char* what;
    std::function<void(ConversionOptions&)> set;
    QString editList;
  } const cases[] = {
      {"nothing", [](ConversionOptions&) {}, ""},
      {"case-sensitive alone", [](ConversionOptions& o) { o.anchorCaseSensitive = true; }, ""},
      {"comments and replacement",
       [](ConversionOptions& o) {
         o.removeCommentContent = true;
         // Every item except comment removal is prefixed with CR, so a list that does not begin
         // with comment removal starts with CR.
         o.replaceEnabled = true;
       },
       "去除註解內容\r取代文字"},
      {"restore without keyword", [](ConversionOptions& o) { o.restoreEnabled = true; }, ""},
      {"restore with keyword",
       [](ConversionOptions& o) {
         o.restoreEnabled = true;
         // Restoring is named only with a non-empty keyword.
         o.restoreKeyword = "KEY";
       },
       "\r去除符號<!--,恢復文字"},
      {"insert without side", [](ConversionOptions& o) { o.insertText = "x"; }, ""},
      {"insert before",
       [](ConversionOptions& o) {
         o.insertText = "x";
         o.insertBefore = true;
       },
       "\r插入文字"},
      {"insert with empty anchor",
       [](ConversionOptions& o) {
         o.insertText = "x";
         o.insertAfter = true;
         // Insertion is named only when text, a side and a non-empty anchor are all set, so
         // clearing the anchor drops it.
         o.anchor.clear();
       },
       ""},
      {"everything",
       [](ConversionOptions& o) {
         // Items come in a fixed order: comments, trim, restore, insert, replace.
         o.removeCommentContent = o.trimAndJoin = o.restoreEnabled = o.replaceEnabled = true;
         o.restoreKeyword = "K";
         o.insertText = "x";
         o.insertAfter = true;
       },
       "去除註解內容\r去除前後空白及不分行\r去除符號<!--,恢復文字\r插入文字\r取代文字"},
  };
  for (const auto& c : cases) {
    ConversionOptions o;
    c.set(o);
    // Only editList is compared, and what names the failing case.
    EXPECT_EQ(buildRunSummary(1, "/web", "1", o).editList, c.editList) << c.what;
  }
}

}  // namespace
}  // namespace htmlbatch
