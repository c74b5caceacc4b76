// What the window says after a run, built from the engine's reports: silence after a clean run,
// and otherwise the headline, the counts and one line per name with its reason.
#include "run_report.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <vector>

namespace htmlbatch {
namespace {

// Builds a FileReport with only name, outcome and detail filled. Every other field keeps its
// default, so a test that needs an error code sets it afterwards, as the errno test does.
FileReport fileReport(const char* name, FileOutcome outcome, const char* detail = "") {
  FileReport r;
  r.name = name;
  r.outcome = outcome;
  r.detail = detail;
  return r;
}

TEST(RunReportTest, EachOutcomeHasItsReason) {
  const struct {
    FileOutcome outcome;
    const char* reason;
  } cases[] = {
      {FileOutcome::kConverted, ""},
      {FileOutcome::kSkippedMissing, "找不到檔案"},
      {FileOutcome::kSkippedOwnOutput, "輸出會覆蓋來源檔"},
      {FileOutcome::kReadFailed, "無法讀取"},
      {FileOutcome::kWriteFailed, "無法寫入"},
      {FileOutcome::kStopped, "已停止"},
  };
  // The expected reason is streamed into the failure message, so a mismatch shows which case
  // failed. kConverted maps to the empty string.
  for (const auto& c : cases) {
    EXPECT_EQ(outcomeReason(c.outcome), QString::fromUtf8(c.reason)) << c.reason;
  }
}

TEST(RunReportTest, ACleanRunIsSilent) {
  RunReport report(2);
  report.add(fileReport("a.htm", FileOutcome::kConverted));
  report.add(fileReport("b.htm", FileOutcome::kConverted));
  // A default RunResult, with no stop and no folder error, plus only converted names leaves the
  // report silent and its details empty.
  report.finish(RunResult{});
  EXPECT_TRUE(report.silent());
  EXPECT_EQ(report.details(), "");
}

TEST(RunReportTest, AnEmptyListIsSilent) {
  // Zero listed names with nothing added is silent too, since no count is above zero.
  RunReport report(0);
  report.finish(RunResult{});
  EXPECT_TRUE(report.silent());
}

TEST(RunReportTest, SkippedAndFailedNamesAreCountedAndNamedWithTheirReasons) {
  RunReport report(5);
  report.add(fileReport("a.htm", FileOutcome::kConverted));
  report.add(fileReport("b.htm", FileOutcome::kSkippedMissing, "no such file"));
  report.add(fileReport("c.htm", FileOutcome::kSkippedOwnOutput, "the output is a source file"));
  report.add(fileReport("d.htm", FileOutcome::kReadFailed, "Permission denied"));
  report.add(fileReport("e.htm", FileOutcome::kWriteFailed, "No space left on device"));
  report.finish(RunResult{});
  EXPECT_FALSE(report.silent());
  // Missing and own-output count as skipped, and read and write failures count as failed. So 1 + 2
  // + 2 covers all five listed names and notDone is 0.
  EXPECT_EQ(report.converted(), 1u);
  EXPECT_EQ(report.skipped(), 2u);
  EXPECT_EQ(report.failed(), 2u);
  EXPECT_EQ(report.notDone(), 0u);
  // The text is a headline and a counts line joined by CR. The counts line has no not-done part
  // when notDone is 0.
  EXPECT_EQ(report.text(), "部分檔案沒有轉換。\r已轉換 1 個檔案，略過 2 個，失敗 2 個。");
  // Skipped names show only their reason, while failed ones append the detail in parentheses.
  // Lines keep the order the reports were added and are joined by CR.
  EXPECT_EQ(report.details(),
            "b.htm: 找不到檔案\r"
            "c.htm: 輸出會覆蓋來源檔\r"
            "d.htm: 無法讀取 (Permission denied)\r"
            "e.htm: 無法寫入 (No space left on device)");
}

// The common system errors read in Chinese; a rare one keeps the system's own text.
TEST(RunReportTest, SystemErrorsAreSaidInChinese) {
  const std::vector<std::pair<int, QString>> cases = {
      {ENOENT, "找不到檔案或目錄"}, {EACCES, "權限不足"},       {EPERM, "權限不足"},
      {ENOTDIR, "不是目錄"},        {ENOSPC, "磁碟已滿"},       {EROFS, "唯讀的檔案系統"},
      {EISDIR, "是目錄"},           {EIO, "輸入/輸出錯誤"},     {EDQUOT, "超出磁碟配額"},
      {ENAMETOOLONG, "檔名太長"},   {EXDEV, "Invalid cross-device link"},
  };
  for (const auto& [err, shown] : cases) {
    RunReport report(1);
    // The detail carries strerror's text while error carries the code. The Chinese expectations
    // show that the code picks the wording, and the detail is used when there is none.
    FileReport failed = fileReport("a.htm", FileOutcome::kWriteFailed, std::strerror(err));
    failed.error = err;
    report.add(failed);
    // details is read without finish, so reason lines exist as soon as a report is added.
    EXPECT_EQ(report.details(), "a.htm: 無法寫入 (" + shown + ")") << err;
  }
}

TEST(RunReportTest, AStoppedRunCountsTheNamesItDidNotFinish) {
  RunReport report(4);
  report.add(fileReport("a.htm", FileOutcome::kConverted));
  report.add(fileReport("b.htm", FileOutcome::kStopped, "the run was stopped"));
  RunResult result;
  result.stopped = true;
  // A stopped result selects the stop headline and adds the not-done part to the counts line.
  report.finish(result);
  EXPECT_FALSE(report.silent());
  // notDone is listed minus converted, skipped and failed: 4 − 1 − 0 − 0 = 3, so the stopped b.htm
  // counts as not done rather than failed.
  EXPECT_EQ(report.notDone(), 3u);
  EXPECT_EQ(report.text(), "轉換已停止。\r已轉換 1 個檔案，略過 0 個，失敗 0 個，未處理 3 個。");
  EXPECT_EQ(report.details(), "b.htm: 已停止");
}

TEST(RunReportTest, AnOutputFolderThatCannotBeMadeIsNamedWithItsCause) {
  RunReport report(2);
  RunResult result;
  result.outputFolder = "/web/out/nested";
  // The headline names the folder with a Chinese cause in place of the English detail. With
  // nothing added, both listed names are not done.
  result.outputFolderError = 2;
  result.outputFolderDetail = "No such file or directory";
  report.finish(result);
  EXPECT_FALSE(report.silent());
  EXPECT_EQ(report.text(),
            "無法建立輸出目錄: /web/out/nested (找不到檔案或目錄)\r"
            "已轉換 0 個檔案，略過 0 個，失敗 0 個，未處理 2 個。");
}

TEST(RunReportTest, AFaultThatEndedTheRunIsSaid) {
  RunReport report(1);
  // The second argument is a fault text that opens the headline. Only the prefix is checked, so
  // the counts line after CR is not pinned.
  report.finish(RunResult{}, "std::bad_alloc");
  EXPECT_FALSE(report.silent());
  EXPECT_TRUE(report.text().startsWith("轉換因錯誤中斷: std::bad_alloc\r"));
}

TEST(RunReportTest, ANoticeOnAConvertedNameIsShown) {
  RunReport report(1);
  report.add(fileReport("a.htm", FileOutcome::kConverted));
  // A notice on a converted name is enough to make the report speak, with its own headline, and
  // the notice stands in the details where a reason would.
  report.addNotice("a.htm", "notice");
  report.finish(RunResult{});
  EXPECT_FALSE(report.silent());
  EXPECT_EQ(report.text(), "轉換完成，請留意下列檔案。\r已轉換 1 個檔案，略過 0 個，失敗 0 個。");
  EXPECT_EQ(report.details(), "a.htm: notice");
}

TEST(RunReportTest, NamesStandOnOneLine) {
  // Control characters become backslash escapes, and non-ASCII text is kept as is.
  EXPECT_EQ(shownName("new\nline.htm"), "new\\nline.htm");
  EXPECT_EQ(shownName("tab\t\r\x1b.htm"), "tab\\t\\r\\x1b.htm");
  EXPECT_EQ(shownName("中文 name.htm"), "中文 name.htm");
}

}  // namespace
}  // namespace htmlbatch
