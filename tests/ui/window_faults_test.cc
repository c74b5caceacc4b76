// The window under the rows of the fault table: a run over each faulty folder, started by OK,
// ends with the pointer restored and OK disabled, without a crash, every source byte-identical
// and every output that exists a whole and correct conversion; and unless every name was
// converted, one report names each name that was not with its reason. Rows whose fault strikes
// while a file is read need a run observer of their own; they run in the fault table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>

#include "fake_platform.h"
#include "fault_rows.h"
#include "fault_row_choices.h"
#include "fault_site.h"
#include "main_window.h"
#include "window_test_support.h"

namespace htmlbatch {
namespace {

using testing::FaultRow;
using testing::FaultSite;

// The reason the report gives for each outcome that is not a conversion, and whether it counts as
// skipped (else failed).
struct Reason {
  const char* text;
  bool skipped;
};
const std::map<FileOutcome, Reason> kReasons = {
    {FileOutcome::kSkippedMissing, {"找不到檔案", true}},
    {FileOutcome::kSkippedOwnOutput, {"輸出會覆蓋來源檔", true}},
    {FileOutcome::kReadFailed, {"無法讀取", false}},
    {FileOutcome::kWriteFailed, {"無法寫入", false}},
};

// Checks the report a row's run ends with: its counts, and a line for each name not converted.
void checkReport(const FaultRow& row, const FakePlatform::Message& report) {
  EXPECT_EQ(report.icon, MessageIcon::kWarning);
  EXPECT_EQ(report.title, QString("轉換 %1 個檔案").arg(row.listed));
  std::size_t skipped = 0, failed = 0;
  for (const auto& [name, outcome] : row.notConverted) {
    const Reason& reason = kReasons.at(outcome);
    (reason.skipped ? skipped : failed) += 1;
    EXPECT_TRUE(report.details.contains(QString::fromStdString(name) + ": " + reason.text))
        << name << " in " << report.details.toStdString();
  }
  QString counts = QString("已轉換 %1 個檔案，略過 %2 個，失敗 %3 個")
                       .arg(row.listed - skipped - failed)
                       .arg(skipped)
                       .arg(failed);
  if (row.outputFolderFails) {
    EXPECT_TRUE(report.text.startsWith("無法建立輸出目錄: ")) << report.text.toStdString();
    counts = QString("已轉換 0 個檔案，略過 0 個，失敗 0 個，未處理 %1 個").arg(row.listed);
  }
  EXPECT_TRUE(report.text.endsWith("\r" + counts + "。")) << report.text.toStdString();
}

class WindowFaultsTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(WindowFaultsTest, RunEndsWithThePointerRestoredOkDisabledNothingLostAndFailuresReported) {
  const FaultRow& row = GetParam();
  if (row.permissions && ::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  FaultSite site;
  std::unique_ptr<testing::SmallDisk> disk;
  if (row.smallDisk) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    disk = std::make_unique<testing::SmallDisk>(site.sitePath("1"));
    if (!disk->mounted()) GTEST_SKIP() << "mounting a small file system is not permitted here";
  }
  row.make(site);
  if (HasFatalFailure()) return;

  CurrentFolder cwd(site.site());
  FakePlatform platform;
  MainWindow window(platform);
  window.show();
  QPushButton* ok = chooseCatToDog(window, row.outputFolder);
  ASSERT_NE(ok, nullptr);

  const std::vector<std::string> names = entryNames(window.fileList());
  ASSERT_EQ(names.size(), row.listed);
  if (row.beforeRun) row.beforeRun(site);
  if (HasFatalFailure()) return;
  site.recordBefore(row.outputFolder, names);

  platform.answers = {MessageAnswer::kOk};
  QTest::mouseClick(ok, Qt::LeftButton);

  const bool reported = row.outputFolderFails || !row.notConverted.empty();
  std::vector<std::string> events = {"message", "busy", "default pointer"};
  if (reported) events.push_back("message");
  EXPECT_EQ(platform.events, events);
  if (reported && platform.messages.size() == 2) checkReport(row, platform.messages[1]);
  EXPECT_FALSE(ok->isEnabled());
  std::map<std::string, FileOutcome> outcomes;
  for (const std::string& name : names) {
    if (row.outputFolderFails) break;  // nothing is converted
    const auto special = row.notConverted.find(name);
    outcomes[name] = special == row.notConverted.end() ? FileOutcome::kConverted : special->second;
  }
  site.checkAfter(outcomes);
}

std::vector<FaultRow> rowsWithoutAnObserver() {
  std::vector<FaultRow> rows;
  for (const FaultRow& row : testing::faultRows()) {
    if (!row.whileReading) rows.push_back(row);
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowFaultsTest, ::testing::ValuesIn(rowsWithoutAnObserver()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace htmlbatch
